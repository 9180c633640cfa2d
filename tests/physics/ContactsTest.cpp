// Trigger and collision callbacks: order, who receives them, and what they say about the other side.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/physics/PhysicsScene.h"
#include "tests/support/CaseName.h"

namespace rh::test {
namespace {

using PhysicsContacts = EngineFixture;

/// The journal entries of one receiver, with its name cut off.
std::vector<std::string> entriesOf(const std::vector<std::string>& journal, const std::string& who) {
    // An entry counts only if it begins with the name and its colon, so "ball" does not pick up
    // entries of "ballCollider". From "zone:enter:Ball" the part "enter:Ball" is kept.
    std::vector<std::string> out;
    for (const auto& e : journal)
        if (e.rfind(who + ":", 0) == 0) out.push_back(e.substr(who.size() + 1));
    return out;
}

/// enter, then only stays, then exit: how many stays came between.
long staysBetweenEnterAndExit(const std::vector<std::string>& events, const std::string& other) {
    // The result is -1 for any break in the order: a missing enter or exit, a second enter, or
    // another object's event in between. Enter, stay, stay, exit gives 2, and enter followed
    // directly by exit gives 0, which is valid.
    if (events.size() < 2 || events.front() != "enter:" + other || events.back() != "exit:" + other) return -1;
    for (std::size_t i = 1; i + 1 < events.size(); ++i)
        if (events[i] != "stay:" + other) return -1;
    return static_cast<long>(events.size()) - 2;
}

TEST_F(PhysicsContacts, TriggerEnterStayAndExitComeInOrderToBothSides) {
    ObjectRef ball, ballCollider, zone;
    loadScene(0, [&] {
        Physics::setGravity({});
        zone = makeTrigger("Zone", {0, 0, 5}, {2, 2, 2});
        zone.add<ContactLog>(journal, "zone");
        ball = createObject("Ball");
        ball.setTag("Gun");
        auto& body = ball.add<Rigidbody>();
        body.useGravity = false;
        ball.add<ContactLog>(journal, "body");
        // The collider sits on a child while the body is on the parent, so the two are different
        // objects and each has its own log to compare.
        ballCollider = ball.createChild("BallCollider");
        ballCollider.add<SphereCollider>().radius = 0.25f;
        ballCollider.add<ContactLog>(journal, "collider");
    });
    ball.get<Rigidbody>()->setVelocity({0, 0, 5});
    frames(150);  // 2.5 s: from z = 0 to z = 12.5, through the zone between z = 3.75 and 6.25

    // Events name the object with the collider, not the one with the body, hence "BallCollider".
    // Crossing 2.5 m at 5 m/s takes about 30 steps, so more than 20 leaves room for the steps at
    // the edges.
    const long zoneStays = staysBetweenEnterAndExit(entriesOf(journal, "zone"), "BallCollider");
    EXPECT_GT(zoneStays, 20) << "the zone saw enter, stays and exit out of order";
    // The ball's collider object and its body's object both hear of the zone, step for step.
    EXPECT_EQ(staysBetweenEnterAndExit(entriesOf(journal, "body"), "Zone"), zoneStays);
    EXPECT_EQ(staysBetweenEnterAndExit(entriesOf(journal, "collider"), "Zone"), zoneStays);
    const Contact& seen = zone.get<ContactLog>()->last;
    EXPECT_EQ(seen.collider, ballCollider);
    EXPECT_EQ(seen.body, ball);
    // The tag was set on the parent alone, so a receiver finds it through the contact's body and
    // not through its collider.
    EXPECT_EQ(seen.body.tag(), "Gun");
}

TEST_F(PhysicsContacts, CollisionEnterOnceWithTheOtherSidesNameTagAndBody) {
    ObjectRef ground, crate;
    loadScene(0, [&] {
        ground = makeGround("Ground", "Road");
        ground.add<ContactLog>(journal, "ground");
        crate = makeCrate("AIcar", {0, 1.5f, 0});
        crate.setTag("Car");
        crate.add<ContactLog>(journal, "crate");
        // Two static colliders overlapping each other never report anything.
        ObjectRef wall = createObject("Wall");
        // The wall reaches from y = -1.5 to 1.5 and so cuts into the ground, which would give its
        // log an entry if static pairs were reported.
        wall.add<BoxCollider>().size = {1, 3, 1};
        wall.setPosition({5, 0, 0});
        wall.add<ContactLog>(journal, "wall");
    });
    frames(120);  // falls, lands and comes to rest

    // Comparing the whole journal checks several things at once: one hit for each side, the
    // ground's first, no repeats while the crate rests, and nothing from the wall.
    EXPECT_EQ(journal, (std::vector<std::string>{"ground:hit:AIcar", "crate:hit:Ground"}));
    const Contact& onCrate = crate.get<ContactLog>()->last;
    EXPECT_EQ(onCrate.collider.tag(), "Road");
    EXPECT_EQ(onCrate.body, ground) << "a static collider is its own body object";
    EXPECT_GT(onCrate.normal.y, 0.9f) << "the normal points towards the receiving side";
    EXPECT_GT(onCrate.relativeSpeed, 1.0f);
    EXPECT_NEAR(onCrate.point.y, 0.0f, 0.1f);
    const Contact& onGround = ground.get<ContactLog>()->last;
    EXPECT_EQ(onGround.collider.name(), "AIcar");
    EXPECT_EQ(onGround.body.tag(), "Car");
    // Both sides describe the same touch with opposite normals: up for the crate, down for the
    // ground.
    EXPECT_LT(onGround.normal.y, -0.9f);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f) << "rests on the ground";
}

struct TrapCounts {
    int enters = 0, stays = 0, exits = 0;
};

/// Leaves the scene inside its own first trigger callback, by destroying or hiding its object.
struct LeavingTrap : Component {
    bool destroy = true;
    // The counts live in the test because a destroyed trap could no longer be asked for them.
    TrapCounts* counts = nullptr;  // outlives the trap
    void onTriggerEnter(const Contact&) override {
        // Counted before the object leaves, so a second enter after that would show as 2.
        ++counts->enters;
        if (destroy)
            object().destroy();
        else
            object().hide();
    }
    void onTriggerStay(const Contact&) override { ++counts->stays; }
    void onTriggerExit(const Contact&) override { ++counts->exits; }
};

// One way of leaving at one frame rate. PrintTo lets a failed case show its name in the test
// output.
struct LeaveCase {
    const char* name;
    bool destroy;
    float frameTime;  // 4/60 runs four physics steps in a frame before the frame's teardown
    friend void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }
};

