#include <gtest/gtest.h>

#include "engine/net/StateBuffer.h"

namespace rh {
namespace {

StateSample at(double time, float x, float vx = 0) {
    return {time, {x, 0, 0}, Quat::identity(), {vx, 0, 0}};
}

TEST(StateBuffer, ARemoteObjectIsDrawnAHundredMillisecondsBehindItsOwner) {
    StateBuffer b;
    EXPECT_FALSE(b.at(0));
    // The owner's clock runs 5 s behind ours; each state takes no time to arrive.
    b.push(at(0.00, 0), 5.00);
    b.push(at(0.05, 5), 5.05);
    b.push(at(0.10, 10), 5.10);
    struct Case {
        double local;
        float x;
    };
    for (const Case c : {Case{5.10, 0}, Case{5.125, 2.5f}, Case{5.15, 5}, Case{5.20, 10}}) {
        const auto s = b.at(c.local);
        ASSERT_TRUE(s);
        EXPECT_NEAR(s->position.x, c.x, 0.1f) << "at " << c.local;  // the clock estimate settles by half a ms a state
    }
}

TEST(StateBuffer, PastTheNewestStateItCarriesOnBrieflyThenHolds) {
    StateBuffer b;
    b.push(at(0.0, 0, 10), 0.0);
    b.push(at(0.1, 1, 10), 0.1);
    EXPECT_NEAR(b.at(0.3)->position.x, 2.0f, 0.05f);     // 0.1 s past the newest, at 10 m/s
    EXPECT_NEAR(b.at(5.0)->position.x, 3.5f, 0.05f);     // never more than 0.25 s ahead
    EXPECT_FLOAT_EQ(b.at(5.0, true)->position.x, 1.0f);  // frozen: the newest state as it is
}

TEST(StateBuffer, LateAndRepeatedStatesAreIgnored) {
    StateBuffer b;
    b.push(at(0.0, 0), 0.0);
    b.push(at(0.2, 20), 0.2);
    b.push(at(0.1, 999), 0.25);  // overtaken on the way
    b.push(at(0.2, 999), 0.26);
    EXPECT_NEAR(b.at(0.2)->position.x, 10.0f, 0.5f);
}

TEST(StateBuffer, RotationsBlendTheShortWayRound) {
    StateBuffer b;
    const Quat a = Quat::euler(0, 10, 0);
    const Quat c = Quat::euler(0, 30, 0);
    b.push({0.0, {}, a, {}}, 0.0);
    b.push({0.1, {}, Quat{-c.x, -c.y, -c.z, -c.w}, {}}, 0.1);  // the same rotation, written the other way
    EXPECT_NEAR(angleBetween(b.at(0.15)->rotation, Quat::euler(0, 20, 0)), 0.0f, 0.5f);
}

}  // namespace
}  // namespace rh
