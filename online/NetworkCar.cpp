/*
 * Decides once, in onStart, whether this copy is remote; after that each frame either writes the
 * horn bit into the object's state flags or plays the sound from that bit.
 */
#include "online/NetworkCar.h"

#include "platform/Input.h"
#include "platform/Multiplayer.h"
#include "platform/PlayerVehicle.h"
#include "platform/Vehicle.h"

namespace rh {

void NetworkCar::onStart() {
    const int owner = Multiplayer::ownerOf(object());
    // Owner 0 counts as local whatever isMine answers, so such a car keeps its controls.
    remote_ = owner != 0 && !Multiplayer::isMine(object());
    if (!remote_) return;
    if (auto* vehicle = object().get<VehicleController>()) {
        // Another player drives it: it must neither take our input nor speak for our speed.
        vehicle->canControl = false;
        vehicle->publishValues = false;
        if (vehicle->playerControlled()) PlayerVehicle::disableControl(*vehicle);
    }
}

void NetworkCar::onFrame() {
    if (!remote_) {
        Multiplayer::setStateFlags(object(), Input::axis("CarHorn") > 0.1f ? kHornFlag : 0u);
        return;
    }
    if (Multiplayer::stateFlags(object()) & kHornFlag) {
        if (!HornSound.isPlaying()) HornSound.play();
    } else {
        HornSound.stop();
    }
}

}  // namespace rh
