// The navigation mesh baked at a scene load, nearest-point search, and agents on the crowd.
#include <gtest/gtest.h>

#include "engine/navigation/NavigationWorld.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

/// A 30 × 30 m square of ground with its top at y = 0, a building on it, and a box that is
/// kept out of the mesh.
class NavigationScene : public EngineFixture {
protected:
    // The optional extra step runs last inside the scene's setup, so what it creates is already
    // there when the load bakes the mesh. A test that passes none gets only the ground, the house
    // and the crate.
    void build(std::function<void()> extra = {}) {
        loadScene(0, [extra] {
            ObjectRef ground = createObject("Ground");
            ground.setPosition({0, -0.25f, 0});
            // Half a metre thick and centred at y = -0.25, so the top lies at 0; 30 m across, so
            // it ends at ±15 in x and z.
            ground.add<BoxCollider>().size = {30, 0.5f, 30};
            ObjectRef house = createObject("House");
            house.setPosition({8, 3, 8});
            auto& walls = house.add<BoxCollider>();
            walls.size = {6, 6, 6};
            // The walls span 5 to 11 in x and z and 0 to 6 in height. The coordinates in the tests
            // below rely on these bounds.
            walls.navigation = NavContribution::Obstacle;
            ObjectRef crate = createObject("Crate");
            crate.setPosition({-8, 1, -8});
            auto& box = crate.add<BoxCollider>();
            box.size = {4, 2, 4};
            box.navigation = NavContribution::None;
            if (extra) extra();
        });
    }

    /// Runs frames until the agent has arrived, or gives up; the frames it took.
    int walk(NavAgent& agent, int most) {
        // The check follows the frame, so an agent that has already arrived still gives 1, never
        // 0.
        for (int i = 1; i <= most; ++i) {
            frames(1);
            if (agent.remainingDistance() <= agent.stoppingDistance) return i;
        }
        // Negative, so a caller's "greater than 0" check fails when the agent never arrives.
        return -1;
    }
};

TEST_F(NavigationScene, NearestPointIsFoundOnTheGroundWithinReachAndNotElsewhere) {
    build();
    ASSERT_TRUE(Navigation::hasMesh());
    ASSERT_TRUE(logged("NAV: baked"));

    // Half a metre above open ground with a reach of 1 m. The height found may differ more from
    // the ground than x and z do, hence its wider tolerance.
    const auto onGround = Navigation::nearestPoint({2, 0.5f, -3}, 1.0f);
    ASSERT_TRUE(onGround);
    EXPECT_NEAR(onGround->x, 2.0f, 0.05f);
    EXPECT_NEAR(onGround->z, -3.0f, 0.05f);
    EXPECT_NEAR(onGround->y, 0.0f, 0.25f);

    struct Miss {
        Vec3 at;
        float within;
        const char* why;
    };
    // Every point has ground or a surface somewhere, but not walkable mesh within 1 m: 3 m up, 25
    // m past the edge at x = 15, 0.1 m over the roof at y = 6, 3 m from the nearest wall, and 2.1
    // m over the ground on a crate whose top does not count.
    for (const Miss& m : {Miss{{2, 3, -3}, 1.0f, "too high above the ground"},
                          Miss{{40, 0, 0}, 1.0f, "beyond the ground's edge"},
                          Miss{{8, 6.1f, 8}, 1.0f, "on the roof of an obstacle"},
                          Miss{{8, 0.2f, 8}, 1.0f, "inside the building"},
                          Miss{{-8, 2.1f, -8}, 1.0f, "on top of a box kept out of the mesh"}})
        EXPECT_FALSE(Navigation::nearestPoint(m.at, m.within)) << m.why;

    // Under the box kept out of the mesh the ground is walkable: it is as if it were not there.
    EXPECT_TRUE(Navigation::nearestPoint({-8, 0.2f, -8}, 1.0f));
    // The first miss again, 3 m above the ground: only the reach has changed, from 1 m to 3.5 m.
    EXPECT_TRUE(Navigation::nearestPoint({2, 3, -3}, 3.5f)) << "a wider search reaches the ground";
}

TEST_F(NavigationScene, NoStaticGeometryMeansNoMeshAndAgentsCountAsArrived) {
    // Loads an empty scene directly instead of calling build(), so there is no collider to bake.
    loadScene(0, [] {});
    EXPECT_FALSE(Navigation::hasMesh());
    EXPECT_FALSE(Navigation::nearestPoint({0, 0, 0}, 10));
    ObjectRef walker = createObject("Walker");
    auto& agent = walker.add<NavAgent>();
    EXPECT_FALSE(agent.setDestination({5, 0, 0}));
    // Code that waits for a remaining distance within the stopping distance therefore ends here
    // instead of waiting for good.
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    frames(10);
    // Compared exactly: without a mesh the agent must not nudge its object at all.
    EXPECT_EQ(walker.position(), Vec3{});
}

