/*
 * Compares the collider's exact name, so renaming that object silences the pickup.
 */
#include "onfoot/GunSelect.h"

namespace rh {

void GunSelect::onTriggerEnter(const Contact& contact) {
    if (contact.collider.name() == "Kiwi_TPSController (1)") GunPickup.play();
}

}  // namespace rh