class PhysicsLeaving : public EngineFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PhysicsLeaving, TriggerThatLeavesInsideItsCallbackGetsNothingMoreAndTheOtherSideSeesItGo) {
    ObjectRef trap, ball;
    TrapCounts counts;
    loadScene(0, [&] {
        Physics::setGravity({});
        // The trap covers z from 1 to 3, so a ball of radius 0.3 coming from 0 touches it at about
        // z = 0.7, well within the run.
        trap = makeTrigger("Trap", {0, 0, 2}, {2, 2, 2});
        auto& leaving = trap.add<LeavingTrap>();
        leaving.destroy = GetParam().destroy;
        leaving.counts = &counts;
        ball = createObject("Ball");
        ball.add<Rigidbody>().useGravity = false;
        ball.add<SphereCollider>().radius = 0.3f;
        ball.add<ContactLog>(journal, "ball");
    });
    ball.get<Rigidbody>()->setVelocity({0, 0, 3});
    // Fewer frames for longer ones, so each case flies for about 2 s and the ball ends near z = 6.
    // The cast drops any fraction of a frame.
    frames(static_cast<int>(2.0f / GetParam().frameTime), GetParam().frameTime);
    EXPECT_EQ(counts.enters, 1);
    // With four steps a frame, the steps left after the callback must already pass the trap by,
    // although the teardown waits for the end of the frame.
    EXPECT_EQ(counts.stays, 0);
    EXPECT_EQ(counts.exits, 0);
    // Hiding keeps the object alive; only destroying ends it.
    EXPECT_EQ(trap.alive(), !GetParam().destroy);
    // The ball still gets its exit although the trap gets none, so enter and exit stay paired for
    // the side that remains.
    EXPECT_EQ(entriesOf(journal, "ball"), (std::vector<std::string>{"enter:Trap", "exit:Trap"}));
    EXPECT_GT(ball.position().z, 5.0f) << "the ball flew on";
}

