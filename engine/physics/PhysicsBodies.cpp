// Bullet bodies built from their records and settings, and what game code does to them.
#include "engine/physics/PhysicsInternals.h"

namespace rh {

using namespace physics_internal;

// Builds the Bullet body for each record and carries the game's pushes and queries to it.
// rebuildBody joins the solids into one shape set round the centre of mass, makes a new
// btRigidBody and lets applySettings fill in the rest. The public calls reach Bullet through live,
// which flushes pending changes, compares settings and rebuilds after a change of type. A
// component with a negative slot has no Bullet body: its velocities then rest in keptVelocity_ and
// keptAngularVelocity_, from which a new body starts.
void PhysicsWorld::Impl::rebuildBody(int slot) {
    BodyRec& b = bodies[static_cast<std::size_t>(slot)];
    b.dirty = false;
    Rigidbody& c = *b.component;
    GameObject* o = live(b.object);
    // A first build starts from the component's kept velocities. A rebuild takes them from the old
    // Bullet body instead, so changing a shape in flight does not stop it.
    Vec3 keptV = c.keptVelocity_, keptW = c.keptAngularVelocity_;
    if (b.rb) {
        keptV = rv(b.rb->getLinearVelocity());
        keptW = rv(b.rb->getAngularVelocity());
        world.removeRigidBody(b.rb.get());
        bodyGraveyard.push_back(std::move(b.rb));
        compoundGraveyard.push_back(std::move(b.compound));
    }
    b.type = c.type;
    const bool dynamic = b.type == BodyType::Dynamic;
    const Vec3 bodyPos = scene().worldPosition(*o);
    const Quat bodyRot = scene().worldRotation(*o);

    const BodyParts parts = gatherSolids(b, bodyPos, bodyRot, dynamic);
    // The automatic centre is the middle of the solids' joint bounds, not weighted by volume:
    // bounds from -1 to 3 on x give 1. A centre set by hand is in object units and so takes the
    // world scale.
    if (c.automaticCenterOfMass)
        b.com = parts.children.empty() ? Vec3{} : rv((parts.lo + parts.hi) * 0.5f);
    else
        b.com = scaled(c.centerOfMass, scene().worldScale(*o));
    if (!finite(b.com)) b.com = {};
    // Needs b.com settled first, because the children are placed relative to it.
    btCollisionShape* shape = bodyShape(b, parts);

    // Bullet treats zero mass as immovable, so a dynamic body is kept at 0.001 or more.
    b.mass = std::max(c.mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    if (dynamic) inertia = inertiaFor(shape, b.mass);
    btRigidBody::btRigidBodyConstructionInfo info(dynamic ? b.mass : 0.0f, nullptr, shape, inertia);
    // One Bullet body has one friction and one restitution. They come from the first solid in the
    // list, which gatherSolids has just put in order with the built shapes in front.
    if (!b.solids.empty()) {
        const Collider& first = *colliders[static_cast<std::size_t>(b.solids[0])].component;
        info.m_friction = first.friction;
        info.m_restitution = first.bounciness;
    }
    // Bullet places a body by its centre of mass, not by its object's origin: an unturned body at
    // (5, 0, 0) with com (0, 1, 0) goes to (5, 1, 0).
    const btTransform placed = bt(bodyPos + bodyRot * b.com, bodyRot);
    // Bullet reads a kinematic body's placement from its motion state at each step, so only this
    // type is given one.
    if (b.type == BodyType::Kinematic) {
        b.motion = std::make_unique<btDefaultMotionState>(placed);
        info.m_motionState = b.motion.get();
    }
    info.m_startWorldTransform = placed;
    b.rb = std::make_unique<btRigidBody>(info);
    b.paced = false;
    btRigidBody& rb = *b.rb;
    // Set before addRigidBody, since entering the broadphase can run SameBodyFilter, which reads
    // the third index.
    rb.setUserIndex(slot);
    rb.setUserIndex2(kBodyObject);
    rb.setUserIndex3(slot);
    if (b.type == BodyType::Kinematic) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setActivationState(DISABLE_DEACTIVATION);
    }
    b.group = dynamic ? kDynamicSolid : b.type == BodyType::Kinematic ? kKinematicSolid : kStaticSolid;
    b.gravity = !c.useGravity;  // forces applySettings to set it
    b.drag = b.angularDrag = -1;
    // The complement differs from the value in every bit, so even constraints of 0 count as
    // changed and applySettings writes both factors.
    b.constraints = ~c.constraints;
    b.ccd = !c.continuousCollision;
    world.addRigidBody(&rb, b.group, maskFor(b.group));
    applySettings(slot);
    // applySettings has just set the factors, so multiplying by them drops motion along frozen
    // axes: (3, 4, 0) with PositionX frozen becomes (0, 4, 0).
    if (dynamic) {
        rb.setLinearVelocity(bt(keptV) * rb.getLinearFactor());
        rb.setAngularVelocity(bt(keptW) * rb.getAngularFactor());
    }
    b.stamp = scene().worldTransformStamp(*o);

    remakeRiders(b);
}

// Places each solid in the body's frame, building shapes that are absent, wrongly scaled or of the
// wrong kind. A collider at (8, 0, 0) on an unturned body at (5, 0, 0) gets the local place (3, 0,
// 0). On return parts.children[i] belongs to b.solids[i] for each child.
PhysicsWorld::Impl::BodyParts PhysicsWorld::Impl::gatherSolids(BodyRec& b, Vec3 bodyPos, Quat bodyRot, bool dynamic) {
    const Quat toBody = bodyRot.inverse();
    BodyParts parts;
    std::vector<int> kept;
    for (int s : b.solids) {
        ColliderRec& r = colliders[static_cast<std::size_t>(s)];
        Vec3 pos, scale;
        Quat rot;
        colliderPlacement(r, pos, rot, scale);
        // A mesh is concave on static and kinematic bodies and must not be on dynamic ones, so
        // equal flags mean that the shape was built for the other kind.
        const bool wrongKind = r.component->kind() == Collider::Kind::Mesh && r.concave == dynamic;
        if (!r.shape || r.scale != scale || wrongKind) buildShape(r, scale, dynamic);
        if (!r.shape) continue;
        kept.push_back(s);
        const btTransform local = bt(toBody * (pos - bodyPos), (toBody * rot).normalized());
        parts.children.push_back({r.shape.get(), local});
        btVector3 a, z;
        r.shape->getAabb(local, a, z);
        parts.lo.setMin(a);
        parts.hi.setMax(z);
    }
    // Solids whose shape cannot be built (empty meshes) keep their place in the list, so
    // ray and contact lookups index only the children that exist.
    std::vector<int> order = kept;
    // The unbuilt go to the back: solids 4, 7, 9 with 7 unbuilt become 4, 9, 7.
    for (int s : b.solids)
        if (std::find(kept.begin(), kept.end(), s) == kept.end()) order.push_back(s);
    b.solids = order;
    return parts;
}

btCollisionShape* PhysicsWorld::Impl::bodyShape(BodyRec& b, const BodyParts& parts) {
    const std::vector<BodyParts::Child>& children = parts.children;
    const btTransform shift(btQuaternion::getIdentity(), bt(-b.com));
    // The limit is on the squared length, so the solid must lie within 1e-6 of the centre of mass,
    // and be practically unturned, to do without a compound.
    if (children.size() == 1 && (children[0].local.getOrigin() - bt(b.com)).length2() < 1e-12f &&
        children[0].local.getRotation().angleShortestPath(btQuaternion::getIdentity()) < 1e-6f)
        return children[0].shape;
    if (!children.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
        // Added in the order of the children, because colliderOf uses Bullet's child index as an
        // index into b.solids.
        for (const BodyParts::Child& ch : children) b.compound->addChildShape(shift * ch.local, ch.shape);
        return b.compound.get();
    }
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    return b.empty.get();
}

// Triggers riding on the body move between static and moving groups with it.
void PhysicsWorld::Impl::remakeRiders(BodyRec& b) {
    const std::vector<int> triggers = b.triggers;
    for (int t : triggers) {
        ColliderRec& r = colliders[static_cast<std::size_t>(t)];
        if (r.own) {
            // Bullet holds a plain pointer to the object, so it must leave the world before reset
            // destroys it.
            world.removeCollisionObject(r.own.get());
            r.own.reset();
        }
        createOwnObject(t);
    }
}

btVector3 PhysicsWorld::Impl::inertiaFor(btCollisionShape* shape, float mass) {
    btVector3 inertia(0, 0, 0);
    // An empty shape has no size to work inertia out from, so a solid ball of radius 0.5 stands
    // in, by 2/5 of mass times radius squared: mass 10 gives 1 about each axis.
    if (shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) {
        const float i = 0.4f * mass * 0.25f;  // a 0.5 m ball
        return {i, i, i};
    }
    shape->calculateLocalInertia(mass, inertia);
    return inertia;
}

// Each setting is compared with the copy in b, and Bullet is touched only where they differ. A new
// type returns before anything is applied, as the rebuild sets it all again. b.rb must exist.
bool PhysicsWorld::Impl::applySettings(int slot) {
    BodyRec& b = bodies[static_cast<std::size_t>(slot)];
    Rigidbody& c = *b.component;
    btRigidBody& rb = *b.rb;
    if (c.type != b.type) return true;
    const bool dynamic = b.type == BodyType::Dynamic;
    // The clamped mass is compared, so a component mass of 0 matches the stored 0.001 and is not
    // set again each time. A mass that is not finite leaves the last one in force.
    if (dynamic && std::max(c.mass, 1e-3f) != b.mass && std::isfinite(c.mass)) {
        b.mass = std::max(c.mass, 1e-3f);
        rb.setMassProps(b.mass, inertiaFor(rb.getCollisionShape(), b.mass));
        // The world-space tensor is derived from the local inertia and would otherwise stay that
        // of the old mass until Bullet next refreshes it.
        rb.updateInertiaTensor();
    }
    if (c.useGravity != b.gravity) {
        b.gravity = c.useGravity;
        if (b.gravity) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(dynamic ? bt(gravity) : btVector3(0, 0, 0));
        } else {
            // Without this flag a later change of the Bullet world's gravity would be given to
            // this body too.
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
    }
    if (c.drag != b.drag || c.angularDrag != b.angularDrag) {
        b.drag = c.drag;
        b.angularDrag = c.angularDrag;
        // Bullet's damping runs from 0 to 1: a drag of 3 is set as 1, and one that is not finite
        // as 0.
        auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
        rb.setDamping(unit(c.drag), unit(c.angularDrag));
    }
    if (c.constraints != b.constraints) {
        b.constraints = c.constraints;
        const std::uint32_t f = c.constraints;
        const btVector3 linear(f & Freeze::PositionX ? 0 : 1, f & Freeze::PositionY ? 0 : 1, f & Freeze::PositionZ ? 0 : 1);
        const btVector3 angular(f & Freeze::RotationX ? 0 : 1, f & Freeze::RotationY ? 0 : 1, f & Freeze::RotationZ ? 0 : 1);
        rb.setLinearFactor(linear);
        rb.setAngularFactor(angular);
        // The factors only scale impulses still to come, so speed already present along a newly
        // frozen axis is removed here.
        rb.setLinearVelocity(rb.getLinearVelocity() * linear);
        rb.setAngularVelocity(rb.getAngularVelocity() * angular);
        if (dynamic) rb.activate(true);
    }
    if (c.continuousCollision != b.ccd) {
        b.ccd = c.continuousCollision;
        btVector3 lo, hi;
        rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        // A box of 2 by 0.5 by 1 has a smallest side of 0.5, giving a motion threshold of 0.25 and
        // a swept radius of 0.2. A threshold of 0 turns the sweep off.
        const float smallest = std::max(std::min({size.x(), size.y(), size.z()}), 0.01f);
        rb.setCcdMotionThreshold(b.ccd ? smallest * 0.5f : 0.0f);
        rb.setCcdSweptSphereRadius(b.ccd ? smallest * 0.4f : 0.0f);
    }
    return false;
}

// May replace the Bullet body, so a pointer from an earlier call must not be kept across this one.
btRigidBody* PhysicsWorld::Impl::live(int slot) {
    flush();
    BodyRec& b = bodies[std::size_t(slot)];
    if (b.rb && applySettings(slot)) rebuildBody(slot);
    return bodies[std::size_t(slot)].rb.get();
}

// The body's Bullet object with every pending change applied, so that a mass or type set just
// before an impulse is the one the impulse meets; null while the body is out of the simulation.
#define RH_BODY(body) (body.slot_ < 0 ? nullptr : impl_->live(body.slot_))

Vec3 PhysicsWorld::velocity(const Rigidbody& body) const {
    const btRigidBody* rb = RH_BODY(body);
    return rb ? rv(rb->getLinearVelocity()) : body.keptVelocity_;
}

// Outside the simulation the value waits in the component for the next build. Inside it, frozen
// axes are dropped, and static and kinematic bodies ignore the call.
void PhysicsWorld::setVelocity(Rigidbody& body, Vec3 v) {
    if (!finite(v)) return;
    btRigidBody* rb = RH_BODY(body);
    if (!rb) {
        body.keptVelocity_ = v;
        return;
    }
    if (rb->isStaticOrKinematicObject()) return;
    rb->setLinearVelocity(bt(v) * rb->getLinearFactor());
    // Setting a velocity does not wake a sleeping Bullet body, so it has to be activated as well.
    rb->activate(true);
}

Vec3 PhysicsWorld::angularVelocity(const Rigidbody& body) const {
    const btRigidBody* rb = RH_BODY(body);
    return rb ? rv(rb->getAngularVelocity()) : body.keptAngularVelocity_;
}

void PhysicsWorld::setAngularVelocity(Rigidbody& body, Vec3 w) {
    if (!finite(w)) return;
    btRigidBody* rb = RH_BODY(body);
    if (!rb) {
        body.keptAngularVelocity_ = w;
        return;
    }
    if (rb->isStaticOrKinematicObject()) return;
    rb->setAngularVelocity(bt(w) * rb->getAngularFactor());
    rb->activate(true);
}

Vec3 PhysicsWorld::pointVelocity(const Rigidbody& body, Vec3 worldPoint) const {
    const btRigidBody* rb = RH_BODY(body);
    if (!rb) return body.keptVelocity_;
    // Adds the spin's share, angular velocity crossed with the arm from the centre of mass: (0, 0,
    // 2) with arm (1, 0, 0) adds (0, 2, 0).
    return rv(rb->getVelocityInLocalPoint(bt(worldPoint) - rb->getCenterOfMassPosition()));
}

Vec3 PhysicsWorld::worldCenterOfMass(const Rigidbody& body) const {
    const btRigidBody* rb = RH_BODY(body);
    return rb ? rv(rb->getCenterOfMassPosition()) : body.object().position();
}

Vec3 PhysicsWorld::inertiaTensor(const Rigidbody& body) const {
    const btRigidBody* rb = RH_BODY(body);
    if (!rb) return {};
    const btVector3 inv = rb->getInvInertiaDiagLocal();
    // Bullet stores inverses, with 0 for an axis that cannot be turned; that comes back as 0
    // instead of a division by zero.
    auto invert = [](float v) { return v > 0 ? 1.0f / v : 0.0f; };
    return {invert(inv.x()), invert(inv.y()), invert(inv.z())};
}

void PhysicsWorld::addForce(Rigidbody& body, Vec3 force, ForceMode mode) {
    btRigidBody* rb = RH_BODY(body);
    if (!rb || rb->isStaticOrKinematicObject() || !finite(force)) return;
    const float mass = rb->getMass();
    // Force and Acceleration add up until the step, while the other two change the velocity at
    // once. Bullet divides by mass, so the mass-free modes multiply by it first: an acceleration
    // of 3 on mass 2 is a force of 6.
    switch (mode) {
        case ForceMode::Force: rb->applyCentralForce(bt(force)); break;
        case ForceMode::Acceleration: rb->applyCentralForce(bt(force) * mass); break;
        case ForceMode::Impulse: rb->applyCentralImpulse(bt(force)); break;
        case ForceMode::VelocityChange: rb->applyCentralImpulse(bt(force) * mass); break;
    }
    rb->activate(true);
}

void PhysicsWorld::addForceAtPosition(Rigidbody& body, Vec3 force, Vec3 worldPoint, ForceMode mode) {
    btRigidBody* rb = RH_BODY(body);
    if (!rb || rb->isStaticOrKinematicObject() || !finite(force) || !finite(worldPoint)) return;
    // Bullet takes the point relative to the centre of mass, in world axes.
    const btVector3 arm = bt(worldPoint) - rb->getCenterOfMassPosition();
    const float mass = rb->getMass();
    switch (mode) {
        case ForceMode::Force: rb->applyForce(bt(force), arm); break;
        case ForceMode::Acceleration: rb->applyForce(bt(force) * mass, arm); break;
        case ForceMode::Impulse: rb->applyImpulse(bt(force), arm); break;
        case ForceMode::VelocityChange: rb->applyImpulse(bt(force) * mass, arm); break;
    }
    rb->activate(true);
}

void PhysicsWorld::addTorque(Rigidbody& body, Vec3 torque, ForceMode mode) {
    btRigidBody* rb = RH_BODY(body);
    if (!rb || rb->isStaticOrKinematicObject() || !finite(torque)) return;
    btVector3 t = bt(torque);
    // These modes ignore inertia, so the request is multiplied by the world inertia tensor, which
    // Bullet then divides out: 2 about an axis of inertia 4 becomes a torque of 8.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        const btMatrix3x3& inv = rb->getInvInertiaTensorWorld();
        if (std::abs(inv.determinant()) > 1e-12f) t = inv.inverse() * t;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        rb->applyTorque(t);
    else
        rb->applyTorqueImpulse(t);
    rb->activate(true);
}

bool PhysicsWorld::sleeping(const Rigidbody& body) const {
    const btRigidBody* rb = RH_BODY(body);
    return rb && !rb->isKinematicObject() && !rb->isActive();  // a far kinematic body only rests in Bullet
}

void PhysicsWorld::wakeUp(Rigidbody& body) {
    if (btRigidBody* rb = RH_BODY(body); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
}

#undef RH_BODY

}  // namespace rh
