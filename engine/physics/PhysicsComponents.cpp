// The platform's physics components and calls, passed to the live physics world.
#include "engine/physics/PhysicsWorld.h"

namespace rh {

namespace {
// Forwards component calls to whichever physics world is current, looked up afresh on each call.
// Showing a Rigidbody or Collider adds it to that world, and hiding or destroying it takes it out.
// With no current world, reads fall back on values kept in the component or on fixed defaults,
// velocity writes are kept in the component, and forces, torques and wake-ups are dropped.
PhysicsWorld* physics() { return PhysicsWorld::current(); }
}  // namespace

void Rigidbody::onShown() {
    if (auto* p = physics()) p->addBody(*this);
}
void Rigidbody::onHidden() {
    if (auto* p = physics()) p->removeBody(*this);
}
void Rigidbody::onDestroyed() { onHidden(); }

Vec3 Rigidbody::velocity() const {
    auto* p = physics();
    return p ? p->velocity(*this) : keptVelocity_;
}
void Rigidbody::setVelocity(Vec3 v) {
    if (auto* p = physics())
        p->setVelocity(*this, v);
    else
        keptVelocity_ = v;
}
Vec3 Rigidbody::angularVelocity() const {
    auto* p = physics();
    return p ? p->angularVelocity(*this) : keptAngularVelocity_;
}
void Rigidbody::setAngularVelocity(Vec3 w) {
    if (auto* p = physics())
        p->setAngularVelocity(*this, w);
    else
        keptAngularVelocity_ = w;
}
Vec3 Rigidbody::pointVelocity(Vec3 worldPoint) const {
    auto* p = physics();
    // The fallback leaves out spin, so it is the same for every worldPoint.
    return p ? p->pointVelocity(*this, worldPoint) : keptVelocity_;
}
Vec3 Rigidbody::worldCenterOfMass() const {
    auto* p = physics();
    // Without a world this is the object's origin, whatever centerOfMass says.
    return p ? p->worldCenterOfMass(*this) : object().position();
}
Vec3 Rigidbody::inertiaTensor() const {
    auto* p = physics();
    return p ? p->inertiaTensor(*this) : Vec3{};
}
void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (auto* p = physics()) p->addForce(*this, force, mode);
}
void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (auto* p = physics()) p->addForceAtPosition(*this, force, worldPoint, mode);
}
void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (auto* p = physics()) p->addTorque(*this, torque, mode);
}
bool Rigidbody::sleeping() const {
    auto* p = physics();
    return p && p->sleeping(*this);
}
void Rigidbody::wakeUp() {
    if (auto* p = physics()) p->wakeUp(*this);
}

void Collider::onShown() {
    if (auto* p = physics()) p->addCollider(*this);
}
void Collider::onHidden() {
    if (auto* p = physics()) p->removeCollider(*this);
}
void Collider::onDestroyed() { onHidden(); }
void Collider::refresh() {
    if (auto* p = physics()) p->refreshCollider(*this);
}
Rigidbody* Collider::attachedRigidbody() const {
    if (auto* p = physics()) return p->attachedRigidbody(*this);
    // The search starts at the collider's own object, so the nearest Rigidbody going up wins.
    for (ObjectRef o = object(); o; o = o.parent())
        if (auto* rb = o.get<Rigidbody>()) return rb;
    return nullptr;
}
ObjectRef Collider::bodyObject() const {
    Rigidbody* rb = attachedRigidbody();
    return rb ? rb->object() : object();
}

namespace Physics {
std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, const RayFilter& filter) {
    auto* p = physics();
    return p ? p->raycast(origin, direction, maxDistance, filter) : std::nullopt;
}
Vec3 gravity() {
    auto* p = physics();
    // The same value that a new world's gravity starts with.
    return p ? p->gravity() : Vec3{0, -9.81f, 0};
}
void setGravity(Vec3 g) {
    // With no world the value is not remembered, and gravity() goes on giving the default.
    if (auto* p = physics()) p->setGravity(g);
}
bool raysHitTriggers() {
    auto* p = physics();
    return p && p->raysHitTriggers();
}
void setRaysHitTriggers(bool hit) {
    if (auto* p = physics()) p->setRaysHitTriggers(hit);
}
}  // namespace Physics

}  // namespace rh
