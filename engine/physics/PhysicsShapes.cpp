// Collider shapes, and the own Bullet objects of static colliders and triggers.
#include "engine/physics/PhysicsInternals.h"

namespace rh {

using namespace physics_internal;

// Turns collider components into Bullet shapes and decides where each one lives. attach, called
// from flush, looks up the hierarchy for a body: a solid collider with one joins that body's list
// and waits for its rebuild, while triggers and bodiless colliders get their own Bullet object.
// The scale is baked into the shape, so a new scale means a new shape, whereas a move only needs a
// new transform. Placement reads the live scene object, which must still exist.
void PhysicsWorld::Impl::colliderPlacement(const ColliderRec& r, Vec3& pos, Quat& rot, Vec3& scale) {
    GameObject* o = live(r.object);
    pos = scene().worldPosition(*o);
    rot = scene().worldRotation(*o);
    scale = scene().worldScale(*o);
    pos += rot * scaled(scale, r.component->center);
}

// Leaves r.shape null when a mesh has no usable triangles; callers must check for that.
void PhysicsWorld::Impl::buildShape(ColliderRec& r, Vec3 scale, bool forDynamic) {
    if (r.shape) graveyard.push_back(std::move(r.shape));
    if (r.meshArray) meshGraveyard.push_back(std::move(r.meshArray));
    r.scale = scale;
    r.concave = false;
    // Primitives are symmetric, so a mirrored scale only needs its size. Meshes below use the
    // signed scale.
    const Vec3 s = absv(scale);
    const Collider& c = *r.component;
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            Vec3 half = scaled(absv(box.size), s) * 0.5f;
            half = {std::max(half.x, 1e-3f), std::max(half.y, 1e-3f), std::max(half.z, 1e-3f)};
            auto shape = std::make_unique<btBoxShape>(bt(half));
            const float smallest = std::min({half.x, half.y, half.z});
            // Bullet's default margin is 0.04, too much for a thin box. A half size of 0.05 gets
            // 0.01, and at 0.2 the two rules meet.
            if (smallest < 0.2f) shape->setMargin(smallest * 0.2f);
            r.shape = std::move(shape);
            break;
        }
        case Collider::Kind::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            r.shape = std::make_unique<btSphereShape>(std::max(std::abs(sphere.radius) * maxAbs(s), 1e-3f));
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const float radius = std::max(std::abs(cap.radius) * std::max(s.x, s.z), 1e-3f);
            // Bullet wants the length between the caps' centres: height 2 with radius 0.5 gives 1.
            // A capsule too short for its caps becomes a sphere.
            const float height = std::max(std::abs(cap.height) * s.y - 2 * radius, 0.0f);
            r.shape = std::make_unique<btCapsuleShape>(radius, height);
            break;
        }
        case Collider::Kind::Cylinder: {
            const auto& cyl = static_cast<const CylinderCollider&>(c);
            const float radius = std::max(std::abs(cyl.radius), 1e-3f);
            // Takes half extents, so x and z can be scaled apart.
            r.shape = std::make_unique<btCylinderShape>(
                btVector3(radius * s.x, std::max(std::abs(cyl.height) * 0.5f, 1e-3f) * s.y, radius * s.z));
            break;
        }
        case Collider::Kind::Mesh: {
            const auto& mc = static_cast<const MeshCollider&>(c);
            if (!mc.mesh || mc.mesh->indices.size() < 3 || mc.mesh->positions.empty()) break;
            // Bullet's triangle mesh shape is meant for things that don't move, so a dynamic body
            // gets the convex hull, with hollows filled in.
            if (forDynamic) {
                auto hull = std::make_unique<btConvexHullShape>();
                // False puts off the bounds, which are worked out once after the last point.
                for (Vec3 p : mc.mesh->positions) hull->addPoint(bt(scaled(p, scale)), false);
                hull->recalcLocalAabb();
                r.shape = std::move(hull);
                break;
            }
            // Bullet keeps pointers into these vectors, so they must stay unchanged for as long as
            // the shape is in use.
            r.meshVertices.clear();
            for (Vec3 p : mc.mesh->positions) {
                const Vec3 q = scaled(p, scale);
                r.meshVertices.insert(r.meshVertices.end(), {q.x, q.y, q.z});
            }
            r.meshIndices.clear();
            // Drops an incomplete last triangle: 8 indices count as 6.
            const std::size_t count = mc.mesh->indices.size() / 3 * 3;
            const auto vertexCount = static_cast<std::uint32_t>(mc.mesh->positions.size());
            for (std::size_t i = 0; i < count; i += 3) {
                const std::uint32_t a = mc.mesh->indices[i], b = mc.mesh->indices[i + 1], d = mc.mesh->indices[i + 2];
                if (a >= vertexCount || b >= vertexCount || d >= vertexCount) continue;  // a damaged mesh
                r.meshIndices.insert(r.meshIndices.end(), {int(a), int(b), int(d)});
            }
            if (r.meshIndices.empty()) break;
            r.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(r.meshIndices.size() / 3), r.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(r.meshVertices.size() / 3), r.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
            r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
            // Tells createOwnObject that this is the triangle mesh and not a hull.
            r.concave = true;
            break;
        }
    }
}

