// The fight on foot as the city builds it: its screen, its fire, its guns and its effects.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/CaseName.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

// Plays the on-foot part of the full city scenes through text commands. SetUp loads the city of
// the case, which starts with the player in the car, and getOut() puts them on foot. From there
// commands press buttons, drag the joystick, place people or launch probes, a number of frames
// lets the game react, and the answers are compared as text. A successful answer starts with "ok
// ", so substr(3) cuts it down to its value, ready to be parsed or pasted into the next command.
struct CityCase {
    const char* name;
    int index;
};

class OnFootCity : public GameFixture, public ::testing::WithParamInterface<CityCase> {
protected:
    // A fatal assert here keeps the test body from running when the city did not load.
    void SetUp() override {
        registerGameScenes();
        ASSERT_EQ(run("load " + std::to_string(GetParam().index)), "ok scene " + std::to_string(GetParam().index));
        run("frames 5");
    }
    // Returns void because the ASSERT macros leave the function with a plain return.
    void getOut() {
        ASSERT_EQ(run("exit"), "ok");
        run("frames 5");
    }
    [[nodiscard]] int count(const std::string& what) { return std::stoi(run("count " + what).substr(3)); }
};

TEST_P(OnFootCity, TheOnFootScreenShowsOnlyOnFootAndTheInCarMarkerOnlyInTheCar) {
    EXPECT_EQ(run("count On Foot HUD"), "ok 0");
    EXPECT_EQ(run("get MobileCharacterInput.InsideCarCheck"), "ok shown");
    getOut();
    EXPECT_EQ(run("count On Foot HUD"), "ok 1");
    EXPECT_EQ(run("get MobileCharacterInput.InsideCarCheck"), "ok hidden");
    EXPECT_EQ(run("state TPSHurt.health"), "ok 100");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(run("get TPSHurt.Healthbar[" + std::to_string(i) + "]"), "ok shown");
    EXPECT_EQ(run("get TPScontrol.WalkMode"), "ok shown");
    EXPECT_EQ(run("get Gun#0.gunData.name"), "ok Pistol");
}

TEST_P(OnFootCity, OneFireShootsTheRayGunAndThenTheBulletWhoseKickStands) {
    getOut();
    run("frames 30");  // the pistol's first shot waits 0.2 s after it starts
    EXPECT_EQ(run("press Fire Button"), "ok");
    EXPECT_EQ(run("get Gun#0.gunData.currentAmmo"), "ok 11");
    // The twelve marks are numbered from 0, so the first shot hides number 11 and leaves number 10
    // showing.
    EXPECT_EQ(run("count Pistol Round 11"), "ok 0") << "its mark hides";
    EXPECT_EQ(run("count Pistol Round 10"), "ok 1");
    EXPECT_EQ(run("count Bullet"), "ok 1");
    EXPECT_EQ(run("get TPScontrol.TPSCamera"), "ok 58") << "the bullet's kick, set last";
    EXPECT_EQ(run("get TPScontrol.GunShootMode"), "ok shown");
    run("frames 240");
    EXPECT_EQ(run("count Bullet"), "ok 0") << "a bullet goes by itself";
    EXPECT_EQ(run("count Smoke"), "ok 0");
    EXPECT_EQ(run("get TPScontrol.WalkMode"), "ok shown");
    // With 11 of 12 rounds left the magazine isn't empty, so it is the button that starts this
    // reload.
    EXPECT_EQ(run("press Reload Button"), "ok");
    EXPECT_EQ(run("get Gun#0.gunData.reloading"), "ok true");
    EXPECT_EQ(run("press Punch Button"), "ok");
    EXPECT_EQ(run("get TPScontrol.FistMode1"), "ok shown");
}

