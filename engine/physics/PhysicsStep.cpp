// One fixed step: sync the records with the scene, step Bullet, write placements back.
#include "engine/physics/PhysicsInternals.h"

namespace rh {

using namespace physics_internal;

namespace {

// How many body records ahead the sync fetches.
constexpr std::size_t kFetchAhead = 4;

}  // namespace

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

void PhysicsWorld::Impl::fetch(const BodyRec& b) {
    // A crowd's bodies, their components and objects lie all over the heap.
    __builtin_prefetch(b.component);
    if (const btRigidBody* rb = b.rb.get()) {
        __builtin_prefetch(rb);
        __builtin_prefetch(&rb->getLinearVelocity());
    }
    __builtin_prefetch(b.gameObject);
}

void PhysicsWorld::Impl::sync(float dt) {
    phase = Phase::Syncing;
    // A body or collider leaves with its object's teardown; one marked for removal before that
    // leaves now. Gone objects take their records with them, so only the marked need a sweep.
    if (scene().destroyingCount() > 0) {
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
    }
    flush();
    const GameObject* drawing = engine.drawingCamera().find(scene());
    const Vec3 eye = drawing ? scene().worldPosition(*drawing) : Vec3{};
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (i + kFetchAhead < bodies.size()) fetch(bodies[i + kFetchAhead]);
        BodyRec& b = bodies[i];
        if (!b.component || !b.rb) continue;
        if (b.paced && drawing && restsThisStep(b, static_cast<int>(i), eye)) continue;
        if (applySettings(static_cast<int>(i))) {
            rebuildBody(static_cast<int>(i));
            continue;
        }
        if (b.type == BodyType::Kinematic) {
            followKinematic(b, drawing ? &eye : nullptr, dt);
        } else if (const auto t = moved(b)) {
            place(b, *t);
            if (b.type == BodyType::Dynamic) b.rb->activate(true);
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

std::optional<btTransform> PhysicsWorld::Impl::moved(BodyRec& b) {
    const GameObject* o = b.gameObject;
    const std::uint64_t stamp = scene().worldTransformStamp(*o);
    if (stamp <= b.stamp) return std::nullopt;
    b.stamp = stamp;
    const Quat q = scene().worldRotation(*o);
    return bt(scene().worldPosition(*o) + q * b.com, q);
}

void PhysicsWorld::Impl::setTransform(BodyRec& b, const btTransform& t) {
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    if (b.motion) b.motion->setWorldTransform(t);
}

void PhysicsWorld::Impl::place(BodyRec& b, const btTransform& t) {
    setTransform(b, t);
    world.updateSingleAabb(b.rb.get());
}

bool PhysicsWorld::Impl::restsThisStep(const BodyRec& b, int slot, const Vec3& eye) const {
    const float dx = b.pacedAt.x - eye.x, dz = b.pacedAt.z - eye.z;
    const float across = dx * dx + dz * dz;
    const int every = across > kPaceFarBeyond * kPaceFarBeyond ? kPaceFarEvery : kPaceEvery;
    if ((steps + static_cast<std::uint64_t>(slot)) % static_cast<std::uint64_t>(every) == 0) return false;
    return across > kPaceBeyond * kPaceBeyond;
}

void PhysicsWorld::Impl::followKinematic(BodyRec& b, const Vec3* eye, float dt) {
    const btVector3& at = b.rb->getWorldTransform().getOrigin();
    const float dx = eye ? at.x() - eye->x : 0, dz = eye ? at.z() - eye->z : 0;
    // A step of no time has no velocity to take over the way, so it follows as a near one.
    const bool far = dt > 0 && dx * dx + dz * dz > kPaceBeyond * kPaceBeyond;
    if (!far) {
        if (b.paced) {
            // Back to every step. Bullet takes the velocity from the motion since its last step,
            // so the body starts from where its object is now, and the bounds are tight again.
            b.paced = false;
            b.rb->forceActivationState(DISABLE_DEACTIVATION);
            if (const auto t = moved(b)) place(b, *t);
        } else if (const auto t = moved(b)) {
            b.motion->setWorldTransform(*t);
        }
        b.followed = steps;
        return;
    }
    if (!b.paced) {
        b.paced = true;
        b.pacedAt = rv(at);
        b.rb->forceActivationState(ISLAND_SLEEPING);
    }
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (const auto t = moved(b)) {
        const float elapsed = dt * static_cast<float>(std::max<std::uint64_t>(1, steps - b.followed));
        btTransformUtil::calculateVelocity(b.rb->getWorldTransform(), *t, elapsed, linear, angular);
        setTransform(b, *t);
        b.pacedAt = rv(t->getOrigin());
        // The broadphase hears of the body only when it outgrows the room it was given: each
        // change sorts it back among the moving objects and searches its pairs again.
        btVector3 lo, hi;
        b.rb->getCollisionShape()->getAabb(*t, lo, hi);
        btBroadphaseProxy* proxy = b.rb->getBroadphaseHandle();
        const bool inside = proxy->m_aabbMin.x() <= lo.x() && proxy->m_aabbMin.y() <= lo.y() &&
                            proxy->m_aabbMin.z() <= lo.z() && hi.x() <= proxy->m_aabbMax.x() &&
                            hi.y() <= proxy->m_aabbMax.y() && hi.z() <= proxy->m_aabbMax.z();
        if (!inside) {
            const btVector3 room(kPacedRoom, 0.05f, kPacedRoom);
            broadphase.setAabb(proxy, lo - room, hi + room, &dispatcher);
        }
    }
    b.rb->setLinearVelocity(linear);
    b.rb->setAngularVelocity(angular);
    b.followed = steps;
}

void PhysicsWorld::Impl::writeBack() {
    World& w = scene();
    for (BodyRec& b : bodies) {
        if (!b.component || !b.rb || b.type != BodyType::Dynamic || !b.rb->isActive()) continue;
        GameObject* o = b.gameObject;
        const btTransform& t = b.rb->getWorldTransform();
        const Quat q = rq(t.getRotation());
        w.setWorldRotation(*o, q);
        w.setWorldPosition(*o, rv(t.getOrigin()) - q * b.com);
        b.stamp = w.worldTransformStamp(*o);
    }
}

void PhysicsWorld::Impl::step(float dt) {
    sync(dt);
    world.stepSimulation(dt, 0, dt);
    ++steps;
    writeBack();
    dispatchContacts();
}

}  // namespace rh
