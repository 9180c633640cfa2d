#pragma once
#include <cstdint>
#include <optional>

#include "platform/ComponentRef.h"

// The navigation mesh and its agents. The mesh is baked from the scene's static colliders
// (Collider::navigation) when a scene has loaded; agents walk it as one crowd that steers
// around itself, and move their objects once per frame, after the frame callbacks.

namespace rh {

/// Kinds of ground on the navigation mesh. A scene marks them with NavAreaVolume before the
/// bake; ground it leaves unmarked is Ground. Each kind is one bit of a NavAreaMask.
enum class NavArea : std::uint8_t {
    Ground,
    Pavement,
    Park,
    Crossing,
    Road,       ///< road open to traffic going any way (crossroads)
    RoadNorth,  ///< a lane whose traffic runs towards +z
    RoadSouth,  ///< towards -z
    RoadEast,   ///< towards +x
    RoadWest,   ///< towards -x
};
inline constexpr int kNavAreaKinds = 9;
using NavAreaMask = std::uint16_t;
[[nodiscard]] constexpr NavAreaMask navAreaBit(NavArea a) {
    return static_cast<NavAreaMask>(1u << static_cast<unsigned>(a));
}
inline constexpr NavAreaMask kEveryNavArea = (1u << kNavAreaKinds) - 1;
/// Every lane that runs one way only.
inline constexpr NavAreaMask kNavLanes = navAreaBit(NavArea::RoadNorth) | navAreaBit(NavArea::RoadSouth) |
                                         navAreaBit(NavArea::RoadEast) | navAreaBit(NavArea::RoadWest);

/// Marks the ground inside a box as one kind when the mesh is baked: the box of size about
/// center in its object's space, turned with the object about the vertical. Where volumes
/// overlap the higher priority wins, and of equal ones the one created later.
class NavAreaVolume : public Component {
public:
    NavArea area = NavArea::Ground;
    Vec3 size = Vec3::one();
    Vec3 center;
    int priority = 0;
};

/// Walks its object over the navigation mesh towards a destination. Settings are public
/// fields read again every frame.
class NavAgent : public Component {
public:
    float speed = 3.5f;          ///< metres per second
    float acceleration = 8.0f;   ///< metres per second squared
    float angularSpeed = 120.0f; ///< degrees per second of turning towards where it goes
    float stoppingDistance = 0.0f;
    float radius = 0.5f;         ///< at most 1 metre
    float height = 2.0f;
    float baseOffset = 0.0f;     ///< height of the object above the mesh surface
    bool avoidOthers = true;     ///< steer around other agents
    bool updateRotation = true;  ///< turn the object to face where it goes
    /// Off: the agent neither moves its object nor follows it (something else moves it, a
    /// body knocked loose); on again, it carries on from where the object stands then.
    bool updatePosition = true;
    /// The kinds of ground its paths and steps keep to; a destination elsewhere is taken at
    /// the nearest point of these within reach.
    NavAreaMask areas = kEveryNavArea;
    /// Each path leaves out the one-way lanes that run against the straight way to its
    /// destination (all but the one it stands on), so a car keeps to its side of the road.
    bool keepToLanes = false;

    /// Starts a path to the point of the mesh nearest target; false (and no path) when there is
    /// no mesh near it, in which case the agent counts as arrived.
    bool setDestination(Vec3 target);
    /// The destination last asked for.
    [[nodiscard]] Vec3 destination() const { return destination_; }
    /// Metres left along the path; 0 on arrival (within stopping distance) and with no path.
    /// While the path is being searched for, the straight distance to the destination.
    [[nodiscard]] float remainingDistance() const;
    [[nodiscard]] bool hasPath() const;
    [[nodiscard]] bool pathPending() const;
    [[nodiscard]] Vec3 velocity() const;
    /// Stops and forgets the path.
    void resetPath();
    /// Moves the agent to the mesh point nearest position at once; false when none is near.
    /// Moving the object directly has the same effect at the next frame.
    bool warp(Vec3 position);
    /// Whether the agent stands on a navigation mesh.
    [[nodiscard]] bool onNavMesh() const;

    void onShown() override;
    void onHidden() override;
    void onDestroyed() override;

private:
    friend class NavigationWorld;
    std::int32_t slot_ = -1;
    Vec3 destination_;
};
using NavAgentRef = ComponentRef<NavAgent>;

namespace Navigation {

/// How the mesh is baked; a scene sets it while it builds, before the bake at its load.
struct BakeSettings {
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float maxClimb = 0.4f;    ///< highest step an agent walks up
    float maxSlope = 45.0f;   ///< degrees
    float cellSize = 0.3f;    ///< metres across a voxel
    float cellHeight = 0.2f;  ///< metres up a voxel
};

/// The mesh point nearest point within maxDistance, over all areas, or none.
[[nodiscard]] std::optional<Vec3> nearestPoint(Vec3 point, float maxDistance);
/// The mesh point nearest point within maxDistance on the given kinds of ground, or none.
[[nodiscard]] std::optional<Vec3> nearestPoint(Vec3 point, float maxDistance, NavAreaMask areas);
/// The kind of ground of the mesh point nearest point within maxDistance, or none.
[[nodiscard]] std::optional<NavArea> areaAt(Vec3 point, float maxDistance);
/// Whether the current scene has a navigation mesh.
[[nodiscard]] bool hasMesh();
/// Bakes the mesh again from the static colliders shown now.
void rebuild();
[[nodiscard]] BakeSettings bakeSettings();
void setBakeSettings(const BakeSettings& settings);

}  // namespace Navigation
}  // namespace rh
