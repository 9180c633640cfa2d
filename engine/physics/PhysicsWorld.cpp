// The physics module: made with the engine, stepped by it, and the records' way in and out.
#include "engine/physics/PhysicsInternals.h"

namespace rh {

using namespace physics_internal;

PhysicsWorld* PhysicsWorld::current_ = nullptr;

PhysicsWorld::Impl::Impl(Engine& e) : engine(e), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Balls and boxes meet in closed form rather than through the general convex search.
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    world.setForceUpdateAllAabbs(false);  // static colliders get new bounds only when they move
    broadphase.m_prediction = 1.0f;
}

PhysicsWorld::Impl::~Impl() {
    for (BodyRec& b : bodies)
        if (b.rb) world.removeRigidBody(b.rb.get());
    for (ColliderRec& c : colliders)
        if (c.own) world.removeCollisionObject(c.own.get());
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    current_ = this;
    impl_->world.setGravity(bt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    if (current_ == this) current_ = nullptr;
}

void PhysicsWorld::physicsStep(float dt) { impl_->step(dt); }

void PhysicsWorld::sceneLoaded(int) {
    // Bullet objects are built at the first step, so a scene with no persistent bodies finds the
    // world empty here: clearing the broadphase's pools makes its pairs come out as they did the
    // first time the scene ran.
    if (impl_->world.getNumCollisionObjects() == 0) impl_->broadphase.resetPool(&impl_->dispatcher);
}

void PhysicsWorld::addBody(Rigidbody& body) {
    if (body.slot_ < 0) body.slot_ = impl_->addBodyRec(body);
}
void PhysicsWorld::removeBody(Rigidbody& body) {
    if (body.slot_ >= 0) impl_->removeBodyRec(body.slot_);
}
void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.slot_ < 0) collider.slot_ = impl_->addColliderRec(collider);
}
void PhysicsWorld::removeCollider(Collider& collider) {
    if (collider.slot_ >= 0) impl_->removeColliderRec(collider.slot_);
}

void PhysicsWorld::refreshCollider(Collider& collider) {
    if (collider.slot_ < 0) return;
    Impl::ColliderRec& r = impl_->colliders[std::size_t(collider.slot_)];
    impl_->detach(collider.slot_);
    if (r.shape) impl_->graveyard.push_back(std::move(r.shape));
    if (r.meshArray) impl_->meshGraveyard.push_back(std::move(r.meshArray));
    impl_->unattached.push_back(collider.slot_);
    impl_->dirty = true;
}

Rigidbody* PhysicsWorld::attachedRigidbody(const Collider& collider) const {
    if (collider.slot_ >= 0) {
        impl_->flush();
        const int b = impl_->colliders[std::size_t(collider.slot_)].body;
        return b >= 0 ? impl_->bodies[std::size_t(b)].component : nullptr;
    }
    for (ObjectRef o = collider.object(); o; o = o.parent())
        if (auto* rb = o.get<Rigidbody>()) return rb;
    return nullptr;
}

void PhysicsWorld::setGravity(Vec3 g) {
    if (!finite(g)) return;
    gravity_ = g;
    impl_->gravity = g;
    impl_->world.setGravity(bt(g));
    for (Impl::BodyRec& b : impl_->bodies)
        if (b.rb && b.type == BodyType::Dynamic && b.gravity) {
            b.rb->setGravity(bt(g));
            b.rb->activate(true);
        }
}

PhysicsStats PhysicsWorld::stats() const {
    PhysicsStats s;
    for (const auto& b : impl_->bodies)
        if (b.component) ++s.bodies;
    for (const auto& c : impl_->colliders)
        if (c.component) ++s.colliders;
    s.touchingPairs = static_cast<int>(impl_->pairs.size());
    s.bulletObjects = impl_->world.getNumCollisionObjects();
    s.overlappingBounds = impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
    s.manifolds = impl_->dispatcher.getNumManifolds();
    s.steps = impl_->steps;
    return s;
}

}  // namespace rh
