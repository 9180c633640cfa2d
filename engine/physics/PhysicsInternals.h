#pragma once
// The physics world's records and Bullet objects, shared by the files of engine/physics/ and
// never included outside it: Bullet's headers stay in this folder.
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerOverlap.h"

namespace rh {
namespace physics_internal {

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
inline constexpr int kSolids = kStaticSolid | kDynamicSolid | kKinematicSolid;
inline constexpr int kTriggers = kStaticTrigger | kMovingTrigger;

inline int maskFor(int group) {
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
inline constexpr int kBodyObject = 0;
inline constexpr int kColliderObject = 1;

// Kinematic bodies further than this from the camera (metres, across) follow their objects in
// turns, one step in kPaceEvery, and beyond kPaceFarBeyond one in kPaceFarEvery.
inline constexpr float kPaceBeyond = 40.0f, kPaceFarBeyond = 80.0f;
inline constexpr int kPaceEvery = 4, kPaceFarEvery = 8;
inline constexpr float kPacedRoom = 0.6f;  // metres of room round a paced body's bounds, across

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 rv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat rq(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.normalized(); }
inline btTransform bt(Vec3 p, Quat q) { return btTransform(bt(q), bt(p)); }

inline Vec3 absv(Vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }
inline float maxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct SameBodyFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const int ba = static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex3();
        const int bb = static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex3();
        return ba < 0 || ba != bb;
    }
};

}  // namespace physics_internal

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
        // The body's object. A record goes when its component is hidden or destroyed, before the
        // object can go, so this holds as long as the record; it spares each step a look through
        // the world's table for every body.
        GameObject* gameObject = nullptr;
        std::uint32_t serial = 0;
        std::vector<int> solids, triggers;
        bool dirty = true;
        std::unique_ptr<btRigidBody> rb;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btEmptyShape> empty;
        std::unique_ptr<btDefaultMotionState> motion;
        Vec3 com;
        int group = physics_internal::kDynamicSolid;
        BodyType type = BodyType::Dynamic;
        float mass = 0, drag = -1, angularDrag = -1;
        bool gravity = true, ccd = false;
        std::uint32_t constraints = 0;
        std::uint64_t stamp = 0;
        Vec3 preVelocity;
        bool paced = false;          // a kinematic body far from the camera, following its object in turns
        Vec3 pacedAt;                // and where its last turn put it
        std::uint64_t followed = 0;  // the step it last followed its object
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

    explicit Impl(Engine& e);
    ~Impl();

    World& scene() { return engine.world(); }
    GameObject* live(ObjectId id) { return scene().resolve(id); }

    // Records of the components (PhysicsRegistration.cpp)
    int addColliderRec(Collider& c);
    int addBodyRec(Rigidbody& b);
    /// Takes a collider out of Bullet and out of its body, keeping its slot and pairs.
    void detach(int slot);
    void markDirty(int body);
    void removeColliderRec(int slot);
    void removeBodyRec(int slot);

    // Shapes and the colliders' own Bullet objects (PhysicsShapes.cpp)
    /// World placement of a collider's shape: its object's, moved by its centre.
    void colliderPlacement(const ColliderRec& r, Vec3& pos, Quat& rot, Vec3& scale);
    void buildShape(ColliderRec& r, Vec3 scale, bool forDynamic);
    /// Finds the collider's body and puts it into Bullet: into the body's shape, or as an object
    /// of its own (a static collider, or a trigger that rides along with its body).
    void attach(int slot);
    void createOwnObject(int slot);

    // Bullet bodies built from the records (PhysicsBodies.cpp)
    /// Each solid's shape and placement in its body's frame, and the bounds of them all.
    struct BodyParts {
        struct Child {
            btCollisionShape* shape;
            btTransform local;
        };
        std::vector<Child> children;
        btVector3 lo{BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT}, hi{-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    };
    void rebuildBody(int slot);
    BodyParts gatherSolids(BodyRec& b, Vec3 bodyPos, Quat bodyRot, bool dynamic);
    /// One solid placed at the centre of mass is its own shape; more make a compound, none an empty shape.
    btCollisionShape* bodyShape(BodyRec& b, const BodyParts& parts);
    void remakeRiders(BodyRec& b);
    static btVector3 inertiaFor(btCollisionShape* shape, float mass);
    /// Carries the component's settings over to Bullet; true when the body must be rebuilt.
    bool applySettings(int slot);
    btRigidBody* live(int slot);

    // The step (PhysicsStep.cpp)
    void flush();
    /// Only at points where every body that lost a part has been rebuilt.
    void clearGraveyards();
    /// Objects that are being destroyed leave at once; bodies pick up settings and moves that
    /// the game made; static colliders and triggers follow their objects.
    void sync(float dt);
    /// Asks the memory for what the sync will read of a body a few records ahead.
    void fetch(const BodyRec& b);
    /// Whether a far body sits out this step: not its turn, and the camera still far from where
    /// its last turn put it. It is then left as it was, settings too, until its turn comes.
    bool restsThisStep(const BodyRec& b, int slot, const Vec3& eye) const;
    /// A kinematic body near the camera follows its object every step and Bullet works out its
    /// velocity and bounds. Far from it, the body follows one step in kPaceEvery or
    /// kPaceFarEvery (the sync sits the others out, restsThisStep) with the velocity of the
    /// whole way, and sleeps in between so Bullet leaves it alone; its bounds in the broadphase
    /// are widened by kPacedRoom so that they need changing only now and then. With no camera
    /// (camera null) every body is near.
    void followKinematic(BodyRec& b, const Vec3* camera, float dt);
    /// Where a body's object has moved since the body last followed it, if it has.
    std::optional<btTransform> moved(BodyRec& b);
    /// Puts a body there at once, with no velocity of the move: setTransform, and new bounds.
    void place(BodyRec& b, const btTransform& t);
    void setTransform(BodyRec& b, const btTransform& t);
    void writeBack();
    void step(float dt);

    // Contacts (PhysicsContacts.cpp)
    static std::uint64_t pairKey(int a, int b);
    /// The collider a collision object stands for; child picks the part of a body's shape.
    int colliderOf(const btCollisionObject* o, int child) const;
    ObjectId bodyObjectOf(int collider) const;
    bool hasListeners(ObjectId id);
    bool listened(int collider);
    Contact contactWith(int other) const;
    Vec3 bodyVelocity(int collider) const;
    void dispatchContacts();
    /// Ends every pair of a collider that leaves: the other side gets its exit.
    void leavePairs(int slot);
    void deliver(const Event& e);

    Engine& engine;
    physics_internal::SameBodyFilter filter;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    btDefaultCollisionConfiguration config;
    physics_internal::TriggerDispatcher dispatcher;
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

}  // namespace rh
