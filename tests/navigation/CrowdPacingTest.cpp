// A big crowd far from the camera steers in turns and walks on smoothly in between.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/navigation/CrowdPacing.h"
#include "engine/navigation/NavigationWorld.h"
#include "platform/Camera.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A long strip of ground, a camera at its west end and rows of walkers that all head east.
class PacedCrowd : public EngineFixture {
protected:
    void build(int walkers, bool withCamera, float speed = 1.4f) {
        loadScene(0, [&] {
            ObjectRef ground = createObject("Ground");
            ground.setPosition({0, -0.25f, 0});
            ground.add<BoxCollider>().size = {240, 0.5f, 24};
            if (withCamera) {
                camera = createObject("Camera");
                camera.setPosition({-110, 5, 0});
                camera.add<Camera>();
            }
            for (int i = 0; i < walkers; ++i) {
                ObjectRef w = createObject("Walker");
                // A few near the camera, the rest from 50 m on.
                const float x = i < 10 ? -100.0f + float(i) * 1.5f : -60.0f + float(i % 30) * 2.0f;
                w.setPosition({x, 0, -9.0f + float(i / 30) * 1.5f + float(i % 3) * 0.4f});
                auto& agent = w.add<NavAgent>();
                agent.speed = speed;
                agent.acceleration = 4.0f;
                agent.radius = 0.3f;
                people.push_back(w);
            }
        });
        for (ObjectRef w : people) {
            ends.push_back(w.position() + Vec3{40, 0, 0});
            w.get<NavAgent>()->setDestination(ends.back());
        }
    }
    /// Walks on n frames: the longest single step anyone took, the agents that sat out the
    /// updates (summed over the frames, and the most in one), and how far the way an agent had
    /// left strayed from the distance to its end. The way is straight, so what is left of it is
    /// that distance, turns or not.
    struct Walked {
        float longestStep = 0;
        long resting = 0;
        int mostResting = 0;
        float worstLeft = 0;
    };
    Walked walk(int n) {
        Walked walked;
        std::vector<Vec3> last;
        for (ObjectRef w : people) last.push_back(w.position());
        for (int f = 0; f < n; ++f) {
            frames(1);
            const int resting = NavigationWorld::current()->stats().restingAgents;
            walked.resting += resting;
            walked.mostResting = std::max(walked.mostResting, resting);
            for (std::size_t i = 0; i < people.size(); ++i) {
                walked.longestStep = std::max(walked.longestStep, distance(people[i].position(), last[i]));
                last[i] = people[i].position();
                if (const float left = people[i].get<NavAgent>()->remainingDistance(); left > 2.0f) {
                    const float strayed = std::abs(left - distance(people[i].position(), ends[i]));
                    walked.worstLeft = std::max(walked.worstLeft, strayed);
                }
            }
        }
        return walked;
    }
    void expectEveryoneArrived() const {
        for (std::size_t i = 0; i < people.size(); ++i)
            EXPECT_LT(people[i].get<NavAgent>()->remainingDistance(), 1.5f) << "walker " << i << " got there";
    }
    std::vector<ObjectRef> people;
    std::vector<Vec3> ends;
    ObjectRef camera;
};

TEST_F(PacedCrowd, FarWalkersTakeTurnsYetNobodyJumpsAndEveryoneArrives) {
    build(150, true);
    frames(1);  // everyone onto the mesh
    const Walked walked = walk(40 * 60);
    EXPECT_LT(walked.worstLeft, 0.25f) << "the way left follows the walk between steering turns";
    EXPECT_GT(walked.mostResting, 60) << "most of the far walkers sit out each update";
    EXPECT_LT(walked.longestStep, 1.4f * kFrame * 1.6f) << "a step is never longer than walking allows";
    expectEveryoneArrived();
}

TEST_F(PacedCrowd, WalkersOutOfSightSteerLessOftenAndNobodyJumpsWhenTheCameraTurnsToThem) {
    build(150, true);
    frames(1);
    // Looking east at everyone, west away from them, and east again as they walk on.
    camera.setRotation(Quat::lookRotation({1, 0, 0}));
    const Walked toward = walk(5 * 60);
    camera.setRotation(Quat::lookRotation({-1, 0, 0}));
    const Walked away = walk(5 * 60);
    camera.setRotation(Quat::lookRotation({1, 0, 0}));
    const Walked backToward = walk(30 * 60);

    // Of the 140 beyond 50 m, seen ones sit out 7 updates in 8 (15 in 16 beyond 80 m); unseen
    // ones 15 in 16 (31 in 32): about 8 more rest each frame.
    EXPECT_GT(double(away.resting) / (5 * 60), double(toward.resting) / (5 * 60) + 5.0)
        << "out of sight, walkers steer less often";
    EXPECT_LT(std::max({toward.longestStep, away.longestStep, backToward.longestStep}), 1.4f * kFrame * 1.6f)
        << "a step is never longer than walking allows, out of sight or coming into it";
    expectEveryoneArrived();
}

TEST_F(PacedCrowd, AgentsFasterThanWalkingKeepTheirTurnsOutOfSight) {
    // At a car's speed 16 frames straight on would take one 2 m off its way. The same crowd
    // twice, seen and unseen: all but the few held to a walk by the others take the same turns
    // (left to the unseen bands, 7 more would rest each frame).
    long resting[2] = {};
    for (const bool seen : {true, false}) {
        people.clear();
        ends.clear();
        build(150, true, 8.0f);
        camera.setRotation(Quat::lookRotation({1, 0, 0}));
        frames(60);  // up to speed in sight
        if (!seen) camera.setRotation(Quat::lookRotation({-1, 0, 0}));
        resting[seen ? 0 : 1] = walk(2 * 60).resting;
    }
    EXPECT_GT(resting[0], 0);
    EXPECT_NEAR(double(resting[1]) / (2 * 60), double(resting[0]) / (2 * 60), 0.5);
}

TEST_F(PacedCrowd, SmallCrowdsAndScenesWithoutACameraSteerEveryone) {
    struct Case {
        int walkers;
        bool camera;
    };
    for (const Case c : {Case{CrowdPacing::kSmallCrowd, true}, Case{150, false}}) {
        people.clear();
        build(c.walkers, c.camera);
        for (int f = 0; f < 30; ++f) {
            frames(1);
            EXPECT_EQ(NavigationWorld::current()->stats().restingAgents, 0) << c.walkers << " walkers, camera " << c.camera;
        }
    }
}

}  // namespace
}  // namespace rh::test
