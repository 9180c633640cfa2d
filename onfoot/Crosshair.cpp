#include "onfoot/Crosshair.h"

#include "platform/Physics.h"

namespace rh {
namespace {

bool aimableTag(const std::string& tag) { return tag == "AIPerson" || tag == "Car"; }

// A person's shape sits on a child of the tagged object that carries its body, so the body's
// tag counts as well as the shape's own. Trigger volumes riding on a body (a traffic car's
// bump zone) are not the thing itself.
bool aimable(const Contact& contact) {
    if (const auto* shape = contact.collider.get<Collider>(); shape && shape->isTrigger) return false;
    return aimableTag(contact.collider.tag()) || (contact.body && aimableTag(contact.body.tag()));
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
