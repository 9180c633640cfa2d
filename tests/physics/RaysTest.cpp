// Ray casts: the nearest collider within reach, its body's object, triggers and ignored bodies.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Meshes.h"
#include "tests/physics/PhysicsScene.h"

namespace rh::test {
namespace {

// Casts rays along two lines of a scene without gravity and checks which collider, object and
// distance come back. On x = 0 stand two static boxes, one behind the other; on x = 3 a trigger
// zone stands in front of a car whose collider is on a child object. The lines are far enough
// apart that a ray down one never touches the other's colliders. Expected distances follow from
// each collider's centre less half its depth, so moving or resizing anything here changes the
// numbers in the tests.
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
    // The length of 2 must not scale the result: the near face is at 5 - 0.5 = 4.5, and the
    // distance is in metres, not in multiples of the direction.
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

    // A hidden object drops out of the very next cast, with no step between, so the ray goes on to
    // the far box's face at 10 - 0.5 = 9.5.
    near.hide();
    const auto past = Physics::raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->collider, far);
    EXPECT_NEAR(past->distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsRays, HitOnABodysColliderNamesTheBodysObject) {
    // The zone spans z = 3 to 5 on this line but is passed over, as triggers are by default. The
    // car's collider is 4 deep, so its face is at 10 - 2 = 8.
    const auto hit = Physics::raycast({3, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, carCollider);
    EXPECT_EQ(hit->object, car);
    ASSERT_TRUE(hit->body);
    EXPECT_EQ(hit->body.object(), car);
    EXPECT_NEAR(hit->distance, 8.0f, 1e-3f);

    // The filter names the body's object, yet the collider on its child is skipped too. Only the
    // trigger is left on the line, so the cast finds nothing.
    RayFilter ownRays;
    ownRays.ignoreBody = car;  // a car's wheels cast rays that must not see the car itself
    EXPECT_FALSE(Physics::raycast({3, 0, 0}, {0, 0, 1}, 100, ownRays));
}

TEST_F(PhysicsRays, TriggersAreHitOnlyWhenTheSettingOrTheCastSaysSo) {
    const Vec3 from{3, 0, 0}, ahead{0, 0, 1};
    // The casts below rely on the setting starting off; the first one takes its answer from it.
    ASSERT_FALSE(Physics::raysHitTriggers());
    EXPECT_EQ(Physics::raycast(from, ahead, 100)->collider, carCollider);

    // The filter is tried against the opposite setting each time, Hit while it is off and Skip
    // while it is on, to show that the cast's own choice wins.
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
    // Cast from behind, the ray meets the wall at z = 20.5 before the far box, which proves that
    // the wall arrived and did not merely leave its old place.
    EXPECT_EQ(Physics::raycast({0, 0, 30}, {0, 0, -1}, 100)->collider, wall);
}

// Stands the shapes in a row on an engine of its own, steps once, then drops a ray on each from y
// = 10. The height of the top is 10 less the distance hit.
TEST(PhysicsShapes, EveryShapeIsHitWhereItsScaledAndOffsetSurfaceIs) {
    struct Shape {
        const char* name;
        std::function<void(ObjectRef)> add;
        float top;  // world height of the shape's top, standing at y = 0
    };
    const std::vector<Shape> shapes = {
        {"box scaled up twice", [](ObjectRef o) { o.add<BoxCollider>().size = {2, 1, 2}; o.setLocalScale({1, 2, 1}); }, 1.0f},
        {"sphere raised by its centre", [](ObjectRef o) {
             auto& s = o.add<SphereCollider>();
             s.radius = 0.5f;
             // Centre 1 plus radius 0.5 puts the top at 1.5.
             s.center = {0, 1, 0};
         }, 1.5f},
        {"capsule", [](ObjectRef o) {
             auto& c = o.add<CapsuleCollider>();
             c.radius = 0.5f;
             // The height includes the rounded ends: half of 3 is 1.5, where ends added on top
             // would give 2.
             c.height = 3.0f;
         }, 1.5f},
        {"cylinder lying down", [](ObjectRef o) {
             auto& c = o.add<CylinderCollider>();
             c.radius = 0.5f;
             c.height = 2.0f;
             // Turned about z, the cylinder's axis lies along x, so the top is one radius up, 0.5,
             // and not half the height, 1.
             o.setRotation(Quat::euler(0, 0, 90));
         }, 0.5f},
        {"static mesh scaled up twice", [](ObjectRef o) {
             o.add<MeshCollider>().mesh = Meshes::box();
             o.setLocalScale({2, 2, 2});
         }, 1.0f},
        {"mesh on a dynamic body", [](ObjectRef o) {
             // With gravity on, the step before the casts would already pull this body down.
             o.add<Rigidbody>().useGravity = false;
             o.add<MeshCollider>().mesh = Meshes::box();
         }, 0.5f},
    };
    // Declared before the engine, which gets only a pointer to it, so that it is destroyed after
    // the engine.
    HeadlessBackend backend;
    EngineOptions options;
    options.backend = &backend;
    Engine engine(std::move(options));
    engine.registerScene(0, "shapes", [&] {
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            ObjectRef o = createObject(shapes[i].name);
            // The widest shapes measure 2 across, so at 5 apart each ray can meet only its own.
            o.setPosition({float(i) * 5.0f, 0, 0});
            shapes[i].add(o);
        }
    });
    ASSERT_TRUE(engine.loadNow(0));
    engine.step(1.0f / 60.0f);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const auto hit = Physics::raycast({float(i) * 5.0f, 10, 0}, {0, -1, 0}, 20);
        ASSERT_TRUE(hit) << shapes[i].name;
        EXPECT_EQ(hit->collider.name(), shapes[i].name);
        // Bullet keeps a collision margin of a few centimetres around hulls.
        EXPECT_NEAR(10.0f - hit->distance, shapes[i].top, 0.05f) << shapes[i].name;
        EXPECT_GT(hit->normal.y, 0.99f) << shapes[i].name;
    }
}

}  // namespace
}  // namespace rh::test
