#pragma once
#include <string>

#include "platform/Renderer.h"
#include "platform/Sound.h"
#include "platform/TyreTraces.h"

// What a car shows and sounds like as it drives: brake lights while braking, reverse lights
// in reverse, skid marks and tyre smoke while its tyres slide, the engine note rising with the
// revs and the tyres squealing in a slide, and a shake of the player's camera on a hard hit.
// makeDrivable gives every car one; it reads the car's VehicleController.

namespace rh {

class VehicleController;

class VehicleFeedback : public Component {
public:
    /// Found by name among the car's children when left empty at start.
    RendererRef tailLights;     ///< "Tail Lights": glow bright while braking
    RendererRef reverseLights;  ///< "Reverse Lights": lit in reverse
    SoundRef engineSound;       ///< made at start with the engine loop
    SoundRef squealSound;       ///< made at start with the tyre squeal loop
    TyreTracesRef traces;       ///< on a root of its own, made with the car; goes with it
    float engineVolume = 0.45f;
    float squealVolume = 0.5f;
    float hardHitSpeed = 5;     ///< closing speed in m/s from which a hit shakes the camera

    // What the car shows now, for the console.
    bool braking = false;
    bool reversing = false;
    float slide = 0;        ///< 0..1: how hard the car's tyres slide, the most of any wheel
    float enginePitch = 1;  ///< the engine loop's playback rate
    float lastHitSpeed = 0; ///< closing speed of the last hit that shook the camera, m/s

    [[nodiscard]] std::string describe() const;

    void onStart() override;
    void onFrame() override;
    void onHidden() override;
    void onDestroyed() override;
    void onCollisionEnter(const Contact& contact) override;

private:
    void lights(bool brake, bool reverse);
    void sounds(const VehicleController& car, bool heard);
    void tyres(const VehicleController& car, float dt);

    MaterialRef tailOff_, tailOn_, reverseOff_, reverseOn_;
    float smokeDue_ = 0;  // puffs owed to the next frame
};

}  // namespace rh
