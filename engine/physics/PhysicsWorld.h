#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "platform/Physics.h"

namespace rh {

/// Static geometry for the navigation mesh, in world space.
struct StaticGeometry {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> triangles;  ///< three vertex indices each, wound outwards
    /// A solid volume whose inside must not become walkable.
    struct Volume {
        std::vector<Vec3> footprint;  ///< convex outline in the XZ plane (y unused)
        float minY = 0, maxY = 0;
        bool obstacle = false;  ///< its top is not walkable either
    };
    std::vector<Volume> volumes;
};

/// Figures of the physics world, for benchmarks and the console.
struct PhysicsStats {
    int bodies = 0;
    int colliders = 0;
    int touchingPairs = 0;
    int bulletObjects = 0;      ///< collision objects in the broadphase
    int overlappingBounds = 0;  ///< broadphase pairs: bounds that overlap and pass the groups
    int manifolds = 0;          ///< pairs the narrow phase looked at this step
    std::uint64_t steps = 0;
};

/// The physics world on Bullet: bodies and colliders mirror the shown Rigidbody and Collider
/// components, one fixed step runs after the components' physics callbacks, and contact events
/// go out after each step. One is live per engine; Bullet stays inside this module.
class PhysicsWorld final : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    /// The live physics world, or null.
    static PhysicsWorld* current() { return current_; }

    void physicsStep(float dt) override;
    /// A scene that starts on an empty world starts it afresh, so that loading it again runs
    /// the same as the first time.
    void sceneLoaded(int buildIndex) override;

    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void refreshCollider(Collider& collider);

    [[nodiscard]] Vec3 velocity(const Rigidbody& body) const;
    void setVelocity(Rigidbody& body, Vec3 v);
    [[nodiscard]] Vec3 angularVelocity(const Rigidbody& body) const;
    void setAngularVelocity(Rigidbody& body, Vec3 w);
    [[nodiscard]] Vec3 pointVelocity(const Rigidbody& body, Vec3 worldPoint) const;
    [[nodiscard]] Vec3 worldCenterOfMass(const Rigidbody& body) const;
    [[nodiscard]] Vec3 inertiaTensor(const Rigidbody& body) const;
    void addForce(Rigidbody& body, Vec3 force, ForceMode mode);
    void addForceAtPosition(Rigidbody& body, Vec3 force, Vec3 worldPoint, ForceMode mode);
    void addTorque(Rigidbody& body, Vec3 torque, ForceMode mode);
    [[nodiscard]] bool sleeping(const Rigidbody& body) const;
    void wakeUp(Rigidbody& body);
    [[nodiscard]] Rigidbody* attachedRigidbody(const Collider& collider) const;

    [[nodiscard]] std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                    const RayFilter& filter);
    [[nodiscard]] Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);
    [[nodiscard]] bool raysHitTriggers() const { return raysHitTriggers_; }
    void setRaysHitTriggers(bool hit) { raysHitTriggers_ = hit; }

    /// Moves everything in the simulation by offset, as the world's origin shift moves the
    /// objects: velocities stay, and a kinematic body's jump gives it no speed.
    void shiftOrigin(Vec3 offset);

    /// The shown static colliders that take part in the navigation mesh.
    [[nodiscard]] StaticGeometry staticGeometry();
    [[nodiscard]] PhysicsStats stats() const;

private:
    struct Impl;
    static PhysicsWorld* current_;
    std::unique_ptr<Impl> impl_;
    Vec3 gravity_{0, -9.81f, 0};
    bool raysHitTriggers_ = false;
};

}  // namespace rh
