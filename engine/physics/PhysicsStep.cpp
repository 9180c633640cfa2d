// One fixed step: sync the records with the scene, step Bullet, write placements back.
#include "engine/physics/PhysicsInternals.h"

namespace rh {

using namespace physics_internal;

void PhysicsWorld::Impl::flush() {
    if (!dirty || flushing) return;
    flushing = true;
    while (dirty) {
        dirty = false;
        std::vector<int> pending;
        pending.swap(unattached);
        for (int slot : pending)
            if (colliders[static_cast<std::size_t>(slot)].component && !colliders[static_cast<std::size_t>(slot)].attached)
                attach(slot);
        std::vector<int> rebuild;
        rebuild.swap(dirtyBodies);
        for (int slot : rebuild)
            if (bodies[static_cast<std::size_t>(slot)].component && bodies[static_cast<std::size_t>(slot)].dirty)
                rebuildBody(slot);
    }
    clearGraveyards();
    flushing = false;
}

void PhysicsWorld::Impl::clearGraveyards() {
    graveyard.clear();
    meshGraveyard.clear();
    compoundGraveyard.clear();
    bodyGraveyard.clear();
}

void PhysicsWorld::Impl::sync() {
    phase = Phase::Syncing;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (!bodies[i].component) continue;
        const GameObject* o = live(bodies[i].object);
        if (!o || o->destroying) removeBodyRec(static_cast<int>(i));
    }
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        if (!colliders[i].component) continue;
        const GameObject* o = live(colliders[i].object);
        if (!o || o->destroying) removeColliderRec(static_cast<int>(i));
    }
    flush();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& b = bodies[i];
        if (!b.component || !b.rb) continue;
        if (applySettings(static_cast<int>(i))) {
            rebuildBody(static_cast<int>(i));
            continue;
        }
        const GameObject* o = live(b.object);
        const std::uint64_t stamp = scene().worldTransformStamp(*o);
        if (stamp > b.stamp) {
            b.stamp = stamp;
            const Vec3 p = scene().worldPosition(*o);
            const Quat q = scene().worldRotation(*o);
            const btTransform t = bt(p + q * b.com, q);
            if (b.type == BodyType::Kinematic) {
                b.motion->setWorldTransform(t);
            } else {
                b.rb->setWorldTransform(t);
                b.rb->setInterpolationWorldTransform(t);
                if (b.type == BodyType::Dynamic) b.rb->activate(true);
                world.updateSingleAabb(b.rb.get());
            }
        }
        b.preVelocity = rv(b.rb->getLinearVelocity());
    }
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        ColliderRec& r = colliders[i];
        if (!r.component || !r.own) continue;
        const std::uint64_t stamp = scene().worldTransformStamp(*live(r.object));
        if (stamp <= r.stamp) continue;
        r.stamp = stamp;
        Vec3 pos, scale;
        Quat rot;
        colliderPlacement(r, pos, rot, scale);
        if (scale != r.scale) {  // a new size: a new shape
            world.removeCollisionObject(r.own.get());
            r.own.reset();
            createOwnObject(static_cast<int>(i));
            continue;
        }
        r.own->setWorldTransform(bt(pos, rot));
        world.updateSingleAabb(r.own.get());
    }
    clearGraveyards();
    phase = Phase::Idle;
}

void PhysicsWorld::Impl::writeBack() {
    World& w = scene();
    for (BodyRec& b : bodies) {
        if (!b.component || !b.rb || b.type != BodyType::Dynamic || !b.rb->isActive()) continue;
        GameObject* o = live(b.object);
        const btTransform& t = b.rb->getWorldTransform();
        const Quat q = rq(t.getRotation());
        w.setWorldRotation(*o, q);
        w.setWorldPosition(*o, rv(t.getOrigin()) - q * b.com);
        b.stamp = w.worldTransformStamp(*o);
    }
}

void PhysicsWorld::Impl::step(float dt) {
    sync();
    world.stepSimulation(dt, 0, dt);
    ++steps;
    writeBack();
    dispatchContacts();
}

}  // namespace rh
