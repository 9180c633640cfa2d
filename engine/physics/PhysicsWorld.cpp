#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/Meshes.h"

namespace rh {
namespace {

// Broadphase groups: static colliders never meet static colliders, kinematic bodies never meet
// static or kinematic ones, and triggers meet everything that has a body.
enum Group : int {
    kStaticSolid = 1 << 0,
    kDynamicSolid = 1 << 1,
    kKinematicSolid = 1 << 2,
    kStaticTrigger = 1 << 3,
    kMovingTrigger = 1 << 4,
    kQuery = 1 << 5,
};
constexpr int kSolids = kStaticSolid | kDynamicSolid | kKinematicSolid;
constexpr int kTriggers = kStaticTrigger | kMovingTrigger;

int maskFor(int group) {
    switch (group) {
        case kStaticSolid: return kDynamicSolid | kMovingTrigger | kQuery;
        case kDynamicSolid: return kSolids | kTriggers | kQuery;
        case kKinematicSolid: return kDynamicSolid | kTriggers | kQuery;
        case kStaticTrigger: return kDynamicSolid | kKinematicSolid | kMovingTrigger | kQuery;
        default: return kSolids | kTriggers | kQuery;  // a trigger riding on a moving body
    }
}

// What a collision object stands for: userIndex is the slot, userIndex2 the kind, userIndex3
// the body slot that owns it (or -1), so that a body's parts never meet each other.
constexpr int kBodyObject = 0;
constexpr int kColliderObject = 1;

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 rv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat rq(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.normalized(); }
btTransform bt(Vec3 p, Quat q) { return btTransform(bt(q), bt(p)); }

Vec3 absv(Vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }
float maxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct SameBodyFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const int ba = static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex3();
        const int bb = static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex3();
        return ba < 0 || ba != bb;
    }
};

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    int ignoreBody = -1;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return ignoreBody < 0 || o->getUserIndex3() != ignoreBody;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

