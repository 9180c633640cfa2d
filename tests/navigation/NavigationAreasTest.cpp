// Kinds of ground marked on the navigation mesh, and agents that keep to their own kinds:
// cars to their side of the road, people off it but for the crossing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/navigation/NavigationWorld.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

constexpr NavAreaMask kCar = kNavLanes | navAreaBit(NavArea::Road) | navAreaBit(NavArea::Crossing);
constexpr NavAreaMask kWalker = navAreaBit(NavArea::Ground) | navAreaBit(NavArea::Pavement) |
                                navAreaBit(NavArea::Park) | navAreaBit(NavArea::Crossing);

/// A flat 40 × 40 m square: a two-lane road along x (eastbound on the -z side, westbound on
/// the +z side) with a crossing over it at x = 0, pavement and a park on the north side, plain
/// ground on the south side with a strip of park turned a quarter round.
class StreetScene : public EngineFixture {
protected:
    static void area(NavArea kind, Vec3 at, Vec3 size, int priority = 0, float turn = 0) {
        ObjectRef o = createObject("Area");
        o.setPosition(at);
        o.setRotation(Quat::euler(0, turn, 0));
        auto& v = o.add<NavAreaVolume>();
        v.area = kind;
        v.size = size;
        v.priority = priority;
    }

    void build(std::function<void()> agents = {}) {
        loadScene(0, [agents] {
            ObjectRef ground = createObject("Ground");
            ground.setPosition({0, -0.25f, 0});
            ground.add<BoxCollider>().size = {40, 0.5f, 40};
            area(NavArea::RoadEast, {0, 0, -3}, {40, 1, 6});
            area(NavArea::RoadWest, {0, 0, 3}, {40, 1, 6});
            area(NavArea::Crossing, {0, 0, 0}, {4, 1, 12}, 1);  // over both lanes
            area(NavArea::Pavement, {-5, 0, 13}, {30, 1, 14});
            area(NavArea::Park, {15, 0, 13}, {10, 1, 14});
            area(NavArea::Park, {14, 0, -13}, {2, 1, 10}, 0, 90);  // x 9 to 19, z -14 to -12
            if (agents) agents();
        });
        ASSERT_TRUE(Navigation::hasMesh());
    }

    static NavAgent& addAgent(const char* name, Vec3 at, NavAreaMask areas, bool keepToLanes) {
        ObjectRef o = createObject(name);
        o.setPosition(at);
        auto& agent = o.add<NavAgent>();
        agent.speed = 4.0f;
        agent.radius = 0.4f;
        agent.areas = areas;
        agent.keepToLanes = keepToLanes;
        return agent;
    }

    /// Whether the agent stands on the kinds of ground given.
    static bool standsOn(const NavAgent& agent, NavAreaMask areas) {
        const Vec3 at = agent.object().position();
        const auto on = Navigation::nearestPoint(at, 1.0f, areas);
        return on && distance(*on, at) < 0.05f;
    }

    /// Runs the agent to its destination, checking every frame that it stands on `areas`;
    /// answers false when it strays or never arrives.
    bool walkOn(NavAgent& agent, NavAreaMask areas, int most, std::vector<Vec3>* track = nullptr) {
        for (int i = 0; i < most; ++i) {
            frames(1);
            if (track) track->push_back(agent.object().position());
            if (!standsOn(agent, areas)) {
                ADD_FAILURE() << agent.object().name() << " strayed at frame " << i << " to x "
                              << agent.object().position().x << " z " << agent.object().position().z;
                return false;
            }
            if (agent.remainingDistance() <= agent.stoppingDistance) return true;
        }
        ADD_FAILURE() << agent.object().name() << " never arrived";
        return false;
    }

    static bool only(const std::vector<NavArea>& path, NavAreaMask allowed) {
        for (NavArea a : path)
            if (!(navAreaBit(a) & allowed)) return false;
        return !path.empty();
    }
};

TEST_F(StreetScene, EachPointOfTheMeshAnswersItsKindOfGround) {
    build();
    struct Case {
        Vec3 at;
        std::optional<NavArea> kind;
        const char* where;
    };
    const Case cases[] = {
        {{-10, 0, -3}, NavArea::RoadEast, "the eastbound lane"},
        {{-10, 0, 3}, NavArea::RoadWest, "the westbound lane"},
        {{0, 0, -3}, NavArea::Crossing, "the crossing wins over the lane it lies on"},
        {{1, 0, 4}, NavArea::Crossing, "the crossing on the other lane"},
        {{-10, 0, 12}, NavArea::Pavement, "the pavement"},
        {{15, 0, 15}, NavArea::Park, "the park"},
        {{-10, 0, -12}, NavArea::Ground, "ground nobody marked"},
        {{17, 0, -13}, NavArea::Park, "the turned strip, along x once turned"},
        {{14, 0, -17}, NavArea::Ground, "where the strip would lie unturned"},
        {{30, 0, 0}, std::nullopt, "beyond the ground's edge"},
    };
    for (const Case& c : cases) {
        const auto kind = Navigation::areaAt(c.at, 1.0f);
        EXPECT_EQ(kind.has_value(), c.kind.has_value()) << c.where;
        if (kind && c.kind) {
            EXPECT_EQ(*kind, *c.kind) << c.where;
        }
    }

    // Nearest points on chosen kinds only; with every kind the search is the one of old.
    const auto lane = Navigation::nearestPoint({-10, 0, 12}, 10.0f, navAreaBit(NavArea::RoadWest));
    ASSERT_TRUE(lane);
    EXPECT_NEAR(lane->z, 6.0f, 0.4f) << "the westbound lane's kerb";
    EXPECT_FALSE(Navigation::nearestPoint({-10, 0, 12}, 4.0f, navAreaBit(NavArea::RoadWest))) << "out of reach";
    EXPECT_TRUE(Navigation::nearestPoint({-10, 0, 12}, 1.0f, kEveryNavArea));
}

