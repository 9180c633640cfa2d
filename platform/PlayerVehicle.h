#pragma once
#include <optional>

#include "platform/Vehicle.h"

// The player's vehicle and the camera that follows it. Both are weak references kept for the
// whole process: each reads as absent once its object is destroyed (a scene change).

namespace rh {

/// The vehicle camera: sits on a camera object and follows its target from behind and above,
/// easing into place so turns show a slight lag. The first chase camera to start becomes the
/// player camera when there is none.
class ChaseCamera : public Component {
public:
    ObjectRef target;          ///< the object followed (a vehicle); absent: the camera stays
    float distance = 6.5f;     ///< behind the target, metres
    float height = 2.4f;       ///< above the target's origin
    float lookHeight = 1.0f;   ///< the point looked at, above the target's origin
    float followRate = 6.0f;   ///< how fast the camera closes on its place, per second
    float turnRate = 5.0f;     ///< how fast it swings round behind the target, per second
    float shakeReach = 0.18f;  ///< metres the camera jolts at a full shake
    float shakeDecay = 5.0f;   ///< how fast a shake dies away, per second
    /// How hard the camera shakes now, 0..1 (a hard hit sets it, then it dies away).
    float shakeAmount = 0;

    /// Follows target from now on, starting from behind it at once.
    void follow(ObjectRef newTarget);
    /// Jumps to its place behind the target.
    void snap();
    /// Shakes the camera, 0..1 of its full shake; a stronger shake takes over a weaker one.
    void shake(float amount);
    [[nodiscard]] std::string describe() const { return target ? target.name() : "absent"; }

    void onStart() override;
    void onFrame() override;

private:
    float yawDeg_ = 0;
    bool placed_ = false;
    Vec3 steady_;        // where it would be without the shake
    float shakeTime_ = 0;
};
using ChaseCameraRef = ComponentRef<ChaseCamera>;

namespace PlayerVehicle {

/// Registers a vehicle as the player vehicle (it replaces the one before).
void registerVehicle(VehicleController& vehicle);
/// The current player vehicle, or null.
[[nodiscard]] VehicleController* current();
/// Gives the vehicle player control: it drives by the player's keys, gamepad and on-screen
/// controls from its next physics step. Player control of any other vehicle ends.
void enableControl(VehicleController& vehicle);
/// Takes player control away; the vehicle keeps its handbrake on until it is driven again.
void disableControl(VehicleController& vehicle);
/// The vehicle the player drives now, or null (on foot, or nobody drives).
[[nodiscard]] VehicleController* controlled();

/// The current player camera, or null.
[[nodiscard]] ChaseCamera* camera();
void setCamera(ChaseCamera& camera);
/// Makes the player camera follow the object; nothing when there is no player camera.
void cameraFollow(ObjectRef target);

/// What the player's devices ask of the vehicle now: the virtual axes "Vertical",
/// "Horizontal" and "Handbrake" (keys, gamepads and the on-screen controls), the device tilt
/// under the tilt controller type, or a held input.
[[nodiscard]] VehicleInput input();
/// Holds the player's input at a fixed value (the automation console's drive), until the
/// next hold or release.
void holdInput(VehicleInput held);
void releaseInput();
[[nodiscard]] std::optional<VehicleInput> heldInput();

}  // namespace PlayerVehicle
}  // namespace rh
