#pragma once
#include <functional>
#include <string>

#include "platform/Sound.h"
#include "platform/Vehicle.h"

// The enter-exit add-on of the vehicle package: moves the player between an on-foot character
// and a nearby vehicle. Getting in hides the character, gives the vehicle player control and
// shows the vehicle camera; getting out parks the vehicle, places the character beside the
// door and hands back the on-foot camera.

namespace rh {

class EnterExitVehicle;

/// What a driving scene adds to getting in and out, read at the moment each is needed.
/// Empty functions add nothing: no door sounds, no start vehicle.
struct EnterExitHooks {
    std::function<bool()> useDoorSounds;            ///< whether the door sounds play
    std::function<SoundRef()> enterSound;           ///< played on getting in
    std::function<SoundRef()> exitSound;            ///< played on getting out
    std::function<EnterExitVehicle*()> startVehicle;  ///< the vehicle a character set to start seated gets into
};

namespace EnterExit {
/// The process-wide hooks.
[[nodiscard]] EnterExitHooks& hooks();
/// True once per press of the "EnterExit" axis (E key, gamepad X), for whoever asks first in a frame.
[[nodiscard]] bool takePress();
}  // namespace EnterExit

class EnterExitPlayer;

/// A vehicle that the player can get into; sits on the vehicle controller's object.
class EnterExitVehicle : public Component {
public:
    /// Where the driver stands after getting out, in the vehicle's space (the left door).
    Vec3 doorOffset{-1.5f, 0, 0.3f};
    /// How near the door (or the car's middle) the character must stand to get in, metres.
    float reach = 3.0f;

    [[nodiscard]] VehicleController* vehicle() const;
    [[nodiscard]] EnterExitPlayer* occupant() const { return occupant_.get(); }
    [[nodiscard]] bool occupied() const { return occupant() != nullptr; }
    /// Where the door is in the world now.
    [[nodiscard]] Vec3 doorPosition() const;
    /// The get-out action (a button): its occupant gets out.
    void GetOut();
    [[nodiscard]] std::string describe() const { return occupied() ? "occupied" : "free"; }

    void onCreated() override;
    void onFrame() override;
    void onHidden() override;
    void onDestroyed() override;

private:
    friend class EnterExitPlayer;
    ComponentRef<EnterExitPlayer> occupant_;
};
using EnterExitVehicleRef = ComponentRef<EnterExitVehicle>;

/// The player's side: sits on the on-foot character. Hidden while driving.
class EnterExitPlayer : public Component {
public:
    /// The object hidden while driving; absent means this component's own object.
    ObjectRef character;
    /// The on-foot camera, hidden while driving; absent means the on-foot character's camera.
    ObjectRef camera;
    /// Starts seated: one physics step after it is first shown it gets into the hooks' start vehicle.
    bool startInVehicle = false;

    /// The get-in action: into the nearest free vehicle in reach.
    void GetIn();
    /// The get-out action.
    void GetOut();
    /// Gets in when on foot, out when driving.
    void EnterExit();
    /// Gets in or out; empty on success, otherwise why not.
    std::string tryGetIn();
    std::string tryGetOut();
    /// Gets into that vehicle wherever it is; false when it is occupied or gone.
    bool getInto(EnterExitVehicle& vehicle, bool doorSound = true);

    [[nodiscard]] EnterExitVehicle* vehicle() const { return vehicle_.get(); }
    [[nodiscard]] bool driving() const { return vehicle() != nullptr; }
    /// The nearest free vehicle in reach of the character, or null.
    [[nodiscard]] EnterExitVehicle* nearestVehicle() const;
    [[nodiscard]] ObjectRef characterObject() const { return character ? character : object(); }
    [[nodiscard]] std::string describe() const { return driving() ? "driving" : "on foot"; }

    /// The player of the current scene (the last one created), or null.
    [[nodiscard]] static EnterExitPlayer* current();

    void onCreated() override;
    void onShown() override;
    void onPhysicsStep() override;
    void onFrame() override;

private:
    friend class EnterExitVehicle;
    /// Out of the vehicle without the door sound (the vehicle went away).
    void leave(bool doorSound);
    void unlink();
    [[nodiscard]] ObjectRef onFootCamera() const;
    ComponentRef<EnterExitVehicle> vehicle_;
    bool startPending_ = false;
    bool shownOnce_ = false;
    int stepsSinceShown_ = 0;
};

}  // namespace rh