TEST_F(NavigationScene, AgentArrivesAndANewDestinationStartsItAgain) {
    ObjectRef walker;
    build([&] {
        walker = createObject("Walker");
        walker.setPosition({-10, 0, 0});
        auto& agent = walker.add<NavAgent>();
        agent.speed = 3.0f;
        agent.stoppingDistance = 0.5f;
    });
    NavAgent& agent = *walker.get<NavAgent>();
    ASSERT_TRUE(agent.onNavMesh());
    // From (-10, 0) to (6, -6) is √(16² + 6²), about 17.1 m, with neither house nor crate on the
    // line.
    ASSERT_TRUE(agent.setDestination({6, 0, -6}));
    EXPECT_GT(agent.remainingDistance(), 15.0f) << "the straight distance while the path is searched";
    frames(1);
    EXPECT_TRUE(agent.hasPath());
    const int took = walk(agent, 600);
    ASSERT_GT(took, 0) << "never arrived";
    EXPECT_GT(took, 250) << "17.5 m at 3 m/s takes about six seconds";
    // Exactly 0, not the up to 0.5 m that the stopping distance may leave.
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    // The stopping distance of 0.5 m plus 0.1 m of slack.
    EXPECT_LT(distance(walker.position(), {6, 0, -6}), 0.6f);
    EXPECT_FALSE(agent.hasPath());

    const Vec3 stoppedAt = walker.position();
    frames(30);
    EXPECT_LT(distance(walker.position(), stoppedAt), 0.05f) << "an arrived agent stays";

    ASSERT_TRUE(agent.setDestination({-6, 0, 6}));
    frames(20);
    EXPECT_GT(agent.remainingDistance(), 5.0f);
    // Changed on the way: the distance left is to the new end at once, and after the next frame.
    const float toOld = agent.remainingDistance();
    // Only 1.5 m away, while the old end is still more than 5 m off, so a distance left over from
    // the old path would fail the check below.
    ASSERT_TRUE(agent.setDestination(walker.position() + Vec3{1.5f, 0, 0}));
    EXPECT_LT(agent.remainingDistance(), 2.0f) << "was " << toOld;
    frames(1);
    EXPECT_LT(agent.remainingDistance(), 2.0f);
    ASSERT_TRUE(agent.setDestination({-6, 0, 6}));
    EXPECT_GT(agent.remainingDistance(), 5.0f);
    EXPECT_GT(distance(walker.position(), stoppedAt), 0.05f) << "moving again";
    EXPECT_GT(agent.velocity().length(), 1.0f) << "walking";
    agent.resetPath();
    EXPECT_EQ(agent.velocity().length(), 0.0f) << "stopped at once, not at the next frame";
    // resetPath() dropped the destination, so it has to be set again before the agent can walk on.
    ASSERT_TRUE(agent.setDestination({-6, 0, 6}));
    EXPECT_GT(walk(agent, 600), 0);
    EXPECT_LT(distance(walker.position(), {-6, 0, 6}), 0.6f);
}

TEST_F(NavigationScene, AgentWalksAroundTheBuildingAndFacesWhereItGoes) {
    ObjectRef walker;
    build([&] {
        walker = createObject("Walker");
        walker.setPosition({8, 0, 2});
        walker.add<NavAgent>().speed = 4.0f;
    });
    NavAgent& agent = *walker.get<NavAgent>();
    ASSERT_TRUE(agent.setDestination({8, 0, 14}));  // straight through the house is 12 m
    frames(2);
    // Even hugging a corner on each side, the way is about 4.2 + 6 + 4.2 = 14.4 m, against 12 m
    // straight through.
    EXPECT_GT(agent.remainingDistance(), 13.0f) << "the path goes round the house";
    bool inside = false;
    int moving = 0, facing = 0;
    for (int i = 0; i < 600 && agent.remainingDistance() > 0; ++i) {
        frames(1);
        const Vec3 p = walker.position();
        // The walls drawn in by 0.2 m on each side, so brushing along one does not count as being
        // inside.
        inside = inside || (p.x > 5.2f && p.x < 10.8f && p.z > 5.2f && p.z < 10.8f);
        // Slow frames are left out, as the direction of a small velocity says little about where
        // the agent is heading.
        if (agent.velocity().length() > 1.0f) {
            ++moving;
            // A dot product of 0.8 is an angle of about 37 degrees.
            facing += dot(walker.forward(), agent.velocity().normalized()) > 0.8f;
        }
    }
    EXPECT_FALSE(inside) << "walked through the walls";
    EXPECT_GT(moving, 100);
    EXPECT_GT(facing, moving * 7 / 10) << "mostly facing where it walks, turning at the corners";
    // Its end lies near the mesh's edge, where the crowd holds it back by its radius: standing
    // there still counts as arriving.
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_LT(distance(walker.position(), {8, 0, 14}), 0.8f);
}