/// Convex outline of points in the XZ plane (monotone chain).
std::vector<Vec3> footprint(std::vector<Vec3> pts) {
    std::sort(pts.begin(), pts.end(), [](Vec3 a, Vec3 b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    auto turn = [](Vec3 o, Vec3 a, Vec3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
    std::vector<Vec3> hull(pts.size() * 2);
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

}  // namespace

PhysicsWorld* PhysicsWorld::current_ = nullptr;

struct PhysicsWorld::Impl {
    struct ColliderRec {
        Collider* component = nullptr;
        ObjectId object;
        std::uint32_t serial = 0;
        int body = -1;
        bool attached = false;
        bool trigger = false;
        bool concave = false;  // shape built as a triangle mesh (not for dynamic bodies)
        std::unique_ptr<btCollisionShape> shape;
        std::vector<btScalar> meshVertices;
        std::vector<int> meshIndices;
        std::unique_ptr<btTriangleIndexVertexArray> meshArray;
        std::unique_ptr<btCollisionObject> own;  // a static solid's or any trigger's own object
        Vec3 scale = Vec3::one();
        std::uint64_t stamp = 0;
    };
    struct BodyRec {
        Rigidbody* component = nullptr;
        ObjectId object;
        std::uint32_t serial = 0;
        std::vector<int> solids, triggers;
        bool dirty = true;
        std::unique_ptr<btRigidBody> rb;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btEmptyShape> empty;
        std::unique_ptr<btDefaultMotionState> motion;
        Vec3 com;
        int group = kDynamicSolid;
        BodyType type = BodyType::Dynamic;
        float mass = 0, drag = -1, angularDrag = -1;
        bool gravity = true, ccd = false;
        std::uint32_t constraints = 0;
        std::uint64_t stamp = 0;
        Vec3 preVelocity;
    };
    struct Pair {
        int a = -1, b = -1;
        bool trigger = false;
        std::uint64_t seen = 0;
    };
    enum class EventKind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    /// One callback to the components on one side of a pair.
    struct Event {
        EventKind kind;
        int receiver;
        std::uint32_t serial;
        std::uint64_t key;  // the pair it reports on
        Contact contact;
    };
    enum class Phase : std::uint8_t { Idle, Syncing, Dispatching };

    explicit Impl(Engine& e) : engine(e), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Balls and boxes meet in closed form rather than through the general convex search.
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
        world.setForceUpdateAllAabbs(false);  // static colliders get new bounds only when they move
    }

    ~Impl() {
        for (BodyRec& b : bodies)
            if (b.rb) world.removeRigidBody(b.rb.get());
        for (ColliderRec& c : colliders)
            if (c.own) world.removeCollisionObject(c.own.get());
    }

    World& scene() { return engine.world(); }
    GameObject* live(ObjectId id) { return scene().resolve(id); }

    // ---- registration ------------------------------------------------------------------

    int addColliderRec(Collider& c) {
        int slot;
        if (!freeColliders.empty()) {
            slot = freeColliders.back();
            freeColliders.pop_back();
        } else {
            slot = static_cast<int>(colliders.size());
            colliders.emplace_back();
        }
        ColliderRec& r = colliders[static_cast<std::size_t>(slot)];
        r = ColliderRec{};
        r.component = &c;
        r.object = c.object().id();
        r.serial = ++serials;
        r.trigger = c.isTrigger;
        unattached.push_back(slot);
        dirty = true;
        return slot;
    }

    int addBodyRec(Rigidbody& b) {
        int slot;
        if (!freeBodies.empty()) {
            slot = freeBodies.back();
            freeBodies.pop_back();
        } else {
            slot = static_cast<int>(bodies.size());
            bodies.emplace_back();
        }
        BodyRec& r = bodies[static_cast<std::size_t>(slot)];
        r = BodyRec{};
        r.component = &b;
        r.object = b.object().id();
        r.serial = ++serials;
        dirtyBodies.push_back(slot);
        dirty = true;
        // Colliders already placed below it now belong to it (or to a body between them).
        std::vector<ObjectRef> stack{b.object()};
        while (!stack.empty()) {
            ObjectRef o = stack.back();
            stack.pop_back();
            for (const auto& comp : o.components())
                if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->slot_ >= 0 && colliders[static_cast<std::size_t>(c->slot_)].attached) {
                    detach(c->slot_);
                    unattached.push_back(c->slot_);
                }
            for (ObjectRef k : o.children()) stack.push_back(k);
        }
        return slot;
    }

    /// Takes a collider out of Bullet and out of its body, keeping its slot and pairs.
    void detach(int slot) {
        ColliderRec& r = colliders[static_cast<std::size_t>(slot)];
        if (r.own) {
            world.removeCollisionObject(r.own.get());
            r.own.reset();
        }
        if (r.body >= 0) {
            BodyRec& b = bodies[static_cast<std::size_t>(r.body)];
            std::erase(b.solids, slot);
            std::erase(b.triggers, slot);
            markDirty(r.body);
        }
        r.body = -1;
        r.attached = false;
    }

    void markDirty(int body) {
        BodyRec& b = bodies[static_cast<std::size_t>(body)];
        if (!b.dirty) {
            b.dirty = true;
            dirtyBodies.push_back(body);
        }
        dirty = true;
    }

    void removeColliderRec(int slot) {
        ColliderRec& r = colliders[static_cast<std::size_t>(slot)];
        if (!r.component) return;
        detach(slot);
        std::erase(unattached, slot);
        if (r.shape) graveyard.push_back(std::move(r.shape));  // a body's compound may still point at it
        if (r.meshArray) meshGraveyard.push_back(std::move(r.meshArray));
        r.component->slot_ = -1;
        r.component = nullptr;
        freeColliders.push_back(slot);
        leavePairs(slot);
    }

    void removeBodyRec(int slot) {
        BodyRec& r = bodies[static_cast<std::size_t>(slot)];
        if (!r.component) return;
        if (r.rb) {
            r.component->keptVelocity_ = rv(r.rb->getLinearVelocity());
            r.component->keptAngularVelocity_ = rv(r.rb->getAngularVelocity());
            world.removeRigidBody(r.rb.get());
        }
        const std::vector<int> parts = [&] {
            std::vector<int> p = r.solids;
            p.insert(p.end(), r.triggers.begin(), r.triggers.end());
            return p;
        }();
        for (int c : parts) {
            detach(c);
            unattached.push_back(c);
        }
        BodyRec& again = bodies[static_cast<std::size_t>(slot)];
        again.component->slot_ = -1;
        bodyGraveyard.push_back(std::move(again.rb));
        compoundGraveyard.push_back(std::move(again.compound));
        again = BodyRec{};
        again.dirty = false;
        freeBodies.push_back(slot);
        std::erase(dirtyBodies, slot);
        dirty = true;
    }

    // ---- shapes and Bullet objects -----------------------------------------------------

    /// World placement of a collider's shape: its object's, moved by its centre.
    void colliderPlacement(const ColliderRec& r, Vec3& pos, Quat& rot, Vec3& scale) {
        GameObject* o = live(r.object);
        pos = scene().worldPosition(*o);
        rot = scene().worldRotation(*o);
        scale = scene().worldScale(*o);
        pos += rot * scaled(scale, r.component->center);
    }

    void buildShape(ColliderRec& r, Vec3 scale, bool forDynamic) {
        if (r.shape) graveyard.push_back(std::move(r.shape));
        if (r.meshArray) meshGraveyard.push_back(std::move(r.meshArray));
        r.scale = scale;
        r.concave = false;
        const Vec3 s = absv(scale);
        const Collider& c = *r.component;
        switch (c.kind()) {
            case Collider::Kind::Box: {
                const auto& box = static_cast<const BoxCollider&>(c);
                Vec3 half = scaled(absv(box.size), s) * 0.5f;
                half = {std::max(half.x, 1e-3f), std::max(half.y, 1e-3f), std::max(half.z, 1e-3f)};
                auto shape = std::make_unique<btBoxShape>(bt(half));
                const float smallest = std::min({half.x, half.y, half.z});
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
                const float height = std::max(std::abs(cap.height) * s.y - 2 * radius, 0.0f);
                r.shape = std::make_unique<btCapsuleShape>(radius, height);
                break;
            }
            case Collider::Kind::Cylinder: {
                const auto& cyl = static_cast<const CylinderCollider&>(c);
                const float radius = std::max(std::abs(cyl.radius), 1e-3f);
                r.shape = std::make_unique<btCylinderShape>(
                    btVector3(radius * s.x, std::max(std::abs(cyl.height) * 0.5f, 1e-3f) * s.y, radius * s.z));
                break;
            }
            case Collider::Kind::Mesh: {
                const auto& mc = static_cast<const MeshCollider&>(c);
                if (!mc.mesh || mc.mesh->indices.size() < 3 || mc.mesh->positions.empty()) break;
                if (forDynamic) {
                    auto hull = std::make_unique<btConvexHullShape>();
                    for (Vec3 p : mc.mesh->positions) hull->addPoint(bt(scaled(p, scale)), false);
                    hull->recalcLocalAabb();
                    r.shape = std::move(hull);
                    break;
                }
                r.meshVertices.clear();
                for (Vec3 p : mc.mesh->positions) {
                    const Vec3 q = scaled(p, scale);
                    r.meshVertices.insert(r.meshVertices.end(), {q.x, q.y, q.z});
                }
                r.meshIndices.clear();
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
                r.concave = true;
                break;
            }
        }
    }

    /// Finds the collider's body and puts it into Bullet: into the body's shape, or as an object
    /// of its own (a static collider, or a trigger that rides along with its body).
    void attach(int slot) {
        ColliderRec& r = colliders[static_cast<std::size_t>(slot)];
        r.trigger = r.component->isTrigger;
        int body = -1;
        for (ObjectRef o(r.object); o && body < 0; o = o.parent())
            for (const auto& comp : o.components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->slot_ >= 0) {
                    body = rb->slot_;
                    break;
                }
        r.body = body;
        r.attached = true;
        if (body >= 0 && !r.trigger) {
            bodies[static_cast<std::size_t>(body)].solids.push_back(slot);
            markDirty(body);
            return;
        }
        if (body >= 0) bodies[static_cast<std::size_t>(body)].triggers.push_back(slot);
        createOwnObject(slot);
    }

    void createOwnObject(int slot) {
        ColliderRec& r = colliders[static_cast<std::size_t>(slot)];
        Vec3 pos, scale;
        Quat rot;
        colliderPlacement(r, pos, rot, scale);
        const bool wrongKind = r.component->kind() == Collider::Kind::Mesh && !r.concave;  // was a dynamic body's hull
        if (!r.shape || r.scale != scale || wrongKind) buildShape(r, scale, false);
        if (!r.shape) return;  // an empty mesh: nothing to collide with
        const Collider& c = *r.component;
        int group;
        if (r.trigger) {
            const bool moving = r.body >= 0 && bodies[static_cast<std::size_t>(r.body)].component->type != BodyType::Static;
            group = moving ? kMovingTrigger : kStaticTrigger;
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(r.shape.get());
            obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            obj->setActivationState(DISABLE_DEACTIVATION);
            r.own = std::move(obj);
        } else {
            group = kStaticSolid;
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r.shape.get());
            info.m_friction = c.friction;
            info.m_restitution = c.bounciness;
            r.own = std::make_unique<btRigidBody>(info);
        }
        r.own->setWorldTransform(bt(pos, rot));
        r.own->setUserIndex(slot);
        r.own->setUserIndex2(kColliderObject);
        r.own->setUserIndex3(r.body);
        r.stamp = scene().worldTransformStamp(*live(r.object));
        if (auto* rb = btRigidBody::upcast(r.own.get()))
            world.addRigidBody(rb, group, maskFor(group));
        else
            world.addCollisionObject(r.own.get(), group, maskFor(group));
    }

    void rebuildBody(int slot) {
        BodyRec& b = bodies[static_cast<std::size_t>(slot)];
        b.dirty = false;
        Rigidbody& c = *b.component;
        GameObject* o = live(b.object);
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
        const Quat toBody = bodyRot.inverse();

        // Each solid's placement in the body's frame, and the bounds of them all.
        struct Child {
            btCollisionShape* shape;
            btTransform local;
        };
        std::vector<Child> children;
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        std::vector<int> kept;
        for (int s : b.solids) {
            ColliderRec& r = colliders[static_cast<std::size_t>(s)];
            Vec3 pos, scale;
            Quat rot;
            colliderPlacement(r, pos, rot, scale);
            const bool wrongKind = r.component->kind() == Collider::Kind::Mesh && r.concave == dynamic;
            if (!r.shape || r.scale != scale || wrongKind) buildShape(r, scale, dynamic);
            if (!r.shape) continue;
            kept.push_back(s);
            const btTransform local = bt(toBody * (pos - bodyPos), (toBody * rot).normalized());
            children.push_back({r.shape.get(), local});
            btVector3 a, z;
            r.shape->getAabb(local, a, z);
            lo.setMin(a);
            hi.setMax(z);
        }
        // Solids whose shape cannot be built (empty meshes) keep their place in the list, so
        // ray and contact lookups index only the children that exist.
        std::vector<int> order = kept;
        for (int s : b.solids)
            if (std::find(kept.begin(), kept.end(), s) == kept.end()) order.push_back(s);
        b.solids = order;

        if (c.automaticCenterOfMass)
            b.com = children.empty() ? Vec3{} : rv((lo + hi) * 0.5f);
        else
            b.com = scaled(c.centerOfMass, scene().worldScale(*o));
        if (!finite(b.com)) b.com = {};

        btCollisionShape* shape = nullptr;
        const btTransform shift(btQuaternion::getIdentity(), bt(-b.com));
        if (children.size() == 1 &&
            (children[0].local.getOrigin() - bt(b.com)).length2() < 1e-12f &&
            children[0].local.getRotation().angleShortestPath(btQuaternion::getIdentity()) < 1e-6f) {
            shape = children[0].shape;
        } else if (!children.empty()) {
            b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
            for (const Child& ch : children) b.compound->addChildShape(shift * ch.local, ch.shape);
            shape = b.compound.get();
        } else {
            if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
            shape = b.empty.get();
        }

        b.mass = std::max(c.mass, 1e-3f);
        btVector3 inertia(0, 0, 0);
        if (dynamic) inertia = inertiaFor(shape, b.mass);
        btRigidBody::btRigidBodyConstructionInfo info(dynamic ? b.mass : 0.0f, nullptr, shape, inertia);
        if (!b.solids.empty()) {
            const Collider& first = *colliders[static_cast<std::size_t>(b.solids[0])].component;
            info.m_friction = first.friction;
            info.m_restitution = first.bounciness;
        }
        const btTransform placed = bt(bodyPos + bodyRot * b.com, bodyRot);
        if (b.type == BodyType::Kinematic) {
            b.motion = std::make_unique<btDefaultMotionState>(placed);
            info.m_motionState = b.motion.get();
        }
        info.m_startWorldTransform = placed;
        b.rb = std::make_unique<btRigidBody>(info);
        btRigidBody& rb = *b.rb;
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
        b.constraints = ~c.constraints;
        b.ccd = !c.continuousCollision;
        world.addRigidBody(&rb, b.group, maskFor(b.group));
        applySettings(slot);
        if (dynamic) {
            rb.setLinearVelocity(bt(keptV) * rb.getLinearFactor());
            rb.setAngularVelocity(bt(keptW) * rb.getAngularFactor());
        }
        b.stamp = scene().worldTransformStamp(*o);

        // Triggers riding on the body move between static and moving groups with it.
        const std::vector<int> triggers = b.triggers;
        for (int t : triggers) {
            ColliderRec& r = colliders[static_cast<std::size_t>(t)];
            if (r.own) {
                world.removeCollisionObject(r.own.get());
                r.own.reset();
            }
            createOwnObject(t);
        }
    }

    static btVector3 inertiaFor(btCollisionShape* shape, float mass) {
        btVector3 inertia(0, 0, 0);
        if (shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) {
            const float i = 0.4f * mass * 0.25f;  // a 0.5 m ball
            return {i, i, i};
        }
        shape->calculateLocalInertia(mass, inertia);
        return inertia;
    }

    /// Carries the component's settings over to Bullet; true when the body must be rebuilt.
    bool applySettings(int slot) {
        BodyRec& b = bodies[static_cast<std::size_t>(slot)];
        Rigidbody& c = *b.component;
        btRigidBody& rb = *b.rb;
        if (c.type != b.type) return true;
        const bool dynamic = b.type == BodyType::Dynamic;
        if (dynamic && std::max(c.mass, 1e-3f) != b.mass && std::isfinite(c.mass)) {
            b.mass = std::max(c.mass, 1e-3f);
            rb.setMassProps(b.mass, inertiaFor(rb.getCollisionShape(), b.mass));
            rb.updateInertiaTensor();
        }
        if (c.useGravity != b.gravity) {
            b.gravity = c.useGravity;
            if (b.gravity) {
                rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
                rb.setGravity(dynamic ? bt(gravity) : btVector3(0, 0, 0));
            } else {
                rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
                rb.setGravity(btVector3(0, 0, 0));
            }
        }
        if (c.drag != b.drag || c.angularDrag != b.angularDrag) {
            b.drag = c.drag;
            b.angularDrag = c.angularDrag;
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
            rb.setLinearVelocity(rb.getLinearVelocity() * linear);
            rb.setAngularVelocity(rb.getAngularVelocity() * angular);
            if (dynamic) rb.activate(true);
        }
        if (c.continuousCollision != b.ccd) {
            b.ccd = c.continuousCollision;
            btVector3 lo, hi;
            rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 size = hi - lo;
            const float smallest = std::max(std::min({size.x(), size.y(), size.z()}), 0.01f);
            rb.setCcdMotionThreshold(b.ccd ? smallest * 0.5f : 0.0f);
            rb.setCcdSweptSphereRadius(b.ccd ? smallest * 0.4f : 0.0f);
        }
        return false;
    }

    btRigidBody* live(int slot) {
        flush();
        BodyRec& b = bodies[std::size_t(slot)];
        if (b.rb && applySettings(slot)) rebuildBody(slot);
        return bodies[std::size_t(slot)].rb.get();
    }

    // ---- the step ----------------------------------------------------------------------

    void flush() {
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

    /// Only at points where every body that lost a part has been rebuilt.
    void clearGraveyards() {
        graveyard.clear();
        meshGraveyard.clear();
        compoundGraveyard.clear();
        bodyGraveyard.clear();
    }

    /// Objects that are being destroyed leave at once; bodies pick up settings and moves that
    /// the game made; static colliders and triggers follow their objects.
    void sync() {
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

    void writeBack() {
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

    void step(float dt) {
        sync();
        world.stepSimulation(dt, 0, dt);
        ++steps;
        writeBack();
        dispatchContacts();
    }

    // ---- contacts ----------------------------------------------------------------------

    static std::uint64_t pairKey(int a, int b) {
        if (a > b) std::swap(a, b);
        return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
    }

    /// The collider a collision object stands for; child picks the part of a body's shape.
    int colliderOf(const btCollisionObject* o, int child) const {
        const int slot = o->getUserIndex();
        if (o->getUserIndex2() == kColliderObject) return slot;
        const BodyRec& b = bodies[static_cast<std::size_t>(slot)];
        if (b.solids.empty()) return -1;
        if (!b.compound) return b.solids[0];
        return child >= 0 && child < b.compound->getNumChildShapes() ? b.solids[static_cast<std::size_t>(child)] : b.solids[0];
    }

    ObjectId bodyObjectOf(int collider) const {
        const ColliderRec& r = colliders[static_cast<std::size_t>(collider)];
        return r.body >= 0 ? bodies[static_cast<std::size_t>(r.body)].object : r.object;
    }

    bool hasListeners(ObjectId id) {
        for (const auto& c : ObjectRef(id).components())
            if (c->callbacks() & Component::kContacts) return true;
        return false;
    }
    bool listened(int collider) {
        const ObjectId own = colliders[static_cast<std::size_t>(collider)].object;
        const ObjectId body = bodyObjectOf(collider);
        return hasListeners(own) || (body != own && hasListeners(body));
    }

    Contact contactWith(int other) const {
        Contact c;
        c.collider = ObjectRef(colliders[static_cast<std::size_t>(other)].object);
        c.body = ObjectRef(bodyObjectOf(other));
        return c;
    }

    Vec3 bodyVelocity(int collider) const {
        const int b = colliders[static_cast<std::size_t>(collider)].body;
        return b >= 0 ? bodies[static_cast<std::size_t>(b)].preVelocity : Vec3{};
    }

    void dispatchContacts() {
        std::vector<Event> events;
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            int touching = -1;
            for (int j = 0; j < points; ++j)
                if (m->getContactPoint(j).getDistance() <= 0) {
                    touching = j;
                    break;
                }
            const btManifoldPoint& pt = m->getContactPoint(touching >= 0 ? touching : 0);
            const int a = colliderOf(m->getBody0(), pt.m_index0);
            const int b = colliderOf(m->getBody1(), pt.m_index1);
            if (a < 0 || b < 0 || a == b) continue;
            const std::uint64_t key = pairKey(a, b);
            auto it = pairs.find(key);
            if (it != pairs.end()) {
                // Still touching: contact points stay while within Bullet's breaking distance.
                if (it->second.seen == steps) continue;
                it->second.seen = steps;
                if (it->second.trigger) {
                    events.push_back({EventKind::TriggerStay, a, colliders[std::size_t(a)].serial, key, contactWith(b)});
                    events.push_back({EventKind::TriggerStay, b, colliders[std::size_t(b)].serial, key, contactWith(a)});
                }
                continue;
            }
            if (touching < 0 || (!listened(a) && !listened(b))) continue;
            const bool trigger = colliders[std::size_t(a)].trigger || colliders[std::size_t(b)].trigger;
            pairs.emplace(key, Pair{a, b, trigger, steps});
            if (trigger) {
                events.push_back({EventKind::TriggerEnter, a, colliders[std::size_t(a)].serial, key, contactWith(b)});
                events.push_back({EventKind::TriggerEnter, b, colliders[std::size_t(b)].serial, key, contactWith(a)});
                continue;
            }
            const Vec3 normalOnB = rv(pt.m_normalWorldOnB);  // points from b towards a
            const Vec3 point = rv(pt.getPositionWorldOnB());
            const Vec3 relative = bodyVelocity(a) - bodyVelocity(b);
            const float closing = std::max(0.0f, -dot(relative, normalOnB));
            Contact toA = contactWith(b), toB = contactWith(a);
            toA.point = toB.point = point;
            toA.normal = normalOnB;
            toB.normal = -normalOnB;
            toA.relativeSpeed = toB.relativeSpeed = closing;
            events.push_back({EventKind::CollisionEnter, a, colliders[std::size_t(a)].serial, key, toA});
            events.push_back({EventKind::CollisionEnter, b, colliders[std::size_t(b)].serial, key, toB});
        }
        std::vector<std::uint64_t> gone;
        for (const auto& [key, pair] : pairs)
            if (pair.seen != steps) gone.push_back(key);
        std::sort(gone.begin(), gone.end());  // a fixed order, whatever the map's
        for (std::uint64_t key : gone) {
            const Pair pair = pairs.at(key);
            pairs.erase(key);
            if (!pair.trigger) continue;
            events.push_back({EventKind::TriggerExit, pair.a, colliders[std::size_t(pair.a)].serial, key, contactWith(pair.b)});
            events.push_back({EventKind::TriggerExit, pair.b, colliders[std::size_t(pair.b)].serial, key, contactWith(pair.a)});
        }

        // What the step found goes out whole, even when a callback makes one side leave; the
        // exits of colliders that left (before the step or in a callback) follow it.
        phase = Phase::Dispatching;
        std::vector<Event> left;
        left.swap(queuedExits);
        for (const Event& e : left) deliver(e);
        for (const Event& e : events) deliver(e);
        while (!queuedExits.empty()) {
            left.clear();
            left.swap(queuedExits);
            for (const Event& e : left) deliver(e);
        }
        phase = Phase::Idle;
    }

    /// Ends every pair of a collider that leaves: the other side gets its exit.
    void leavePairs(int slot) {
        std::vector<std::uint64_t> keys;
        for (const auto& [key, pair] : pairs)
            if (pair.a == slot || pair.b == slot) keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        for (std::uint64_t key : keys) {
            const Pair pair = pairs.at(key);
            pairs.erase(key);
            if (!pair.trigger) continue;
            const int other = pair.a == slot ? pair.b : pair.a;
            const ColliderRec& o = colliders[std::size_t(other)];
            if (!o.component) continue;
            Contact c;
            c.collider = ObjectRef(colliders[std::size_t(slot)].object);
            c.body = ObjectRef(colliders[std::size_t(slot)].body >= 0
                                   ? bodies[std::size_t(colliders[std::size_t(slot)].body)].object
                                   : colliders[std::size_t(slot)].object);
            const Event e{EventKind::TriggerExit, other, o.serial, key, c};
            if (phase == Phase::Idle)
                deliver(e);
            else
                queuedExits.push_back(e);  // with this step's contacts, after what the step found
        }
    }

    void deliver(const Event& e) {
        const ColliderRec& r = colliders[std::size_t(e.receiver)];
        if (r.serial != e.serial || !r.component) return;
        const ObjectId own = r.object;
        const ObjectId body = bodyObjectOf(e.receiver);
        std::vector<ComponentId> receivers;
        for (const auto& c : ObjectRef(own).components())
            if (c->callbacks() & Component::kContacts) receivers.push_back(c->id());
        if (body != own)
            for (const auto& c : ObjectRef(body).components())
                if (c->callbacks() & Component::kContacts) receivers.push_back(c->id());
        for (ComponentId id : receivers) {
            const ColliderRec& again = colliders[std::size_t(e.receiver)];
            if (again.serial != e.serial || !again.component) return;  // the receiver left meanwhile
            Component* c = scene().resolve(id);
            if (!c || !c->object().shownInScene()) continue;
            switch (e.kind) {
                case EventKind::TriggerEnter: c->onTriggerEnter(e.contact); break;
                case EventKind::TriggerStay: c->onTriggerStay(e.contact); break;
                case EventKind::TriggerExit: c->onTriggerExit(e.contact); break;
                case EventKind::CollisionEnter: c->onCollisionEnter(e.contact); break;
            }
        }
    }

    Engine& engine;
    SameBodyFilter filter;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    Vec3 gravity{0, -9.81f, 0};

    std::vector<ColliderRec> colliders;
    std::vector<int> freeColliders;
    std::vector<BodyRec> bodies;
    std::vector<int> freeBodies;
    std::vector<int> unattached;
    std::vector<int> dirtyBodies;
    bool dirty = false;
    bool flushing = false;
    Phase phase = Phase::Idle;
    std::uint32_t serials = 0;
    std::uint64_t steps = 0;
    std::unordered_map<std::uint64_t, Pair> pairs;
    std::vector<Event> queuedExits;
    // Shapes and objects that Bullet may still point at until the next rebuild.
    std::vector<std::unique_ptr<btCollisionShape>> graveyard;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshGraveyard;
    std::vector<std::unique_ptr<btCompoundShape>> compoundGraveyard;
    std::vector<std::unique_ptr<btRigidBody>> bodyGraveyard;
};

// ---- the module -----------------------------------------------------------------------------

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

// The body's Bullet object with every pending change applied, so that a mass or type set just
// before an impulse is the one the impulse meets; null while the body is out of the simulation.
#define RH_BODY(body) (body.slot_ < 0 ? nullptr : impl_->live(body.slot_))

Vec3 PhysicsWorld::velocity(const Rigidbody& body) const {
    const btRigidBody* rb = RH_BODY(body);
    return rb ? rv(rb->getLinearVelocity()) : body.keptVelocity_;
}

void PhysicsWorld::setVelocity(Rigidbody& body, Vec3 v) {
    if (!finite(v)) return;
    btRigidBody* rb = RH_BODY(body);
    if (!rb) {
        body.keptVelocity_ = v;
        return;
    }
    if (rb->isStaticOrKinematicObject()) return;
    rb->setLinearVelocity(bt(v) * rb->getLinearFactor());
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
    auto invert = [](float v) { return v > 0 ? 1.0f / v : 0.0f; };
    return {invert(inv.x()), invert(inv.y()), invert(inv.z())};
}

void PhysicsWorld::addForce(Rigidbody& body, Vec3 force, ForceMode mode) {
    btRigidBody* rb = RH_BODY(body);
    if (!rb || rb->isStaticOrKinematicObject() || !finite(force)) return;
    const float mass = rb->getMass();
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
    return rb && !rb->isActive();
}

void PhysicsWorld::wakeUp(Rigidbody& body) {
    if (btRigidBody* rb = RH_BODY(body); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
}

#undef RH_BODY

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

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, const RayFilter& filter) {
    const Vec3 dir = direction.normalized();
    if (!finite(origin) || dir == Vec3::zero() || !(maxDistance > 0)) return std::nullopt;
    maxDistance = std::min(maxDistance, 1e5f);  // "no limit" still has to end somewhere
    impl_->flush();
    const btVector3 from = bt(origin), to = bt(origin + dir * maxDistance);
    RayCallback cb(from, to);
    const bool triggers = filter.triggers == RayFilter::Triggers::Hit ||
                          (filter.triggers == RayFilter::Triggers::AsSet && raysHitTriggers_);
    cb.m_collisionFilterGroup = kQuery;
    cb.m_collisionFilterMask = kSolids | (triggers ? kTriggers : 0);
    if (filter.ignoreBody)
        if (auto* rb = filter.ignoreBody.get<Rigidbody>(); rb && rb->slot_ >= 0) cb.ignoreBody = rb->slot_;
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    const int slot = impl_->colliderOf(cb.m_collisionObject, cb.child);
    if (slot < 0) return std::nullopt;
    const Impl::ColliderRec& r = impl_->colliders[std::size_t(slot)];
    RaycastHit hit;
    hit.collider = ObjectRef(r.object);
    hit.object = ObjectRef(impl_->bodyObjectOf(slot));
    if (r.body >= 0) hit.body = impl_->bodies[std::size_t(r.body)].component;
    hit.point = rv(cb.m_hitPointWorld);
    hit.normal = rv(cb.m_hitNormalWorld).normalized();
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return hit;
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

StaticGeometry PhysicsWorld::staticGeometry() {
    impl_->flush();
    StaticGeometry out;
    World& w = impl_->scene();
    for (std::size_t i = 0; i < impl_->colliders.size(); ++i) {
        const Impl::ColliderRec& r = impl_->colliders[i];
        if (!r.component || r.trigger || r.component->navigation == NavContribution::None) continue;
        if (r.body >= 0 && impl_->bodies[std::size_t(r.body)].type != BodyType::Static) continue;
        const GameObject* o = w.resolve(r.object);
        if (!o || o->destroying) continue;
        const Vec3 pos = w.worldPosition(*o);
        const Quat rot = w.worldRotation(*o);
        const Vec3 scale = w.worldScale(*o);
        const Collider& c = *r.component;
        MeshRef mesh;
        switch (c.kind()) {
            case Collider::Kind::Box: mesh = Meshes::box(static_cast<const BoxCollider&>(c).size); break;
            case Collider::Kind::Sphere: mesh = Meshes::sphere(static_cast<const SphereCollider&>(c).radius, 12, 6); break;
            case Collider::Kind::Capsule: {
                const auto& cap = static_cast<const CapsuleCollider&>(c);
                mesh = Meshes::capsule(cap.radius, std::max(cap.height, 2 * cap.radius), 12, 6);
                break;
            }
            case Collider::Kind::Cylinder: {
                const auto& cyl = static_cast<const CylinderCollider&>(c);
                mesh = Meshes::cylinder(cyl.radius, cyl.height, 12);
                break;
            }
            case Collider::Kind::Mesh: mesh = static_cast<const MeshCollider&>(c).mesh; break;
        }
        if (!mesh || mesh->positions.empty()) continue;
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        const bool solid = c.kind() != Collider::Kind::Mesh;
        std::vector<Vec3> placed;
        for (Vec3 v : mesh->positions) placed.push_back(pos + rot * scaled(scale, v + c.center));
        out.vertices.insert(out.vertices.end(), placed.begin(), placed.end());
        const std::size_t count = mesh->indices.size() / 3 * 3;
        const auto n = static_cast<std::uint32_t>(placed.size());
        for (std::size_t k = 0; k < count; k += 3) {
            const std::uint32_t a = mesh->indices[k], b = mesh->indices[k + 1], d = mesh->indices[k + 2];
            if (a >= n || b >= n || d >= n) continue;
            // A mirrored scale turns faces inside out; keep them facing outwards.
            const bool mirrored = scale.x * scale.y * scale.z < 0;
            out.triangles.insert(out.triangles.end(), {base + a, mirrored ? base + d : base + b, mirrored ? base + b : base + d});
        }
        if (solid) {
            StaticGeometry::Volume v;
            v.minY = v.maxY = placed[0].y;
            for (Vec3 p : placed) {
                v.minY = std::min(v.minY, p.y);
                v.maxY = std::max(v.maxY, p.y);
            }
            v.footprint = footprint(placed);
            v.obstacle = c.navigation == NavContribution::Obstacle;
            if (v.footprint.size() >= 3) out.volumes.push_back(std::move(v));
        }
    }
    return out;
}

PhysicsStats PhysicsWorld::stats() const {
    PhysicsStats s;
    for (const auto& b : impl_->bodies)
        if (b.component) ++s.bodies;
    for (const auto& c : impl_->colliders)
        if (c.component) ++s.colliders;
    s.touchingPairs = static_cast<int>(impl_->pairs.size());
    s.steps = impl_->steps;
    return s;
}

// ---- the platform's face ----------------------------------------------------------------------

namespace {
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
    return p ? p->pointVelocity(*this, worldPoint) : keptVelocity_;
}
Vec3 Rigidbody::worldCenterOfMass() const {
    auto* p = physics();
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
    return p ? p->gravity() : Vec3{0, -9.81f, 0};
}
void setGravity(Vec3 g) {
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
