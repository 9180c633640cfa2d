#include "onfoot/Crosshair.h"

namespace rh {
namespace {

bool aimable(const Contact& contact) {
    const std::string& tag = contact.collider.tag();
    return tag == "AIPerson" || tag == "Car";
}

}  // namespace

// The first step inside counts as one of the steps it is inside.
void Crosshair::onTriggerEnter(const Contact& contact) { onTriggerStay(contact); }

void Crosshair::onTriggerStay(const Contact& contact) {
    if (aimable(contact)) CrosshairMark.setColor({1, 0, 0, 1});
}

void Crosshair::onTriggerExit(const Contact& contact) {
    if (aimable(contact)) CrosshairMark.setColor({1, 1, 1, 1});
}

}  // namespace rh