void PhysicsWorld::Impl::attach(int slot) {
    ColliderRec& r = colliders[static_cast<std::size_t>(slot)];
    // Read again, as the setting may have changed since the record was made.
    r.trigger = r.component->isTrigger;
    int body = -1;
    // Starts at the collider's own object, and the nearest registered body wins.
    for (ObjectRef o(r.object); o && body < 0; o = o.parent())
        for (const auto& comp : o.components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->slot_ >= 0) {
                body = rb->slot_;
                break;
            }
    r.body = body;
    // Set even if no object comes of it, so that flush doesn't try an empty mesh again.
    r.attached = true;
    if (body >= 0 && !r.trigger) {
        bodies[static_cast<std::size_t>(body)].solids.push_back(slot);
        markDirty(body);
        return;
    }
    // A body's trigger keeps its own object but is listed here, so removeBodyRec can find it.
    if (body >= 0) bodies[static_cast<std::size_t>(body)].triggers.push_back(slot);
    createOwnObject(slot);
}

void PhysicsWorld::Impl::createOwnObject(int slot) {
    ColliderRec& r = colliders[static_cast<std::size_t>(slot)];
    Vec3 pos, scale;
    Quat rot;
    colliderPlacement(r, pos, rot, scale);
    const bool wrongKind = r.component->kind() == Collider::Kind::Mesh && !r.concave;  // was a dynamic body's hull
    // A shape of the same scale and kind is kept, which saves rebuilding a mesh's tree.
    if (!r.shape || r.scale != scale || wrongKind) buildShape(r, scale, false);
    if (!r.shape) return;  // an empty mesh: nothing to collide with
    const Collider& c = *r.component;
    int group;
    if (r.trigger) {
        const bool moving = r.body >= 0 && bodies[static_cast<std::size_t>(r.body)].component->type != BodyType::Static;
        group = moving ? kMovingTrigger : kStaticTrigger;
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(r.shape.get());
        // Overlaps are reported, but nothing is pushed.
        obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Bullet skips a pair when both objects sleep; staying awake keeps a trigger noticing
        // resting bodies.
        obj->setActivationState(DISABLE_DEACTIVATION);
        r.own = std::move(obj);
    } else {
        group = kStaticSolid;
        // Zero mass makes it static, and with no motion state its placement comes from the
        // transform set below.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r.shape.get());
        info.m_friction = c.friction;
        info.m_restitution = c.bounciness;
        r.own = std::make_unique<btRigidBody>(info);
    }
    // Set before the object is added, because Bullet takes its broadphase bounds from the
    // transform at that moment.
    r.own->setWorldTransform(bt(pos, rot));
    r.own->setUserIndex(slot);
    r.own->setUserIndex2(kColliderObject);
    r.own->setUserIndex3(r.body);
    // sync moves the object only when the scene's stamp is later than this one.
    r.stamp = scene().worldTransformStamp(*live(r.object));
    if (auto* rb = btRigidBody::upcast(r.own.get()))
        world.addRigidBody(rb, group, maskFor(group));
    else
        world.addCollisionObject(r.own.get(), group, maskFor(group));
}

}  // namespace rh
