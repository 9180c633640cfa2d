// Moving the simulation with the world's origin: every Bullet object jumps by the same offset.
#include "engine/physics/PhysicsInternals.h"

namespace rh {

using namespace physics_internal;

namespace {

void moveBy(btCollisionObject& o, const btVector3& d) {
    btTransform t = o.getWorldTransform();
    t.getOrigin() += d;
    o.setWorldTransform(t);
    // Bullet takes a kinematic body's speed from its last placement to its new one: moving the
    // last one too keeps the jump out of it.
    btTransform last = o.getInterpolationWorldTransform();
    last.getOrigin() += d;
    o.setInterpolationWorldTransform(last);
}

}  // namespace

void PhysicsWorld::shiftOrigin(Vec3 offset) {
    const btVector3 d = bt(offset);
    for (Impl::BodyRec& b : impl_->bodies) {
        if (!b.component || !b.rb) continue;
        moveBy(*b.rb, d);
        if (b.motion) {
            btTransform t;
            b.motion->getWorldTransform(t);
            t.getOrigin() += d;
            b.motion->setWorldTransform(t);
        }
        if (b.rb->getBroadphaseHandle()) impl_->world.updateSingleAabb(b.rb.get());
    }
    for (Impl::ColliderRec& r : impl_->colliders) {
        if (!r.component || !r.own) continue;
        moveBy(*r.own, d);
        if (r.own->getBroadphaseHandle()) impl_->world.updateSingleAabb(r.own.get());
    }
}

}  // namespace rh
