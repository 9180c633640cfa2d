#pragma once
#include <cstdint>
#include <optional>

#include "platform/ComponentRef.h"
#include "platform/Renderer.h"

// 3D physics: bodies, colliders, trigger volumes and ray casts. Physics steps at a fixed
// 60 Hz of game time (Time::fixedDelta); docs/CONVENTIONS.md gives the order of frame and
// physics steps. Units are metres, kilograms and seconds; angular values are radians.

namespace rh {

class Rigidbody;

/// How a body moves.
enum class BodyType : std::uint8_t {
    Dynamic,    ///< moved by forces, gravity and contacts
    Kinematic,  ///< follows its object's transform; pushes dynamic bodies, is not pushed
    Static,     ///< never moves; groups its colliders under one body object
};

/// How addForce and its kin apply their vector.
enum class ForceMode : std::uint8_t {
    Force,           ///< newtons, over the physics step
    Acceleration,    ///< metres per second squared, over the step, whatever the mass
    Impulse,         ///< newton seconds, at once
    VelocityChange,  ///< metres per second, at once, whatever the mass
};

/// Axes a body may not move or turn about, in world space (Rigidbody::constraints).
namespace Freeze {
inline constexpr std::uint32_t PositionX = 1u << 0, PositionY = 1u << 1, PositionZ = 1u << 2;
inline constexpr std::uint32_t RotationX = 1u << 3, RotationY = 1u << 4, RotationZ = 1u << 5;
inline constexpr std::uint32_t Position = PositionX | PositionY | PositionZ;
inline constexpr std::uint32_t Rotation = RotationX | RotationY | RotationZ;
inline constexpr std::uint32_t All = Position | Rotation;
}  // namespace Freeze

/// A physics body on an object. Its shape is every collider on its object and on descendants
/// that have no body of their own. Settings are public fields read again at every physics step,
/// so a change (mass, type, constraints) takes effect at the next step.
class Rigidbody : public Component {
public:
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;
    bool useGravity = true;
    float drag = 0.0f;          ///< linear damping per second, 0 to 1
    float angularDrag = 0.05f;  ///< angular damping per second, 0 to 1
    std::uint32_t constraints = 0;  ///< Freeze flags
    bool continuousCollision = false;  ///< for small fast bodies (bullets) that would pass through walls
    /// With automatic centre of mass the centre is the middle of the solid colliders' bounds.
    bool automaticCenterOfMass = true;
    Vec3 centerOfMass;  ///< in the object's space, used when not automatic

    /// Linear velocity in world space.
    [[nodiscard]] Vec3 velocity() const;
    void setVelocity(Vec3 v);
    /// Angular velocity in world space, radians per second.
    [[nodiscard]] Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    /// Velocity of a world point moving with the body.
    [[nodiscard]] Vec3 pointVelocity(Vec3 worldPoint) const;
    [[nodiscard]] Vec3 worldCenterOfMass() const;
    /// Principal moments of inertia in the body's own axes (kg m²).
    [[nodiscard]] Vec3 inertiaTensor() const;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// A force at a world point: it also turns the body about its centre of mass.
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    /// A torque in world space (N m), or an angular impulse or velocity change.
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    /// Freezes (or frees) all motion, position and rotation; a frozen body stops at once.
    void setFrozen(bool frozen) { constraints = frozen ? Freeze::All : 0; }
    [[nodiscard]] bool frozen() const { return (constraints & Freeze::All) == Freeze::All; }
    /// A body at rest is put to sleep; it wakes when touched, moved or pushed.
    [[nodiscard]] bool sleeping() const;
    void wakeUp();
    /// Whether the body takes part in the simulation (its object is shown in the scene).
    [[nodiscard]] bool simulated() const { return slot_ >= 0; }

    void onShown() override;
    void onHidden() override;
    void onDestroyed() override;

private:
    friend class PhysicsWorld;
    std::int32_t slot_ = -1;
    Vec3 keptVelocity_, keptAngularVelocity_;  // while out of the simulation
};
using RigidbodyRef = ComponentRef<Rigidbody>;

/// How a static collider takes part in the navigation mesh baked when a scene loads.
enum class NavContribution : std::uint8_t {
    Walkable,  ///< its upward faces can be walked on; its inside is not
    Obstacle,  ///< nothing on or in it is walkable (buildings)
    None,      ///< not part of the navigation mesh
};

/// A collision shape on an object, part of the nearest body on the object or above it, or a
/// static collider of its own. A trigger has no contact response and reports enter, stay and
/// exit instead. Shape settings and the object's scale are read when the collider is shown;
/// refresh() applies later changes. Contact callbacks go to the components of the collider's
/// object and of its body's object.
class Collider : public Component {
public:
    enum class Kind : std::uint8_t { Box, Sphere, Capsule, Cylinder, Mesh };

    bool isTrigger = false;
    Vec3 center;  ///< offset of the shape in the object's space
    float friction = 0.5f;    ///< a body takes these two from its first solid collider
    float bounciness = 0.0f;
    NavContribution navigation = NavContribution::Walkable;

    [[nodiscard]] virtual Kind kind() const = 0;
    /// The body this collider belongs to, or null for a static collider.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    /// The object of its body, or its own object.
    [[nodiscard]] ObjectRef bodyObject() const;
    /// Rebuilds the shape from the current settings and scale.
    void refresh();

    void onShown() override;
    void onHidden() override;
    void onDestroyed() override;

private:
    friend class PhysicsWorld;
    std::int32_t slot_ = -1;
};

/// A box of size (edge lengths) in the object's space.
class BoxCollider final : public Collider {
public:
    Vec3 size = Vec3::one();
    [[nodiscard]] Kind kind() const override { return Kind::Box; }
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    [[nodiscard]] Kind kind() const override { return Kind::Sphere; }
};

/// A capsule along the object's Y axis; height is tip to tip.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    [[nodiscard]] Kind kind() const override { return Kind::Capsule; }
};

/// An upright cylinder along the object's Y axis.
class CylinderCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 1.0f;
    [[nodiscard]] Kind kind() const override { return Kind::Cylinder; }
};

/// Triangles of a mesh (roads, terrain). On a dynamic body it collides as the mesh's convex hull;
/// as a trigger only its surface counts, not the space it encloses.
class MeshCollider final : public Collider {
public:
    MeshRef mesh;
    [[nodiscard]] Kind kind() const override { return Kind::Mesh; }
};

/// What a ray cast hit.
struct RaycastHit {
    ObjectRef collider;  ///< the collider's own object
    ObjectRef object;    ///< the object of the collider's body, or the collider's own object
    RigidbodyRef body;   ///< its body, absent for a static collider
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

/// Which colliders a ray may hit.
struct RayFilter {
    enum class Triggers : std::uint8_t { AsSet, Hit, Skip };
    Triggers triggers = Triggers::AsSet;  ///< AsSet follows Physics::raysHitTriggers()
    ObjectRef ignoreBody;  ///< the colliders of this body object are not hit (a car's own wheels' rays)
};

namespace Physics {

/// The nearest collider along a ray from origin in direction, up to maxDistance; none when
/// nothing lies within reach. The direction need not be unit length.
[[nodiscard]] std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                const RayFilter& filter = {});
[[nodiscard]] Vec3 gravity();
void setGravity(Vec3 g);
/// Whether rays hit trigger volumes when a cast does not say; false unless a scene sets it.
[[nodiscard]] bool raysHitTriggers();
void setRaysHitTriggers(bool hit);

}  // namespace Physics
}  // namespace rh
