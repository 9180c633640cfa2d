/*
 * Pins down the conventions of the engine's math and transforms: which way angles turn, how a
 * rotation reads back as angles, and how world and local placement convert. The EngineMath tests
 * use plain values; the EngineTransforms tests need the fixture, because they create objects in a
 * scene.
 */
#include <gtest/gtest.h>

#include "platform/Object.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(EngineMath, EulerAnglesTurnTheWayTheGameExpects) {
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());   // heading: clockwise from above
    expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), -Vec3::up());     // pitch: nose down
    expectNear(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up());        // roll
}

TEST(EngineMath, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 190, 300}};
    for (Vec3 deg : cases) {
        // Compares rotations rather than angles, since different angle triples can describe the
        // same rotation.
        const Quat q = Quat::euler(deg);
        EXPECT_LT(angleBetween(Quat::euler(q.eulerAngles()), q), 0.01f) << deg.x << " " << deg.y << " " << deg.z;
    }
    // Angles read back as positive turns: -90 comes out as 270.
    expectNear(Quat::euler(0, -90, 0).eulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST(EngineMath, LookRotationPointsForwardAtTheTarget) {
    const Vec3 dir = Vec3{3, 4, -5}.normalized();
    expectNear(Quat::lookRotation(dir) * Vec3::forward(), dir);
    expectNear(Quat::lookRotation(Vec3::up()) * Vec3::forward(), Vec3::up());  // no NaN straight up
}

using EngineTransforms = EngineFixture;

TEST(EngineMath, DeltaAngleTurnsTheShortWayRound) {
    struct Case {
        float from, to, turn;
    };
    // From 350 to 10 the plain difference is -340, and a full turn added gives 20. From 720 to 30
    // it is -690, and two turns give 30. An exact half turn from 0 to 180 comes out positive.
    for (const Case c : {Case{0, 90, 90}, Case{90, 0, -90}, Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180},
                         Case{0, -190, 170}, Case{-170, 170, -20}, Case{720, 30, 30}, Case{45, 45, 0}})
        EXPECT_FLOAT_EQ(deltaAngle(c.from, c.to), c.turn) << c.from << " to " << c.to;
}

TEST_F(EngineTransforms, ChildFollowsItsParentsPositionRotationAndScale) {
    loadScene(0, [] {});
    ObjectRef car = createObject("car");
    car.setPosition({10, 0, 0});
    car.setRotation(Quat::euler(0, 90, 0));
    car.setLocalScale({2, 2, 2});
    ObjectRef door = car.createChild("door");
    door.setLocalPosition({0, 0, 1});
    // The parent's scale makes (0, 0, 1) into (0, 0, 2), its heading of 90 turns that to (2, 0,
    // 0), and its position adds 10 to x.
    expectNear(door.position(), {12, 0, 0});
    expectNear(door.forward(), Vec3::right());

    door.setPosition({10, 0, 4});  // world placement is turned back into local
    // The inverse path: the offset from the car is (0, 0, 4), undoing the heading gives (-4, 0,
    // 0), and dividing by the scale gives (-2, 0, 0).
    expectNear(door.localPosition(), {-2, 0, 0});

    door.setParent({});  // keeps its world placement
    expectNear(door.position(), {10, 0, 4});
    // With no parent left, the scale that came from the car has to move into the door's own.
    expectNear(door.localScale(), {2, 2, 2});
}

TEST_F(EngineTransforms, LookAtAndRotateAboutOwnAxes) {
    loadScene(0, [] {});
    ObjectRef gunman = createObject("gunman");
    gunman.setPosition({0, 0, 0});
    gunman.lookAt({5, 0, 5});
    expectNear(gunman.forward(), Vec3{1, 0, 1}.normalized());
    EXPECT_NEAR(gunman.eulerAngles().y, 45, 1e-3);

    ObjectRef spinner = createObject("spinner");
    spinner.setRotation(Quat::euler(0, 0, 90));  // rolled on its side: its own y points along world -x
    spinner.rotate({0, 90, 0});                   // a turn about its own y, not the world's
    // A turn about the world's y would have left forward pointing right instead of up.
    expectNear(spinner.forward(), Vec3::up(), 1e-3f);
}

}  // namespace
}  // namespace rh::test