TEST_P(OnFootCity, ThePickupSwapsTheHeldGunSoOnlyOneAnswersTheButton) {
    getOut();
    const std::string rifle = run("pos Rifle Pickup");
    // Putting the player on the pickup's own position makes them touch it, which is what swaps the
    // guns.
    ASSERT_EQ(run("place @person " + rifle.substr(3)), "ok");
    run("frames 5");
    EXPECT_EQ(run("count Gun"), "ok 1");
    EXPECT_EQ(run("get Gun#0.gunData.name"), "ok Rifle");
    // A gun that is only hidden stays signed up, so 1 here means that the pistol is off the list
    // and one press can't fire both.
    EXPECT_EQ(run("state PlayerShoot.shootInput"), "ok 1");
    EXPECT_EQ(run("count Rifle Ammo"), "ok 1");
    EXPECT_EQ(run("count Pistol Ammo"), "ok 0");
}

TEST_P(OnFootCity, APlayerBulletCountsOnceOnAGunmanAndGoes) {
    getOut();
    const std::string square = run("pos Square Zone").substr(3);
    ASSERT_EQ(run("place @person " + square), "ok");
    run("frames 3");
    ASSERT_EQ(run("count AICharacter"), "ok 4");
    ASSERT_EQ(run("place AICharacter#0 0 0.2 -120"), "ok");
    run("frames 2");
    // Starts 3 m to the gunman's side and 1.1 up. At 50 m/s it covers that in 0.06 s, well within
    // the 20 frames.
    ASSERT_EQ(run("spawn Bullet -3 1.1 -120 90"), "ok Bullet");
    ASSERT_EQ(run("velocity Bullet 50 0 0"), "ok");
    run("frames 20");
    // From 50, one hit of 10 leaves 40; counting the same bullet twice would leave 30.
    EXPECT_EQ(run("get AICharacter#0.health"), "ok 40") << "one hit, not a trigger entry and a collision";
    EXPECT_EQ(run("count Bullet"), "ok 0") << "gone at its first touch";
    run("frames 60");
    EXPECT_EQ(run("count Blood"), "ok 0") << "the blood goes too";
}

TEST_P(OnFootCity, TheDeathScreenRestartsOrGoesToTheGarage) {
    getOut();
    EXPECT_EQ(run("get TPSHurt.DeathScreen"), "ok hidden");
    // Pressing goes by what is on screen: the button can't be used while its screen is hidden.
    EXPECT_EQ(run("press Death Menu"), "error button hidden");
    for (int i = 0; i < 10; ++i) {
        // Read again for each hit, since the player may have moved. The probe starts 2 m to the
        // side and 1 m up, and at 10 m/s it arrives in 0.2 s.
        const std::string me = run("pos @person").substr(3);
        std::istringstream in(me);
        float x = 0, y = 0, z = 0;
        in >> x >> y >> z;
        run("probe AIGun " + std::to_string(x - 2) + " " + std::to_string(y + 1) + " " + std::to_string(z) + " 10 0 0");
        run("frames 20");
    }
    EXPECT_EQ(run("get TPSHurt.DeathPos"), "ok shown");
    EXPECT_EQ(run("press Death Menu"), "ok");
    run("frames 5");
    EXPECT_EQ(run("scene"), "ok 1");
}

TEST_P(OnFootCity, TheMoveJoystickWalksThePlayerWithFootstepsAndTheKeysPressTheButtons) {
    getOut();
    const std::string before = run("pos @person");
    const std::string centre = run("get WalkJoystick#0.joystickPosition").substr(3);
    std::istringstream in(centre);
    float x = 0, y = 0;
    in >> x >> y;
    // A pull of 400 straight up from the centre is far enough to give the full 0, 1 expected
    // below.
    ASSERT_EQ(run("drag Move Joystick " + std::to_string(x) + " " + std::to_string(y + 400)), "ok");
    run("frames 60");
    EXPECT_EQ(run("get WalkJoystick#0.inputVector"), "ok 0 1");
    EXPECT_EQ(run("state MobileCharacterInput.move"), "ok 0 1");
    EXPECT_NE(run("pos @person"), before) << "the character walks by the shared move vector";
    EXPECT_EQ(run("get TPScontrol.PlayerRunningSound"), "ok playing") << "the joystick drives WalkNow";
    ASSERT_EQ(run("release Move Joystick"), "ok");
    run("frames 2");
    EXPECT_EQ(run("get TPScontrol.PlayerRunningSound"), "ok stopped");

    // The F key's axis presses fire once per press.
    run("frames 20");
    run("axis Fire 1");
    // Held for longer than the pistol's 0.2 s wait, so a fire that repeated while the key is down
    // would use more than one round.
    run("frames 30");
    EXPECT_EQ(run("get Gun#0.gunData.currentAmmo"), "ok 11");
    run("axis Fire 0");
    run("frames 2");
    // The drop to 0 in between is what makes this a new press, taking the magazine from 11 to 10.
    run("axis Fire 1");
    run("frames 2");
    run("axis Fire 0");
    EXPECT_EQ(run("get Gun#0.gunData.currentAmmo"), "ok 10");
}