TEST_F(StreetScene, CarsKeepToTheLaneRunningTheirWayAndNeverTakeThePavement) {
    NavAgent *east = nullptr, *west = nullptr, *lost = nullptr;
    build([&] {
        // Both start on the crossing, open to every way, and are sent along the centre line,
        // just over it on the lane that runs against them.
        east = &addAgent("Eastbound", {0, 0, 0}, kCar, true);
        west = &addAgent("Westbound", {0, 0, 0.2f}, kCar, true);
        lost = &addAgent("Sent onto the pavement", {-15, 0, -3}, kCar, true);
    });
    NavigationWorld& nav = *NavigationWorld::current();
    ASSERT_TRUE(east->setDestination({15, 0, 0.5f}));
    ASSERT_TRUE(west->setDestination({-15, 0, -0.5f}));
    frames(1);
    EXPECT_TRUE(only(nav.pathAreas(*east), navAreaBit(NavArea::RoadEast) | navAreaBit(NavArea::Crossing)));
    EXPECT_TRUE(only(nav.pathAreas(*west), navAreaBit(NavArea::RoadWest) | navAreaBit(NavArea::Crossing)));
    EXPECT_TRUE(walkOn(*east, navAreaBit(NavArea::RoadEast) | navAreaBit(NavArea::Crossing), 600));
    EXPECT_TRUE(walkOn(*west, navAreaBit(NavArea::RoadWest) | navAreaBit(NavArea::Crossing), 600));
    EXPECT_LT(east->object().position().z, 0.05f) << "ends on its own side of the centre line";
    EXPECT_GT(west->object().position().z, -0.05f);
    EXPECT_GT(east->object().position().x, 13.0f);
    EXPECT_LT(west->object().position().x, -13.0f);

    // A destination on the pavement is out of a car's reach: no path at all.
    EXPECT_FALSE(lost->setDestination({-10, 0, 12}));
    EXPECT_EQ(lost->remainingDistance(), 0.0f);
    // The same agent without its lanes rule still may not leave the road.
    lost->keepToLanes = false;
    ASSERT_TRUE(lost->setDestination({10, 0, 7}));
    frames(1);
    EXPECT_TRUE(only(nav.pathAreas(*lost), kCar));
    EXPECT_TRUE(walkOn(*lost, kCar, 600));
    EXPECT_LT(lost->object().position().z, 6.05f) << "stops at the kerb";
}

TEST_F(StreetScene, PeopleCrossTheRoadOnlyAtTheCrossing) {
    NavAgent *walker = nullptr, *anyway = nullptr;
    build([&] {
        walker = &addAgent("Walker", {-15, 0, 12}, kWalker, false);
        anyway = &addAgent("Jaywalker", {-18, 0, 12}, kEveryNavArea, false);
    });
    NavigationWorld& nav = *NavigationWorld::current();
    ASSERT_TRUE(walker->setDestination({-15, 0, -12}));
    ASSERT_TRUE(anyway->setDestination({-18, 0, -12}));
    frames(3);  // both paths searched
    const std::vector<NavArea> path = nav.pathAreas(*walker);
    EXPECT_TRUE(only(path, kWalker));
    EXPECT_NE(std::find(path.begin(), path.end(), NavArea::Crossing), path.end());
    // Without the kinds of ground to keep to, the same walk goes straight over the lanes.
    const std::vector<NavArea> straight = nav.pathAreas(*anyway);
    EXPECT_NE(std::find(straight.begin(), straight.end(), NavArea::RoadEast), straight.end());
    EXPECT_EQ(std::find(straight.begin(), straight.end(), NavArea::Crossing), straight.end());
    std::vector<Vec3> track;
    EXPECT_TRUE(walkOn(*walker, kWalker, 1800, &track));
    for (Vec3 p : track)
        if (p.z > -6 && p.z < 6) {
            // The crossing is 4 m wide; the mesh's outlines may stray by a cell or so.
            EXPECT_LE(std::abs(p.x), 2.5f) << "on the road at x " << p.x << " z " << p.z;
        }
    EXPECT_LT(distance(walker->object().position(), {-15, 0, -12}), 0.6f);

}

}  // namespace
}  // namespace rh::test
