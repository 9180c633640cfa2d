// Bodies: velocity, mass, freezing, kinematic bodies, forces at a point, and the world kept in
// step with templates, hiding, destroying and scene loads.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/physics/PhysicsWorld.h"
#include "platform/Template.h"
#include "tests/physics/PhysicsScene.h"

namespace rh::test {
namespace {

using PhysicsBodies = EngineFixture;

/// A bullet like the on-foot player's: a small fast body that removes itself.
TemplateRef bulletTemplate() {
    // The setup runs on the template's root, so each instance gets the same parts. Gravity is off
    // so that a shot flies level: the first test below expects y to stay at 1 for half a second of
    // flight.
    return makeTemplate("Bullet", [](ObjectRef root) {
        root.setTag("Gun");
        auto& body = root.add<Rigidbody>();
        body.useGravity = false;
        body.mass = 0.05f;
        body.continuousCollision = true;
        root.add<SphereCollider>().radius = 0.05f;
    });
}

TEST_F(PhysicsBodies, CreatedBulletTakesItsVelocityAtOnceAndKeepsIt) {
    loadScene(0, [] {});
    // A yaw of 90 degrees turns forward from +z to +x. So 50 along forward must read back as x =
    // 50, and 30 frames at 1/60 s carry the bullet 25 m along x.
    ObjectRef bullet = instantiate(bulletTemplate(), {0, 1, 0}, Quat::euler(0, 90, 0));
    Rigidbody* body = bullet.get<Rigidbody>();
    body->setVelocity(bullet.forward() * 50.0f);
    EXPECT_NEAR(body->velocity().x, 50.0f, 1e-3f) << "readable before the first step";
    frames(30);  // half a second
    EXPECT_NEAR(bullet.position().x, 25.0f, 0.01f);
    EXPECT_NEAR(bullet.position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(body->velocity().x, 50.0f, 1e-3f);
}

TEST_F(PhysicsBodies, ContinuousCollisionStopsAFastBulletAtAThinWall) {
    ObjectRef wall;
    loadScene(0, [&] {
        wall = createObject("Wall");
        wall.setPosition({10, 1, 0});
        wall.add<BoxCollider>().size = {0.1f, 4, 4};
        wall.add<ContactLog>(journal, "wall");
    });
    ObjectRef bullet = instantiate(bulletTemplate(), {0, 1, 0}, Quat::euler(0, 90, 0));
    bullet.get<Rigidbody>()->setVelocity({200, 0, 0});  // 3.3 m per step against a 0.1 m wall
    frames(30);
    EXPECT_EQ(countOf(journal, "wall:hit:Bullet"), 1);
    // The wall's near face is at x = 9.95. Whether the bullet rests there or bounces back, its x
    // stays below 10, so only getting through the wall fails this.
    EXPECT_LT(bullet.position().x, 10.0f);
}

TEST_F(PhysicsBodies, FreezingAllMotionHoldsTheBodyAndFreeingLetsItFall) {
    ObjectRef crate;
    loadScene(0, [&] { crate = makeCrate("Gunman", {0, 10, 0}); });
    frames(20);
    Rigidbody* body = crate.get<Rigidbody>();
    // The crate must already be falling, or the zero velocity checked below would prove nothing
    // about freezing.
    ASSERT_LT(body->velocity().y, -1.0f);
    body->setFrozen(true);
    EXPECT_TRUE(body->frozen());
    // Taken after the freeze with no frame between, and compared exactly: a frozen body may not
    // drift by even a rounding error.
    const Vec3 held = crate.position();
    frames(30);
    EXPECT_EQ(crate.position(), held);
    EXPECT_EQ(body->velocity(), Vec3{}) << "a frozen body stops at once";
    body->setFrozen(false);
    frames(10);
    // The fall starts again from rest, because freezing cleared the old speed. Ten frames are only
    // a sixth of a second, hence the small margin of 0.1 m.
    EXPECT_LT(crate.position().y, held.y - 0.1f);
}

TEST_F(PhysicsBodies, MassDecidesWhatAnImpulseDoesAtOnce) {
    ObjectRef light, heavy;
    loadScene(0, [&] {
        Physics::setGravity({});
        light = makeCrate("Light", {0, 0, 0});
        heavy = makeCrate("Heavy", {5, 0, 0});
    });
    // One step passes while both crates still have their first mass. The impulse must then use the
    // 250 set below without another step in between.
    frames(1);
    heavy.get<Rigidbody>()->mass = 250;  // the gunman while the player is on foot
    light.get<Rigidbody>()->addForce({0, 0, 10}, ForceMode::Impulse);
    heavy.get<Rigidbody>()->addForce({0, 0, 10}, ForceMode::Impulse);
    EXPECT_NEAR(light.get<Rigidbody>()->velocity().z, 10.0f, 1e-3f);
    // An impulse is divided by the mass: 10 / 250 = 0.04, against 10 / 1 = 10 for the light crate.
    EXPECT_NEAR(heavy.get<Rigidbody>()->velocity().z, 0.04f, 1e-4f);
    heavy.get<Rigidbody>()->addForce({0, 0, 1}, ForceMode::VelocityChange);
    EXPECT_NEAR(heavy.get<Rigidbody>()->velocity().z, 1.04f, 1e-3f) << "a velocity change ignores the mass";
}

TEST_F(PhysicsBodies, ForceAtAPointTurnsTheBodyAndPointVelocityFollows) {
    ObjectRef car;
    loadScene(0, [&] {
        Physics::setGravity({});
        car = makeCrate("Car", {0, 0, 0}, {2, 1, 4}, 1200);
    });
    // The impulse gives 6000 / 1200 = 5 m/s forward. Its arm of (1, 0, 2) from the centre gives a
    // turning impulse of -1 * 6000 about y, and a negative yaw turns left. No frame is run, so all
    // the values below must be up to date right after the push.
    Rigidbody* body = car.get<Rigidbody>();
    // A push forward at the right front wheel: forward motion and a turn to the left.
    body->addForceAtPosition({0, 0, 6000}, {1, 0, 2}, ForceMode::Impulse);
    EXPECT_NEAR(body->velocity().z, 5.0f, 1e-3f);
    EXPECT_LT(body->angularVelocity().y, -0.1f);
    const Vec3 atCentre = body->pointVelocity(body->worldCenterOfMass());
    EXPECT_NEAR(distance(atCentre, body->velocity()), 0.0f, 1e-4f);
    EXPECT_GT(body->pointVelocity({1, 0, 0}).z, body->pointVelocity({-1, 0, 0}).z) << "the right side goes faster";
    // For a 2 x 1 x 4 box the y value grows with 2² + 4² = 20 and the x value with 1² + 4² = 17,
    // so y must be the larger.
    const Vec3 inertia = body->inertiaTensor();
    EXPECT_GT(inertia.y, inertia.x) << "a long flat box turns hardest about its up axis";
}

TEST_F(PhysicsBodies, KinematicBodyFollowsItsObjectAndPushesDynamicBodies) {
    ObjectRef pusher, crate;
    loadScene(0, [&] {
        makeGround();
        pusher = createObject("Plow");
        // At this height the 1 m box clears the ground by 0.1 m, so the plow meets nothing but the
        // crate.
        pusher.setPosition({-3, 0.6f, 0});
        pusher.add<Rigidbody>().type = BodyType::Kinematic;
        pusher.add<BoxCollider>().size = {1, 1, 3};
        crate = makeCrate("Crate", {0, 0.5f, 0});
    });
    // The plow's front starts at x = -2.5 and the crate's near side at -0.5, so about 40 frames
    // close the gap and the other 50 push. The plow ends at -3 + 90 * 0.05 = 1.5.
    for (int i = 0; i < 90; ++i) {
        pusher.setPosition(pusher.position() + Vec3{0.05f, 0, 0});  // 3 m/s
        frames(1);
    }
    EXPECT_NEAR(pusher.position().x, 1.5f, 1e-4f) << "nothing moves a kinematic body but its object";
    EXPECT_GT(crate.position().x, 1.5f) << "the crate was pushed ahead";
    EXPECT_GT(pusher.get<Rigidbody>()->velocity().x, 2.0f) << "its velocity comes from how its object moved";
}

// The root has the body but no collider of its own. The child boxes cover z from 1 to 2 and from
// -2 to -1, which leaves a 2 m gap under the root.
TEST_F(PhysicsBodies, SeveralCollidersOnChildObjectsMakeOneBody) {
    ObjectRef car;
    loadScene(0, [&] {
        makeGround();
        car = createObject("Car");
        car.setPosition({0, 2, 0});
        car.add<Rigidbody>().mass = 1000;
        ObjectRef front = car.createChild("Front");
        front.setLocalPosition({0, 0, 1.5f});
        front.add<BoxCollider>().size = {2, 1, 1};
        ObjectRef back = car.createChild("Back");
        back.setLocalPosition({0, 0, -1.5f});
        back.add<BoxCollider>().size = {2, 1, 1};
        car.add<ContactLog>(journal, "car");
    });
    // Read before any frame. Two equal boxes at 1.5 and -1.5 balance at 0; if just one counted,
    // the centre would be at that box.
    EXPECT_NEAR(car.get<Rigidbody>()->worldCenterOfMass().z, 0.0f, 1e-4f) << "centre between the two boxes";
    frames(120);
    // Resting on both boxes: level, and each box reported its own landing to the body's object.
    EXPECT_NEAR(car.position().y, 0.5f, 0.05f);
    EXPECT_LT(angleBetween(car.rotation(), Quat::identity()), 1.0f);
    EXPECT_EQ(countOf(journal, "car:hit:Ground"), 2);
    EXPECT_EQ(Physics::raycast({0, 5, 1.5f}, {0, -1, 0}, 10)->collider.name(), "Front");
    EXPECT_EQ(Physics::raycast({0, 5, 0}, {0, -1, 0}, 10)->collider.name(), "Ground") << "the gap between them";
}

TEST_F(PhysicsBodies, MovingABodysObjectTeleportsItAndKeepsItsVelocity) {
    ObjectRef ball;
    loadScene(0, [&] {
        Physics::setGravity({});
        ball = makeCrate("Ball", {0, 0, 0});
    });
    ball.get<Rigidbody>()->setVelocity({1, 0, 0});
    frames(10);
    // This replaces the sixth of a metre travelled so far. 60 more frames at the kept 1 m/s then
    // end at 101, while a velocity worked out from the 100 m jump would end far away.
    ball.setPosition({100, 0, 0});
    frames(60);
    EXPECT_NEAR(ball.position().x, 101.0f, 1e-3f);
}

TEST_F(PhysicsBodies, TemplatesHidingDestroyingAndSceneLoadsKeepTheWorldInStep) {
    loadScene(0, [] { makeGround(); });
    // Fetched once and still used after the scene load at the end, so the test relies on the world
    // object outliving a load.
    PhysicsWorld& physics = *PhysicsWorld::current();
    const TemplateRef bullet = bulletTemplate();
    // Each pickup is one body with two colliders, the trigger box on its child and the sphere on
    // its root, so the collider counts below differ from the body counts.
    const TemplateRef pickup = makeTemplate("Pickup", [](ObjectRef root) {
        root.add<Rigidbody>().type = BodyType::Kinematic;
        ObjectRef volume = root.createChild("Volume");
        auto& box = volume.add<BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 2, 2};
        root.add<SphereCollider>();
    });
    std::vector<ObjectRef> made;
    for (int i = 0; i < 40; ++i) {
        made.push_back(instantiate(i % 2 ? bullet : pickup, {float(i), 3, 0}, {}));
        made.back().get<Rigidbody>()->setVelocity({0, 0, 1});
    }
    frames(2);
    EXPECT_EQ(physics.stats().bodies, 40);
    // The ground is 1 collider without a body, the 20 bullets have one each and the 20 pickups two
    // each.
    EXPECT_EQ(physics.stats().colliders, 1 + 20 + 40);
    for (int i = 0; i < 40; i += 4) made[std::size_t(i)].destroy();  // pickups
    for (int i = 1; i < 40; i += 4) made[std::size_t(i)].hide();     // bullets
    frames(2);
    // Ten pickups are destroyed and ten bullets hidden. That takes away 20 bodies and 10 * 2 + 10
    // = 30 colliders, from 61 to 31: a hidden object counts as little as a destroyed one.
    EXPECT_EQ(physics.stats().bodies, 20);
    EXPECT_EQ(physics.stats().colliders, 1 + 10 + 20);
    for (int i = 1; i < 40; i += 4) made[std::size_t(i)].show();
    frames(1);
    EXPECT_EQ(physics.stats().bodies, 30);
    // The bullets drift along z, so the ray takes its z from where the bullet is now.
    EXPECT_TRUE(Physics::raycast({1, 10, made[1].position().z}, {0, -1, 0}, 20)->collider == made[1])
        << "a shown-again bullet is hit by rays";

    ObjectRef kept = instantiate(bullet, {0, 5, 0}, {});
    kept.setPersistent();
    // Loading scene 0 runs its setup again, which makes a new ground and nothing else.
    ASSERT_TRUE(engine->loadNow(0));
    frames(1);
    EXPECT_EQ(physics.stats().bodies, 1) << "only the persistent bullet outlives the load";
    EXPECT_EQ(physics.stats().colliders, 2) << "its collider and the new scene's ground";
}

/// Where every crate of a tumbling pile ends up, bit for bit, in a fresh engine or (fresh
/// false) by loading the scene again in the same one.
std::vector<float> pileAfterTwoSeconds(std::unique_ptr<Engine>& engine, HeadlessBackend& backend, bool fresh = true) {
    // The old engine is destroyed before the new one is built, so the two never exist together.
    // Seed and backend are the same each time, which leaves the runs no reason to differ.
    if (fresh) {
        engine.reset();
        EngineOptions options;
        options.seed = 7;
        options.backend = &backend;
        engine = std::make_unique<Engine>(std::move(options));
    }
    std::vector<ObjectRef> crates;
    // The setup fills this call's own crates vector by reference, so it must not run after this
    // function has returned. Each call therefore registers its setup again before it loads.
    engine->registerScene(0, "pile", [&] {
        makeGround();
        for (int i = 0; i < 20; ++i) {
            // The offsets repeat every 3 crates in x and every 2 in z, so the crates land off
            // centre and, with their different turns, tumble over each other. Small differences
            // between runs would grow in such a pile.
            ObjectRef c = makeCrate("Crate", {float(i % 3) * 0.4f, 1.0f + float(i) * 1.1f, float(i % 2) * 0.3f});
            c.setRotation(Quat::euler(float(i) * 17.0f, float(i) * 29.0f, 0));
            crates.push_back(c);
        }
    });
    engine->loadNow(0);
    for (int i = 0; i < 120; ++i) engine->step(1.0f / 60.0f);
    std::vector<float> out;
    for (ObjectRef c : crates) {
        const Vec3 p = c.position();
        const Quat q = c.rotation();
        // Seven floats a crate, in the order of creation, make 140 in all.
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST_F(PhysicsBodies, TheSameInputsGiveTheSameRun) {
    const std::vector<float> first = pileAfterTwoSeconds(engine, backend);
    const std::vector<float> second = pileAfterTwoSeconds(engine, backend);
    // Must stop the test on failure, because memcmp below reads as many bytes from the second run
    // as the first one has.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    EXPECT_LT(first[1], 19.0f) << "the pile did move";
    // Runs in the engine the second run left behind, so anything a scene load failed to reset
    // would show up as a difference.
    const std::vector<float> reloaded = pileAfterTwoSeconds(engine, backend, false);
    EXPECT_EQ(std::memcmp(first.data(), reloaded.data(), first.size() * sizeof(float)), 0)
        << "loading the scene again runs as the first load did";
}

}  // namespace
}  // namespace rh::test