TEST_F(NavigationScene, UnreachableOrOffMeshDestinationLeavesNoPath) {
    ObjectRef walker;
    build([&] {
        walker = createObject("Walker");
        walker.setPosition({0, 0, 0});
        walker.add<NavAgent>();
    });
    NavAgent& agent = *walker.get<NavAgent>();
    // The ground ends at 15 m, so (100, 100) has no mesh near it.
    EXPECT_FALSE(agent.setDestination({100, 0, 100}));
    EXPECT_EQ(agent.remainingDistance(), 0.0f) << "an agent with no path counts as arrived";
    frames(5);
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    // The walker's own height is used as the target's, so only sideways drift counts; the height
    // has its own check below.
    EXPECT_LT(distance(walker.position(), {0, walker.position().y, 0}), 0.01f) << "it stays where it stands";
    EXPECT_NEAR(walker.position().y, 0.0f, 0.15f) << "on the mesh, close to the ground's top";
}

TEST_F(NavigationScene, AgentsGoingToOnePointKeepApart) {
    std::vector<ObjectRef> walkers;
    build([&] {
        for (int i = 0; i < 6; ++i) {
            ObjectRef w = createObject("Walker");
            // Starts in a row from x = -10 to -2.5, 1.5 m apart, so that no two agents of radius
            // 0.4 m overlap at the beginning.
            w.setPosition({-10.0f + float(i) * 1.5f, 0, -10});
            w.add<NavAgent>().radius = 0.4f;
            walkers.push_back(w);
        }
    });
    for (ObjectRef w : walkers) w.get<NavAgent>()->setDestination({0, 0, 0});
    // A fixed run instead of walk(): only one agent can stand on the point itself, and the others
    // need time to settle around it.
    frames(600);
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        EXPECT_LT(walkers[i].position().length(), 3.0f) << "walker " << i << " got near the point";
        // Starting at i + 1 compares each pair once, 15 in all. Two radii make 0.8 m, so 0.6 m
        // allows a little squeezing.
        for (std::size_t j = i + 1; j < walkers.size(); ++j)
            EXPECT_GT(distance(walkers[i].position(), walkers[j].position()), 0.6f) << i << " and " << j;
    }
}

TEST_F(NavigationScene, MovingTheObjectPutsItsAgentThereAndItCarriesOn) {
    ObjectRef walker;
    build([&] {
        walker = createObject("Walker");
        walker.setPosition({-10, 0, -10});
        walker.add<NavAgent>().speed = 2.0f;
    });
    NavAgent& agent = *walker.get<NavAgent>();
    agent.setDestination({-10, 0, 10});
    frames(30);
    walker.setPosition({10, 0, -10});  // a start pose set by game code
    frames(2);
    EXPECT_NEAR(walker.position().x, 10.0f, 0.1f) << "the agent follows its object, not the other way round";
    // From the new place the end is about 28.3 m away. Along the old line it was at most 20 m, so
    // passing 25 shows the path was measured afresh.
    EXPECT_GT(agent.remainingDistance(), 25.0f) << "still on its way, from the new place";
}

TEST_F(NavigationScene, TheMeshIsBakedAgainForEachSceneAndTheCrowdGrowsPastItsFirstSize) {
    build();
    std::vector<ObjectRef> crowd;
    for (int i = 0; i < 300; ++i) {
        ObjectRef w = createObject("Person");
        // Twenty to a row and 15 rows, 1.4 m apart. Only the last row, at z = 5.6, reaches into
        // the house.
        w.setPosition({-14.0f + float(i % 20) * 1.4f, 0, -14.0f + float(i / 20) * 1.4f});
        w.add<NavAgent>().radius = 0.3f;
        crowd.push_back(w);
    }
    // Counted before any frame has run, so adding the component is enough to register an agent.
    EXPECT_EQ(NavigationWorld::current()->stats().agents, 300);
    int onMesh = 0;
    for (ObjectRef w : crowd) onMesh += w.get<NavAgent>()->onNavMesh();
    EXPECT_GT(onMesh, 250) << "all but those inside the house or under the crate's place";
    crowd[0].get<NavAgent>()->setDestination({0, 0, 0});
    frames(5);
    // An agent that lost its path would report 0 here, as if it had arrived.
    EXPECT_GT(crowd[0].get<NavAgent>()->remainingDistance(), 0.0f);

    loadScene(1, [] {});
    EXPECT_FALSE(Navigation::hasMesh()) << "the old scene's mesh went with it";
    EXPECT_EQ(NavigationWorld::current()->stats().agents, 0);
}

}  // namespace
}  // namespace rh::test
