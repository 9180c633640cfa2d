// Ray casts: the nearest collider within reach, its body's object, triggers and ignored bodies.
#include <gtest/gtest.h>

#include "tests/physics/PhysicsScene.h"

namespace rh::test {
namespace {

class PhysicsRays : public EngineFixture {
protected:
    PhysicsRays() {
        loadScene(0, [this] {
            Physics::setGravity({});
            near = createObject("Near");
            near.setPosition({0, 0, 5});
            near.add<BoxCollider>();
            far = createObject("Far");
            far.setPosition({0, 0, 10});
            far.add<BoxCollider>();
            // A car: the body on the root, its collider on a child object of its own.
            car = createObject("Car");
            car.setPosition({3, 0, 10});
            car.add<Rigidbody>().useGravity = false;
            carCollider = car.createChild("Collider");
            carCollider.add<BoxCollider>().size = {2, 1, 4};
            zone = makeTrigger("Zone", {3, 0, 4}, {2, 2, 2});
        });
    }
    ObjectRef near, far, car, carCollider, zone;
};

TEST_F(PhysicsRays, NearestHitWithinReachAndNoneBeyondIt) {
    const auto hit = Physics::raycast({0, 0, 0}, {0, 0, 2}, 100);  // the direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near);
    EXPECT_EQ(hit->object, near) << "a static collider is its own object";
    EXPECT_FALSE(hit->body);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 4.4f)) << "the first face lies beyond reach";
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, -1}, 100)) << "nothing behind";
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, 100)) << "no direction, no ray";

    near.hide();
    const auto past = Physics::raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->collider, far);
    EXPECT_NEAR(past->distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsRays, HitOnABodysColliderNamesTheBodysObject) {
    const auto hit = Physics::raycast({3, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, carCollider);
    EXPECT_EQ(hit->object, car);
    ASSERT_TRUE(hit->body);
    EXPECT_EQ(hit->body.object(), car);
    EXPECT_NEAR(hit->distance, 8.0f, 1e-3f);

    RayFilter ownRays;
    ownRays.ignoreBody = car;  // a car's wheels cast rays that must not see the car itself
    EXPECT_FALSE(Physics::raycast({3, 0, 0}, {0, 0, 1}, 100, ownRays));
}

TEST_F(PhysicsRays, TriggersAreHitOnlyWhenTheSettingOrTheCastSaysSo) {
    const Vec3 from{3, 0, 0}, ahead{0, 0, 1};
    ASSERT_FALSE(Physics::raysHitTriggers());
    EXPECT_EQ(Physics::raycast(from, ahead, 100)->collider, carCollider);

    RayFilter withTriggers;
    withTriggers.triggers = RayFilter::Triggers::Hit;
    EXPECT_EQ(Physics::raycast(from, ahead, 100, withTriggers)->collider, zone);

    Physics::setRaysHitTriggers(true);
    EXPECT_EQ(Physics::raycast(from, ahead, 100)->collider, zone);
    RayFilter skip;
    skip.triggers = RayFilter::Triggers::Skip;
    EXPECT_EQ(Physics::raycast(from, ahead, 100, skip)->collider, carCollider);
}

TEST_F(PhysicsRays, CollidersCreatedOrMovedAreSeenByTheNextRay) {
    ObjectRef wall = createObject("Wall");
    wall.setPosition({0, 0, 2});
    wall.add<BoxCollider>();
    EXPECT_EQ(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100)->collider, wall) << "a new collider at once";

    wall.setPosition({0, 0, 20});  // static colliders follow their object at the next physics step
    frames(1);
    EXPECT_EQ(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100)->collider, near);
    EXPECT_EQ(Physics::raycast({0, 0, 30}, {0, 0, -1}, 100)->collider, wall);
}

}  // namespace
}  // namespace rh::test
