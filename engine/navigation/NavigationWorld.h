#pragma once
#include <memory>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "platform/Navigation.h"

namespace rh {

class PhysicsWorld;

/// Figures of the navigation mesh and crowd, for benchmarks and tests.
struct NavigationStats {
    int tiles = 0;
    int polygons = 0;
    int agents = 0;
    int restingAgents = 0;  ///< far agents that walked on without steering in the last frame
    double bakeMilliseconds = 0;
};

/// The navigation mesh on Recast/Detour: baked from the physics world's static colliders when a
/// scene has loaded, with every shown NavAgent in one crowd updated each frame.
class NavigationWorld final : public EngineModule {
public:
    NavigationWorld(Engine& engine, PhysicsWorld& physics);
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;
    ~NavigationWorld() override;

    /// The live navigation world, or null.
    static NavigationWorld* current() { return current_; }

    void frame(float dt) override;
    void sceneLoaded(int buildIndex) override;

    void addAgent(NavAgent& agent);
    void removeAgent(NavAgent& agent);
    bool setDestination(NavAgent& agent, Vec3 target);
    [[nodiscard]] float remainingDistance(const NavAgent& agent) const;
    [[nodiscard]] bool hasPath(const NavAgent& agent) const;
    [[nodiscard]] bool pathPending(const NavAgent& agent) const;
    [[nodiscard]] Vec3 velocity(const NavAgent& agent) const;
    void resetPath(NavAgent& agent);
    bool warp(NavAgent& agent, Vec3 position);
    [[nodiscard]] bool onNavMesh(const NavAgent& agent) const;

    [[nodiscard]] std::optional<Vec3> nearestPoint(Vec3 point, float maxDistance) const;
    [[nodiscard]] std::optional<Vec3> nearestPoint(Vec3 point, float maxDistance, NavAreaMask areas) const;
    [[nodiscard]] std::optional<NavArea> areaAt(Vec3 point, float maxDistance) const;
    /// The kinds of ground of the polygons along the agent's path now, from where it stands.
    [[nodiscard]] std::vector<NavArea> pathAreas(const NavAgent& agent) const;
    [[nodiscard]] bool hasMesh() const;
    /// Bakes from the static colliders shown now and puts every agent on the new mesh.
    void rebuild();
    [[nodiscard]] Navigation::BakeSettings bakeSettings() const { return settings_; }
    void setBakeSettings(const Navigation::BakeSettings& s) { settings_ = s; }
    [[nodiscard]] NavigationStats stats() const;

private:
    struct Impl;
    static NavigationWorld* current_;
    std::unique_ptr<Impl> impl_;
    Navigation::BakeSettings settings_;
};

}  // namespace rh
