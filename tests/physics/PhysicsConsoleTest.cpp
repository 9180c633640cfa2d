// What the automation console answers about bodies, rays, agents and animators.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Console.h"
#include "platform/Animator.h"
#include "platform/Navigation.h"
#include "tests/physics/PhysicsScene.h"

namespace rh::test {
namespace {

// Each test passes a command line to run() and compares the whole reply, which begins with "ok" or
// "error". The constructor first loads a scene with a ground, a crate that carries both a body and
// an animator, and a walker with an agent, then builds the console on the same engine. Tests may
// also change the crate directly and read the change back through the console.
class PhysicsConsole : public EngineFixture {
protected:
    PhysicsConsole() {
        loadScene(0, [this] {
            makeGround();
            crate = makeCrate("Crate", {0, 0.5f, 0});
            crate.get<Rigidbody>()->useGravity = false;
            ObjectRef walker = createObject("Walker");
            walker.setPosition({-5, 0, 0});
            walker.add<NavAgent>();
            crate.add<Animator>();
        });
        console = std::make_unique<Console>(*engine);
    }
    std::string run(std::string_view line) {
        std::ostringstream out;
        console->execute(line, out);
        std::string text = out.str();
        // Drops one closing newline so that expected replies can be written without it; back() on
        // an empty string would be undefined, hence the check first.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    ObjectRef crate;
    std::unique_ptr<Console> console;
};

TEST_F(PhysicsConsole, RayAnswersTheDistanceAndTheObjectHitOrNone) {
    // The crate's centre is at 0.5 and its half height is 0.5, so its top is at y = 1: 5 - 1 = 4.
    // At x = 3 the ray passes the crate and reaches the ground at y = 0.
    EXPECT_EQ(run("ray 0 5 0 0 -1 0"), "ok 4 Crate");
    EXPECT_EQ(run("ray 3 5 0 0 -1 0 10"), "ok 5 Ground");
    // A reach of 3.5 ends at y = 1.5, half a metre above the crate.
    EXPECT_EQ(run("ray 0 5 0 0 -1 0 3.5"), "ok none");
    EXPECT_EQ(run("ray 0 5 0 0 1 0"), "ok none");
    EXPECT_EQ(run("ray 0 5 0"), "error ray needs x y z dx dy dz and an optional distance");
    EXPECT_EQ(run("ray 0 5 0 0 -1 zero"), "error ray needs x y z dx dy dz and an optional distance");
}

TEST_F(PhysicsConsole, LiveValuesOfBodiesAgentsAndAnimatorsReadAsFields) {
    crate.get<Rigidbody>()->setVelocity({0, 0, 5});
    EXPECT_EQ(run("get Rigidbody#0.velocity"), "ok 0 0 5");
    EXPECT_EQ(run("get Rigidbody#0.mass"), "ok 1");
    EXPECT_EQ(run("get Rigidbody#0.frozen"), "ok false");
    // Numbers count from zero and the ground's box was added first, so #1 is the crate's.
    EXPECT_EQ(run("get BoxCollider#1.size"), "ok 1 1 1");
    EXPECT_EQ(run("get NavAgent#0.remainingDistance"), "ok 0");
    crate.get<Animator>()->play("01_Run");
    EXPECT_EQ(run("get Animator#0.currentClip"), "ok 01_Run");
    EXPECT_EQ(run("get Animator#0.isPlaying"), "ok false") << "it has no such clip";
}

}  // namespace
}  // namespace rh::test