TEST_P(OnFootCity, AWalkerWalksAheadAndAShooterStandsItsGround) {
    getOut();
    ASSERT_EQ(run("place @person " + run("pos Square Zone").substr(3)), "ok");
    run("frames 3");
    const std::string start = run("pos AICharacter#0");
    run("frames 60");
    EXPECT_NE(run("pos AICharacter#0"), start) << "walking at its 0.35";
    // One hit each, until one of them turns shooter; it stops walking.
    for (int k = 0; k < 4; ++k) {
        const std::string at = run("pos AICharacter#" + std::to_string(k)).substr(3);
        std::istringstream in(at);
        float x = 0, y = 0, z = 0;
        in >> x >> y >> z;
        // Flies at the gunman from 2 m away at 20 m/s, so it lands in about 0.1 s. Each position
        // is read just before its probe because the gunmen walk.
        run("probe Gun " + std::to_string(x) + " " + std::to_string(y + 1.1f) + " " + std::to_string(z + 2) + " 0 0 -20");
    }
    run("frames 30");
    int shooters = 0;
    for (int k = 0; k < 4; ++k) {
        // How many turn shooter isn't fixed, so the others are skipped, and the count at the end
        // makes sure that the standing check ran for at least one.
        if (run("get AICharacter#" + std::to_string(k) + ".ShootMode") != "ok 1") continue;
        ++shooters;
        const std::string standing = run("pos AICharacter#" + std::to_string(k));
        run("frames 30");
        EXPECT_EQ(run("pos AICharacter#" + std::to_string(k)), standing);
    }
    EXPECT_GT(shooters, 0);
}

TEST_P(OnFootCity, EachPunchPosesFistStrikesAGunmanInReach) {
    getOut();
    // The trailing 0 turns the player to face +z, where the gunman is then put 1.2 m ahead and
    // turned by 180 to face them.
    ASSERT_EQ(run("place @person " + run("pos Square Zone").substr(3) + " 0"), "ok");
    run("frames 3");
    ASSERT_EQ(run("count AICharacter"), "ok 4");
    const std::string me = run("pos @person").substr(3);
    std::istringstream in(me);
    float x = 0, y = 0, z = 0;
    in >> x >> y >> z;
    run("frames 2");
    ASSERT_EQ(run("place AICharacter#0 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z + 1.2f) + " 180"),
              "ok");
    run("frames 2");
    const std::string before = run("get AICharacter#0.health");
    ASSERT_EQ(run("press Punch Button"), "ok");
    // Long enough for both fists to land: the 20 lost from 50 is their total, so a single strike
    // would leave more than 30.
    run("frames 30");
    EXPECT_EQ(before, "ok 50");
    EXPECT_EQ(run("get AICharacter#0.health"), "ok 30") << "the first fist and then the second";
}

// The indices are the scene numbers given to the load command, and each test above runs once in
// either city.
INSTANTIATE_TEST_SUITE_P(Cities, OnFootCity,
                         ::testing::Values(CityCase{"DriftPoints", 2}, CityCase{"DriftCoins", 15}), CaseName());

}  // namespace
}  // namespace rh::test
