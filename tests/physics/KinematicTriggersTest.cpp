// Triggers and bodies that game code moves: people and traffic on kinematic bodies, volumes
// carried along the view, and bodies that sleep or are held still.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Camera.h"
#include "tests/physics/PhysicsScene.h"
#include "tests/support/CaseName.h"

namespace rh::test {
namespace {

/// A kinematic body like a city person's: the capsule sits on a child object.
ObjectRef makeWalker(const std::string& name, Vec3 at) {
    ObjectRef o = createObject(name);
    o.setTag("AIPerson");
    o.setPosition(at);
    o.add<Rigidbody>().type = BodyType::Kinematic;
    ObjectRef shape = o.createChild(name + " Shape");
    auto& capsule = shape.add<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    return o;
}

/// A volume like the crosshair's: a trigger on a child of an object without a body.
ObjectRef makeCarriedVolume(ObjectRef& carrier, Vec3 at) {
    carrier = createObject("Camera");
    carrier.setPosition(at);
    ObjectRef volume = carrier.createChild("Volume");
    auto& box = volume.add<BoxCollider>();
    box.isTrigger = true;
    box.size = {0.5f, 0.5f, 4};
    box.center = {0, 0, 2};
    return volume;
}

struct Scene {
    ObjectRef volume;   ///< the trigger that listens
    ObjectRef mover;    ///< moved by game code from x = -4 to x = +4, 3 m/s
    std::string other;  ///< the collider name the volume should hear
};

struct MoveCase {
    const char* name;
    std::function<Scene()> build;
    friend void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }
};

class PhysicsMovedByGame : public EngineFixture, public ::testing::WithParamInterface<MoveCase> {};

/// enter, then only stays, then exit: how many stays came between (-1 when out of order).
/// Only the entries about other count: a volume on a moving body also touches the ground.
long staysBetween(const std::vector<std::string>& all, const std::string& other) {
    std::vector<std::string> journal;
    for (const auto& e : all)
        if (e.size() > other.size() && e.compare(e.size() - other.size() - 1, std::string::npos, ":" + other) == 0)
            journal.push_back(e);
    if (journal.size() < 2 || journal.front() != "volume:enter:" + other || journal.back() != "volume:exit:" + other)
        return -1;
    for (std::size_t i = 1; i + 1 < journal.size(); ++i)
        if (journal[i] != "volume:stay:" + other) return -1;
    return static_cast<long>(journal.size()) - 2;
}

TEST_P(PhysicsMovedByGame, TriggerHearsEnterStaysAndExit) {
    Scene s;
    loadScene(0, [&] {
        makeGround();
        s = GetParam().build();
        s.volume.add<ContactLog>(journal, "volume");
    });
    frames(150);  // long enough for anything left alone to fall asleep or settle
    journal.clear();
    const Vec3 from = s.mover.position();
    for (int i = 0; i < 160; ++i) {
        s.mover.setPosition(from + Vec3{0.05f * float(i + 1), 0, 0});
        frames(1);
    }
    // The two meet for about 2 of the 8 metres: some 40 steps.
    const long stays = staysBetween(journal, s.other);
    EXPECT_GT(stays, 20) << ::testing::PrintToString(journal);
    EXPECT_LT(stays, 80);
}

Scene kinematicIntoStaticTrigger() {
    Scene s;
    s.volume = makeTrigger("Zone", {0, 1, 0}, {1, 2, 1});
    s.mover = makeWalker("Walker", {-4, 0, 0});
    s.other = "Walker Shape";
    return s;
}

Scene kinematicIntoKinematicTrigger() {
    Scene s;
    s.volume = makeWalker("Car", {0, 0, 0});
    s.volume.setTag("Car");
    ObjectRef zone = s.volume.createChild("Car Zone");
    auto& box = zone.add<BoxCollider>();
    box.isTrigger = true;
    box.size = {1, 2, 1};
    box.center = {0, 1, 0};
    s.volume = zone;
    s.mover = makeWalker("Walker", {-4, 0, 0});
    s.other = "Walker Shape";
    return s;
}

Scene triggerOnKinematicBodyOverKinematicBody() {
    Scene s = kinematicIntoKinematicTrigger();
    ObjectRef walker = s.mover;
    walker.setPosition({0, 0, 0});
    s.mover = s.volume.parent();
    s.mover.setPosition({-4, 0, 0});
    s.other = "Walker Shape";
    return s;
}

Scene carriedVolumeOverKinematicBody() {
    Scene s;
    makeWalker("Walker", {0, 0, 0});
    ObjectRef camera;
    s.volume = makeCarriedVolume(camera, {-4, 1.2f, -1});
    s.mover = camera;
    s.other = "Walker Shape";
    return s;
}

Scene carriedVolumeOverSleepingBody() {
    Scene s;
    makeCrate("Crate", {0, 0.5f, 0});  // lands and sleeps before the volume comes
    ObjectRef camera;
    s.volume = makeCarriedVolume(camera, {-4, 0.5f, -1});
    s.mover = camera;
    s.other = "Crate";
    return s;
}

Scene carriedVolumeOverFrozenBody() {
    Scene s;
    ObjectRef crate = makeCrate("Crate", {0, 3, 0});
    crate.get<Rigidbody>()->setFrozen(true);  // held in the air
    ObjectRef camera;
    s.volume = makeCarriedVolume(camera, {-4, 3, -1});
    s.mover = camera;
    s.other = "Crate";
    return s;
}

Scene staticTriggerOverSleepingBody() {
    Scene s;
    makeCrate("Crate", {0, 0.5f, 0});
    s.volume = makeTrigger("Zone", {-4, 0.5f, 0}, {1, 1, 1});
    s.mover = s.volume;  // a trigger without a body moved by game code
    s.other = "Crate";
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Moved, PhysicsMovedByGame,
    ::testing::Values(MoveCase{"KinematicBodyIntoStaticTrigger", kinematicIntoStaticTrigger},
                      MoveCase{"KinematicBodyIntoTriggerOnKinematicBody", kinematicIntoKinematicTrigger},
                      MoveCase{"TriggerOnKinematicBodyOverKinematicBody", triggerOnKinematicBodyOverKinematicBody},
                      MoveCase{"CarriedVolumeOverKinematicBody", carriedVolumeOverKinematicBody},
                      MoveCase{"CarriedVolumeOverSleepingBody", carriedVolumeOverSleepingBody},
                      MoveCase{"CarriedVolumeOverFrozenBody", carriedVolumeOverFrozenBody},
                      MoveCase{"MovedTriggerOverSleepingBody", staticTriggerOverSleepingBody}),
    CaseName());

using PhysicsStillTriggers = EngineFixture;

TEST_F(PhysicsStillTriggers, KinematicBodyStandingInsideAStillTriggerStaysAndWorldGeometryIsNotHeard) {
    ObjectRef volume, camera;
    loadScene(0, [&] {
        makeGround();
        ObjectRef wall = createObject("Wall");
        wall.setPosition({3, 1, 0});
        wall.add<BoxCollider>().size = {1, 2, 1};
        makeWalker("Walker", {0, 0, 0});
        volume = makeTrigger("Zone", {0, 1, 0}, {1, 2, 1});
        volume.add<ContactLog>(journal, "zone");
        ObjectRef carried = makeCarriedVolume(camera, {3, 1, -1});  // through the wall and the ground
        carried.add<ContactLog>(journal, "carried");
    });
    frames(300);  // well past the time things fall asleep
    EXPECT_EQ(countOf(journal, "zone:enter:Walker Shape"), 1);
    EXPECT_GT(countOf(journal, "zone:stay:Walker Shape"), 290) << "a person standing still stays inside";
    for (const auto& e : journal) EXPECT_EQ(e.rfind("carried:", 0), std::string::npos) << e;
    for (const auto& e : journal) EXPECT_EQ(e.find("Ground"), std::string::npos) << e;
}

/// A walker standing with its centre at x beside a zone whose east face is at x = 5: does the
/// zone hear it? The capsule's surface lies 0.3 m out from its centre.
struct Beside {
    const char* name;
    float x;
    bool heard;
    friend void PrintTo(const Beside& c, std::ostream* out) { *out << c.name; }
};

class PhysicsZoneEdge : public EngineFixture, public ::testing::WithParamInterface<Beside> {};

TEST_P(PhysicsZoneEdge, ZoneHearsAWalkerExactlyWhileTheirSurfacesOverlap) {
    loadScene(0, [&] {
        makeGround();
        makeTrigger("Zone", {0, 2, 0}, {10, 4, 10}).add<ContactLog>(journal, "zone");
        makeWalker("Walker", {GetParam().x, 0, 0.5f});
    });
    frames(30);
    EXPECT_EQ(countOf(journal, "zone:enter:Walker Shape"), GetParam().heard ? 1 : 0) << ::testing::PrintToString(journal);
    EXPECT_EQ(countOf(journal, "zone:exit:Walker Shape"), 0);
    if (GetParam().heard) {
        EXPECT_GE(countOf(journal, "zone:stay:Walker Shape"), 28);
    }
}

INSTANTIATE_TEST_SUITE_P(Edge, PhysicsZoneEdge,
                         ::testing::Values(Beside{"DeepInside", 0.0f, true}, Beside{"WhollyInsideByTheFace", 4.5f, true},
                                           Beside{"CentreOutsideSurfaceIn", 5.27f, true},
                                           Beside{"SurfaceJustOutside", 5.33f, false}, Beside{"WellOutside", 6.0f, false}),
                         CaseName());

// A zone turned half a right angle: inside along its own faces, not the world's axes.
TEST_F(PhysicsStillTriggers, TurnedZoneHearsWalkersByItsOwnFaces) {
    loadScene(0, [&] {
        makeGround();
        ObjectRef zone = makeTrigger("Zone", {0, 2, 0}, {10, 4, 10});
        zone.setRotation(Quat::euler(0, 45, 0));
        zone.add<ContactLog>(journal, "zone");
        makeWalker("Toward A Corner", {6.5f, 0, 0});  // inside, past where a face would be unturned
        makeWalker("Past A Face", {4.0f, 0, 4.0f});     // inside the unturned box, outside this one
        // The corner lies 7.07 m out: the first touches it, the second stands 8 cm off it. Both
        // lie within the zone's bounds, which is all the broadphase goes by.
        makeWalker("On The Corner", {7.3f, 0, 0});
        makeWalker("Off The Corner", {7.45f, 0, 0});
    });
    frames(5);
    EXPECT_GE(countOf(journal, "zone:stay:Toward A Corner Shape"), 4) << ::testing::PrintToString(journal);
    EXPECT_EQ(countOf(journal, "zone:stay:Past A Face Shape"), 0);
    EXPECT_GE(countOf(journal, "zone:stay:On The Corner Shape"), 4);
    EXPECT_EQ(countOf(journal, "zone:stay:Off The Corner Shape"), 0);
}

using PhysicsFarFromTheCamera = EngineFixture;

// Far from the camera a person's body follows its figure in turns, the further the fewer: it
// must still be where its figure walks, move at its figure's speed, and meet triggers and rays.
TEST_F(PhysicsFarFromTheCamera, WalkerOutOfTheCamerasReachIsStillHitHeardAndMovesAtItsOwnSpeed) {
    struct Case {
        float from;  ///< where the walk starts, metres from the camera
        float lag;   ///< how far a shot may find the body behind the figure, its turns apart
    };
    for (const Case c : {Case{30, 0.1f}, Case{75, 0.2f}}) {
        SCOPED_TRACE(c.from);
        journal.clear();
        ObjectRef walker;
        loadScene(0, [&] {
            makeGround();
            createObject("Camera").add<Camera>();
            walker = makeWalker("Walker", {c.from, 0, 0});
            makeTrigger("Far Zone", {c.from + 20, 1, 0}, {2, 2, 2}).add<ContactLog>(journal, "zone");
        });
        const Rigidbody& body = *walker.get<Rigidbody>();
        constexpr float kPace = 1.5f;  // metres a second, out through the zone
        float fastest = 0;
        for (int i = 0; i < 1000; ++i) {
            walker.setPosition({c.from + kPace * float(i + 1) / 60.0f, 0, 0});
            frames(1);
            fastest = std::max(fastest, body.velocity().length());
            ASSERT_FALSE(body.sleeping()) << "frame " << i;
        }
        EXPECT_LT(fastest, kPace * 1.1f) << "no step takes the speed of several";
        EXPECT_NEAR(body.velocity().x, kPace, 0.1f);
        EXPECT_EQ(countOf(journal, "zone:enter:Walker Shape"), 1) << ::testing::PrintToString(journal);
        EXPECT_EQ(countOf(journal, "zone:exit:Walker Shape"), 1);
        // A shot across its path meets the body where the figure is, give or take the steps between.
        const Vec3 at = walker.position();
        const auto hit = Physics::raycast(at + Vec3{0, 1, -5}, {0, 0, 1}, 10);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider.name(), "Walker Shape");
        const float off = std::sqrt(0.3f * 0.3f - c.lag * c.lag);  // the capsule's side that far back
        EXPECT_LT(hit->distance, 5 - off + 0.01f);
        EXPECT_GT(hit->distance, 5 - 0.3f - 0.01f);
    }
}

// Between its turns a far body is left alone, settings and all; a change waits for its turn, and
// a camera that comes near has it follow again at once.
TEST_F(PhysicsFarFromTheCamera, FarBodyTakesNewSettingsOnItsTurnAndFollowsAtOnceWhenTheCameraComes) {
    ObjectRef camera, faller, walker;
    loadScene(0, [&] {
        makeGround();
        camera = createObject("Camera");
        camera.add<Camera>();
        faller = makeWalker("Faller", {60, 3, 0});
        walker = makeWalker("Walker", {-60, 0, 0});
    });
    frames(10);
    faller.get<Rigidbody>()->type = BodyType::Dynamic;  // knocked loose, as a hit car is
    frames(30);
    EXPECT_LT(faller.position().y, 2.0f) << "it falls within its first turns";

    camera.setPosition({-60, 0, 6});
    walker.setPosition({-59, 0, 0});
    frames(1);
    const auto hit = Physics::raycast({-59, 1, -5}, {0, 0, 1}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider.name(), "Walker Shape");
    EXPECT_NEAR(hit->distance, 5 - 0.3f, 0.01f) << "followed on the very next step";
}

}  // namespace
}  // namespace rh::test