// Both ways of leaving run at both frame rates, since the leaving happens in the middle of a frame
// only when a frame has several steps.
INSTANTIATE_TEST_SUITE_P(DestroyOrHide, PhysicsLeaving,
                         ::testing::Values(LeaveCase{"DestroyedOneStepAFrame", true, 1.0f / 60},
                                           LeaveCase{"DestroyedFourStepsAFrame", true, 4.0f / 60},
                                           LeaveCase{"HiddenOneStepAFrame", false, 1.0f / 60},
                                           LeaveCase{"HiddenFourStepsAFrame", false, 4.0f / 60}),
                         CaseName());

TEST_F(PhysicsContacts, HidingAColliderInsideATriggerSendsTheExitAndShowingItEntersAgain) {
    ObjectRef zone, crate;
    loadScene(0, [&] {
        makeGround();
        zone = makeTrigger("Zone", {0, 1, 0}, {4, 2, 4});
        zone.add<ContactLog>(journal, "zone");
        crate = makeCrate("Crate", {0, 0.5f, 0});
        crate.add<ContactLog>(journal, "crate");
    });
    // Three seconds, long enough for the crate to fall asleep. It is inside the zone from the
    // start, so there is one enter.
    frames(180);
    ASSERT_EQ(countOf(journal, "zone:enter:Crate"), 1);
    ASSERT_TRUE(crate.get<Rigidbody>()->sleeping()) << "at rest for long enough to sleep";
    journal.clear();
    frames(3);
    EXPECT_EQ(countOf(journal, "zone:stay:Crate"), 3) << "a sleeping body inside still stays";
    journal.clear();
    crate.hide();
    // No frame has run since the hide, so the exit is sent from within the call. The crate logs
    // too, yet has no entry: the side that leaves is not told.
    EXPECT_EQ(journal, (std::vector<std::string>{"zone:exit:Crate"})) << "the exit goes out at the hide";
    frames(10);
    // The one entry left is the exit from above.
    EXPECT_EQ(journal.size(), 1u) << "no stays for a hidden collider";
    crate.show();
    frames(2);
    // Only enters are counted here, because stays may already have followed within the two frames.
    EXPECT_EQ(countOf(journal, "zone:enter:Crate"), 1);
    journal.clear();
    zone.hide();  // the trigger itself leaving: the crate hears of it
    EXPECT_EQ(journal, (std::vector<std::string>{"crate:exit:Zone"}));
}

TEST_F(PhysicsContacts, DestroyedObjectLeavesTheSimulationBeforeTheNextStep) {
    ObjectRef zone, crate;
    loadScene(0, [&] {
        makeGround();
        zone = makeTrigger("Zone", {0, 1, 0}, {4, 2, 4});
        zone.add<ContactLog>(journal, "zone");
        crate = makeCrate("Crate", {0, 0.5f, 0});
    });
    // Lets the zone see the crate enter first; without that there would be no exit to wait for.
    frames(5);
    journal.clear();
    crate.destroy();
    frames(1);
    // The whole journal is compared, so a stay sent before the exit would fail as well.
    EXPECT_EQ(journal, (std::vector<std::string>{"zone:exit:Crate"})) << "no stay from a destroyed collider";
    // The zone's trigger box lies in the ray's path too, so an answer of "Ground" also shows that
    // this ray passes through triggers.
    const auto hit = Physics::raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.name(), "Ground") << "the ray passes where the crate was";
}

}  // namespace
}  // namespace rh::test
