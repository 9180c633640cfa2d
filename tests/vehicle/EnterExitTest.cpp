// Getting in and out: control, camera and the character handed over, door sounds and the
// start vehicle through the hooks, and the on-foot character walking.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Sound.h"
#include "platform/Time.h"
#include "tests/vehicle/VehicleScene.h"

namespace rh::test {
namespace {

/// A driving scene in small: a car, its vehicle camera, the on-foot person with an orbit
/// camera, and the two door sounds.
struct Rig {
    VehicleController* car = nullptr;
    EnterExitVehicle* door = nullptr;
    EnterExitPlayer* player = nullptr;
    OnFootCharacter* walker = nullptr;
    ObjectRef person, chaseCamera, orbitCamera;
    Sound* enter = nullptr;
    Sound* exit = nullptr;
};

Sound& makeSound(std::string name) {
    auto& s = createObject(name).add<Sound>();
    s.clip = std::make_shared<SoundClip>(SoundClip{std::move(name), 0.4f, 44100, {}});
    return s;
}

void build(Rig& rig, Vec3 personAt, bool startSeated = false) {
    makeFlatGround(200);
    rig.car = &makeTestCar("Car", {0, 0, 0});
    rig.door = &rig.car->object().add<EnterExitVehicle>();
    rig.chaseCamera = createObject("Main Camera");
    rig.chaseCamera.add<Camera>();
    PlayerVehicle::setCamera(rig.chaseCamera.add<ChaseCamera>());
    rig.orbitCamera = createObject("On Foot Camera");
    rig.orbitCamera.add<Camera>();
    rig.person = createObject("Person");
    rig.person.setPosition(personAt);
    rig.walker = &rig.person.add<OnFootCharacter>();
    rig.walker->camera = rig.orbitCamera;
    rig.player = &rig.person.add<EnterExitPlayer>();
    rig.player->startInVehicle = startSeated;
    rig.enter = &makeSound("Door In");
    rig.exit = &makeSound("Door Out");
}

class EnterExitTest : public VehicleFixture {
protected:
    void wireDoorSounds(bool on) {
        EnterExit::hooks().useDoorSounds = [on] { return on; };
        EnterExit::hooks().enterSound = [this] { return SoundRef(rig.enter); };
        EnterExit::hooks().exitSound = [this] { return SoundRef(rig.exit); };
    }
    Rig rig;
};

TEST_F(EnterExitTest, GettingInAndOutHandsControlAndCameraOver) {
    loadScene(0, [&] { build(rig, {-2.5f, 0, 0.5f}); });
    wireDoorSounds(true);
    seconds(0.5f);
    ASSERT_FALSE(rig.player->driving());
    EXPECT_EQ(PlayerVehicle::controlled(), nullptr);

    // In: the person goes, the car drives by the player's input, the vehicle camera takes over.
    EXPECT_EQ(rig.player->tryGetIn(), "");
    EXPECT_TRUE(rig.player->driving());
    EXPECT_EQ(rig.player->vehicle(), rig.door);
    EXPECT_FALSE(rig.person.shown());
    EXPECT_EQ(PlayerVehicle::current(), rig.car);
    EXPECT_EQ(PlayerVehicle::controlled(), rig.car);
    EXPECT_TRUE(rig.chaseCamera.shown());
    EXPECT_FALSE(rig.orbitCamera.shown());
    EXPECT_TRUE(rig.chaseCamera.get<ChaseCamera>()->target == rig.car->object());
    EXPECT_EQ(rig.enter->timesStarted(), 1u);
    EXPECT_EQ(rig.exit->timesStarted(), 0u);
    Input::setAxis(Input::kVertical, 1);
    seconds(2);
    EXPECT_GT(rig.car->speedKmh(), 10.0f);
    EXPECT_GT(rig.car->object().position().z, 3.0f);
    Input::setAxis(Input::kVertical, -1);  // brake to a stop before getting out
    ASSERT_TRUE(within(5, [&] { return rig.car->speedKmh() < 1.0f; }));
    Input::setAxis(Input::kVertical, 0);

    // Out: beside the driver's door, walking again, the car parked.
    const Vec3 parkedAt = rig.car->object().position();
    EXPECT_EQ(rig.player->tryGetOut(), "");
    EXPECT_FALSE(rig.player->driving());
    EXPECT_TRUE(rig.person.shown());
    EXPECT_LT(distance(rig.person.position(), rig.door->doorPosition()), 0.5f);
    EXPECT_LT(rig.person.position().x, parkedAt.x - 1.0f);  // the left side
    EXPECT_EQ(PlayerVehicle::controlled(), nullptr);
    EXPECT_FALSE(rig.car->playerControlled());
    EXPECT_FALSE(rig.chaseCamera.shown());
    EXPECT_TRUE(rig.orbitCamera.shown());
    EXPECT_EQ(rig.exit->timesStarted(), 1u);

    const Vec3 standing = rig.person.position();
    Input::setAxis(Input::kVertical, 1);  // the same key walks now, and leaves the car alone
    seconds(1);
    Input::setAxis(Input::kVertical, 0);
    EXPECT_GT(distance(standing, rig.person.position()), 2.0f);
    EXPECT_LT(distance(parkedAt, rig.car->object().position()), 0.05f);
    EXPECT_EQ(rig.player->tryGetOut(), "not driving");
}

TEST_F(EnterExitTest, OnlyAVehicleInReachIsEnteredAndDoorSoundsFollowTheHook) {
    loadScene(0, [&] { build(rig, {-12, 0, 0}); });
    wireDoorSounds(false);
    seconds(0.5f);
    EXPECT_EQ(rig.player->tryGetIn(), "no vehicle in reach");
    EXPECT_TRUE(rig.person.shown());
    rig.person.setPosition({-3.5f, 0, 0});
    seconds(0.2f);
    EXPECT_EQ(rig.player->tryGetIn(), "");
    EXPECT_EQ(rig.player->tryGetIn(), "already driving");
    EXPECT_EQ(rig.enter->timesStarted(), 0u);  // door sounds off
    rig.player->GetOut();
    EXPECT_EQ(rig.exit->timesStarted(), 0u);

    EnterExit::hooks() = {};  // nothing wired: no sounds and no start vehicle, and no harm
    rig.player->GetIn();
    EXPECT_TRUE(rig.player->driving());
}

TEST_F(EnterExitTest, TheEnterExitKeyGetsInAndOutOncePerPress) {
    loadScene(0, [&] { build(rig, {-2.5f, 0, 0}); });
    seconds(0.5f);
    Input::setAxis(Input::kEnterExit, 1);
    seconds(0.5f);  // held: one press, one action
    EXPECT_TRUE(rig.player->driving());
    Input::setAxis(Input::kEnterExit, 0);
    frames(1);
    Input::setAxis(Input::kEnterExit, 1);
    frames(2);
    EXPECT_FALSE(rig.player->driving());
    Input::setAxis(Input::kEnterExit, 0);
}

TEST_F(EnterExitTest, ABlockedDoorLetsThePlayerOutOnTheOtherSide) {
    loadScene(0, [&] {
        build(rig, {-2.5f, 0, 0});
        ObjectRef wall = createObject("Wall");
        wall.setPosition({-1.6f, 1, 0});
        wall.add<BoxCollider>().size = {0.3f, 2, 8};
    });
    seconds(0.5f);
    rig.person.setPosition({0, 0, 3.5f});  // in front of the car, the wall at its left
    seconds(0.2f);
    ASSERT_EQ(rig.player->tryGetIn(), "");
    rig.player->GetOut();
    EXPECT_GT(rig.person.position().x, 1.0f);
}

TEST_F(EnterExitTest, ACarTakenOutOfTheSceneLetsItsDriverOut) {
    loadScene(0, [&] { build(rig, {-2.5f, 0, 0}); });
    seconds(0.5f);
    ASSERT_EQ(rig.player->tryGetIn(), "");
    rig.car->object().hide();
    EXPECT_FALSE(rig.player->driving());
    EXPECT_TRUE(rig.person.shown());
}

TEST_F(EnterExitTest, APersonSetToStartSeatedReadsTheStartVehicleOnlyAfterOnePhysicsStep) {
    // The start vehicle is published by another component's start, as the city scene does.
    struct Publisher : Component {
        EnterExitVehicle* door = nullptr;
        EnterExitVehicle** published = nullptr;
        void onStart() override { *published = door; }
    };
    EnterExitVehicle* published = nullptr;
    int reads = 0;
    std::uint64_t readAtFrame = 0;
    EnterExit::hooks().startVehicle = [&] {
        ++reads;
        readAtFrame = Time::frameCount();
        return published;
    };
    wireDoorSounds(true);
    loadScene(0, [&] {
        build(rig, {-8, 0, 0}, true);
        auto& p = createObject("Scene Manager").add<Publisher>();
        p.door = rig.door;
        p.published = &published;
    });
    EXPECT_EQ(reads, 0);  // not when shown, not at start
    EXPECT_FALSE(rig.player->driving());
    frames(1);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(readAtFrame, 1u);
    EXPECT_TRUE(rig.player->driving());  // seated wherever the car is, out of reach or not
    EXPECT_EQ(PlayerVehicle::controlled(), rig.car);
    EXPECT_FALSE(rig.person.shown());
    EXPECT_EQ(rig.enter->timesStarted(), 1u);
    // Once: getting out and shown again does not seat the person a second time.
    rig.player->GetOut();
    seconds(1);
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(rig.player->driving());
}

TEST_F(EnterExitTest, AnAbsentStartVehicleLeavesThePersonOnFoot) {
    EnterExit::hooks().startVehicle = [] { return static_cast<EnterExitVehicle*>(nullptr); };
    loadScene(0, [&] { build(rig, {-8, 0, 0}, true); });
    seconds(0.5f);
    EXPECT_FALSE(rig.player->driving());
    EXPECT_TRUE(rig.person.shown());
}

using OnFootTest = EnterExitTest;

TEST_F(OnFootTest, WalksByTheMoveVectorTimesSpeedAndTurnsTheViewByTheLookVector) {
    loadScene(0, [&] { build(rig, {-20, 0, -20}); });
    seconds(0.5f);
    Vec2 move, look;
    OnFootCharacter::input().move = [&] { return move; };
    OnFootCharacter::input().look = [&] { return look; };
    const Vec3 start = rig.person.position();
    move = {0, 1};
    seconds(2);
    const Vec3 walked = rig.person.position() - start;
    EXPECT_NEAR(walked.z, 2 * rig.walker->speed, 0.3f);  // the view faces +z at first
    EXPECT_NEAR(walked.x, 0.0f, 0.05f);
    EXPECT_NEAR(rig.person.position().y, 0.0f, 0.02f);  // stays on the ground
    EXPECT_TRUE(rig.walker->grounded());
    EXPECT_GT(rig.person.forward().z, 0.95f);  // faces where it walks

    move = {0.5f, 0};  // half a stick to the right: half the speed
    const Vec3 before = rig.person.position();
    seconds(1);
    EXPECT_NEAR(rig.person.position().x - before.x, 0.5f * rig.walker->speed, 0.2f);

    move = {};
    look = {1, 0};
    const float yaw = rig.walker->viewYaw();
    seconds(0.5f);
    EXPECT_NEAR(rig.walker->viewYaw() - yaw, 0.5f * rig.walker->turnSpeed, 3.0f);
    // The orbit camera sits behind and above, looking the view's way.
    const Vec3 view = rig.orbitCamera.forward();
    EXPECT_NEAR(std::atan2(view.x, view.z) * kRadToDeg, std::remainder(rig.walker->viewYaw(), 360.0f), 1.0f);
    EXPECT_GT(rig.orbitCamera.position().y, rig.person.position().y + 1.0f);
}

TEST_F(OnFootTest, CollidesWithWallsAndStepsOntoKerbs) {
    loadScene(0, [&] {
        build(rig, {-20, 0, -20});
        ObjectRef wall = createObject("Wall");
        wall.setPosition({-20, 1.5f, -15});
        wall.add<BoxCollider>().size = {6, 3, 0.5f};
        ObjectRef kerb = createObject("Pavement");
        kerb.setPosition({-30, 0.075f, -20});
        kerb.add<BoxCollider>().size = {6, 0.15f, 6};
    });
    seconds(0.5f);
    Vec2 move{0, 1};
    OnFootCharacter::input().move = [&] { return move; };
    seconds(3);
    EXPECT_LT(rig.person.position().z, -15.25f - rig.walker->radius + 0.05f);  // held by the wall
    EXPECT_NEAR(rig.person.position().y, 0.0f, 0.05f);

    rig.person.setPosition({-25, 0, -20});
    move = {-1, 0};  // to the left, up onto the pavement
    seconds(2);
    EXPECT_LT(rig.person.position().x, -28.0f);
    EXPECT_NEAR(rig.person.position().y, 0.15f, 0.05f);
}

}  // namespace
}  // namespace rh::test
