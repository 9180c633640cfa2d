// Ray guns: magazine, fire rate and reload, the people they hurt, and the gun's companions.
#include <gtest/gtest.h>

#include <memory>

#include "city/CityManager.h"
#include "onfoot/Crosshair.h"
#include "onfoot/Gun.h"
#include "onfoot/GunSelect.h"
#include "onfoot/MobileCharacterInput.h"
#include "onfoot/PlayerShoot.h"
#include "onfoot/Target.h"
#include "onfoot/WalkJoystick.h"
#include "onfoot/WeaponSway.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/UiImage.h"
#include "tests/onfoot/OnFootTestSupport.h"
#include "tests/support/CaseName.h"

namespace rh::test {
namespace {

// Drives the ray gun and the parts around it, frame by frame, in small hand-built scenes. build()
// sets up a camera, a gun, a person in its line of fire and the button component, and keeps
// pointers to what the tests look at. press() fires by way of PlayerShoot, whose shootInput the
// gun has signed up to, so a shot travels from button to gun to Target. Game time moves on through
// frames(), so the waits in a test are part of its arithmetic. The Companions tests do without a
// working gun and set the static inputs or call the trigger callbacks by hand.
class RayGun : public GameFixture {
protected:
    /// A gun looking along +z at a person standing `personAt` metres away.
    void build(GunData data, float personAt = 10) {
        // The gun shares this record, so tests can read currentAmmo and reloading straight from
        // it. A second build() makes a new one, and nothing carries over from the first gun's
        // magazine.
        record = std::make_shared<GunData>(data);
        loadScene(60, [this, personAt] {
            ObjectRef eye = createObject("Camera");
            eye.setPosition({0, 1, 0});
            ObjectRef g = createObject("Gun");
            gun = &g.add<Gun>();
            gun->gunData = record;
            gun->cam = eye;
            gun->TPSCamera = CameraRef(eye.add<Camera>());
            gun->GunShootSound = testSound(g, "Bang");
            gun->ReloadSound = testSound(g, "Click");
            // One mark per round: a gun with fewer marks than magSize logs a complaint and does
            // not sign up for the buttons.
            for (int i = 0; i < record->magSize; ++i) gun->GunAmmo.push_back(createObject("Round " + std::to_string(i)));
            ObjectRef p = createObject("Person");
            p.setPosition({0, 0, personAt});
            auto& shape = p.add<BoxCollider>();
            // Centred 0.9 up, the 1.8 box runs from the ground to 1.8, so a level ray from the eye
            // at height 1 meets it. With personAt at 10 the near face is 9.7 m away.
            shape.size = {0.6f, 1.8f, 0.6f};
            shape.center = {0, 0.9f, 0};
            target = &p.add<Target>();
            target->ThisPersonAnimation = AnimatorRef(p.add<Animator>());
            target->PersonBody1 = p.createChild("Body");
            target->PersonBody2 = p.createChild("Legs");
            target->MoneySpawn = p.createChild("Money");
            target->MoneySpawn.hide();
            target->BloodPrefab = countedTemplate("Blood", "Blood");
            target->BloodSpawnPoint = p;
            createObject("Buttons").add<PlayerShoot>();
        });
        frames(1);
    }
    [[nodiscard]] std::string get(const std::string& field) { return run("get " + field); }
    // Adds up shown() as 0 or 1. It needs build() first, since gun is null until then.
    [[nodiscard]] int roundsShown() const {
        int n = 0;
        for (ObjectRef o : gun->GunAmmo) n += o.shown();
        return n;
    }
    // The ok only says that the call was made. A press the gun refuses answers ok as well, so a
    // test has to look at the ammo to know whether a shot went off.
    void press() { EXPECT_EQ(run("call PlayerShoot.ShootGun"), "ok"); }

    std::shared_ptr<GunData> record;
    // Points into the scene that build() loaded last, as target does. The scene owns both, so
    // neither may be used once its object is destroyed.
    Gun* gun = nullptr;
    Target* target = nullptr;
};

// 60 / 600 gives 0.1 s between shots. Presses before, after and between those waits must cost one
// round in all, from 30 to 29.
TEST_F(RayGun, FiresOnlyWhenMoreThanSixtyOverTheFireRateHasPassed) {
    build({.name = "test gun", .damage = 1, .maxDistance = 50, .magSize = 30, .fireRate = 600, .reloadTime = 1});
    press();  // the shot clock starts at 0 when the gun starts: refused
    EXPECT_EQ(get("Gun.gunData.currentAmmo"), "ok 30");
    frames(5);  // not yet 0.1 s
    // Called on the gun itself, past the buttons, to show that the wait is kept by the gun and not
    // by PlayerShoot.
    gun->Shoot();
    EXPECT_EQ(record->currentAmmo, 30);
    frames(2);
    press();
    EXPECT_EQ(get("Gun.gunData.currentAmmo"), "ok 29");
    EXPECT_EQ(get("Gun.AmmoClip"), "ok 29");
    EXPECT_EQ(get("Gun.timeSinceLastShot"), "ok 0");
    frames(3);
    press();
    EXPECT_EQ(record->currentAmmo, 29) << "a press between shots does nothing";
    EXPECT_EQ(gun->GunShootSound.get()->timesStarted(), 1u);
    // The shot's kick holds the view at 62 three frames on; after another 0.1 s it must be back at
    // 60.
    EXPECT_FLOAT_EQ(gun->TPSCamera.fieldOfView(), 62);
    frames(framesFor(0.1));
    EXPECT_FLOAT_EQ(gun->TPSCamera.fieldOfView(), 60);
}

TEST_F(RayGun, TheSixthShotEmptiesTheMagazineAndTheReloadRefillsItsMarks) {
    build({.name = "test gun", .damage = 1, .maxDistance = 50, .magSize = 6, .fireRate = 60, .reloadTime = 2});
    for (int shot = 0; shot < 6; ++shot) {
        // A fire rate of 60 means a wait of 60 / 60 = 1 s, which has to be exceeded, hence the odd
        // frame in 61.
        frames(61);
        press();
        EXPECT_EQ(roundsShown(), 5 - shot);
    }
    EXPECT_TRUE(record->reloading) << "the reload starts with the last shot";
    EXPECT_EQ(gun->ReloadSound.get()->timesStarted(), 1u);
    // Longer than the 1 s between shots, so the fire rate is not what holds back the next press,
    // while the 2 s reload is only about half done.
    frames(61);
    press();
    EXPECT_EQ(record->currentAmmo, 0) << "a seventh press during the reload does nothing";
    EXPECT_EQ(gun->ReloadSound.get()->timesStarted(), 1u);
    // Together with the 61 frames before, this takes the clock just past the 2 s reload.
    frames(framesFor(1));
    EXPECT_EQ(record->currentAmmo, 6);
    EXPECT_EQ(roundsShown(), 6);
    EXPECT_EQ(get("Gun.gunData.reloading"), "ok false");
}

// The person stands at 10 and the ray ends at 5, so health stays at 100 where a hit would have
// left 50, yet the magazine goes from 3 to 2.
TEST_F(RayGun, AShotOutOfReachStillUsesARoundAndHidingTheGunAbandonsItsReload) {
    build({.name = "test gun", .damage = 50, .maxDistance = 5, .magSize = 3, .fireRate = 60, .reloadTime = 2}, 10);
    frames(61);
    press();
    EXPECT_EQ(record->currentAmmo, 2);
    EXPECT_EQ(get("Target.health"), "ok 100");
    EXPECT_EQ(run("call PlayerShoot.ReloadGun"), "ok");
    EXPECT_TRUE(record->reloading);
    // No frame runs between hiding and the check, so the hiding itself has to clear the reloading
    // flag.
    gun->object().hide();
    EXPECT_FALSE(record->reloading);
    gun->object().show();
    // A full reload time passes after the gun is shown again. A reload that had merely paused
    // would finish here and give 3 rounds instead of 2.
    frames(framesFor(2));
    EXPECT_EQ(record->currentAmmo, 2) << "the magazine kept its count";
}

TEST_F(RayGun, APersonRunsScreamsAndDiesOnTheFourthHitOfTwentyFive) {
    build({.name = "test gun", .damage = 25, .maxDistance = 50, .magSize = 10, .fireRate = 60, .reloadTime = 1});
    frames(1);
    const char* health[] = {"ok 75", "ok 50", "ok 25", "ok 0"};
    for (const char* h : health) {
        frames(61);
        press();
        EXPECT_EQ(get("Target.health"), h);
    }
    EXPECT_EQ(countTagged("Blood"), 4);
    const Animator* anim = target->ThisPersonAnimation.get();
    EXPECT_TRUE(anim->getBool("RunningState"));
    EXPECT_TRUE(anim->getBool("DeathState"));
    EXPECT_EQ(get("Target.PlayerDied"), "ok true");
    // The two checks bracket the moment when the body gives way to the money: still there 6.4 s
    // after the fatal hit, gone by 6.6 s.
    frames(framesFor(6.4));
    EXPECT_TRUE(target->PersonBody1.shown());
    frames(framesFor(0.2));
    EXPECT_FALSE(target->PersonBody1.shown());
    EXPECT_FALSE(target->PersonBody2.shown());
    EXPECT_TRUE(target->MoneySpawn.shown());
}

struct RunCase {
    const char* name;
    float damage;
    bool runs;
};

class PersonRuns : public RayGun, public ::testing::WithParamInterface<RunCase> {};

// Health starts at 100. Damage 10 leaves exactly 90 and the person runs, damage 5 leaves 95 and
// they don't, so the pair pins the limit as inclusive.
TEST_P(PersonRuns, AtNinetyOrLess) {
    build({.name = "test gun", .damage = GetParam().damage, .maxDistance = 50, .magSize = 3, .fireRate = 60, .reloadTime = 1});
    // A direct call, so neither the ray nor the shot clock takes part.
    target->TakeDamage(GetParam().damage);
    EXPECT_EQ(target->ThisPersonAnimation.get()->getBool("RunningState"), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Damage, PersonRuns,
                         ::testing::Values(RunCase{"TenRuns", 10, true}, RunCase{"FiveWalksOn", 5, false}), CaseName());

// From 100 the first hit of 60 leaves 40 and plays the hurt sound. The second is fatal and the
// third lands on someone already dead, and both play the death sound. All three leave blood.
TEST_F(RayGun, AHurtPersonScreamsWithTheCitysSoundsAndADeadOneDiesAgainOnEveryHit) {
    build({.name = "test gun", .damage = 60, .maxDistance = 50, .magSize = 3, .fireRate = 60, .reloadTime = 1});
    ObjectRef sounds = createObject("City Sounds");
    CityManager::PersonHurt = testSound(sounds, "Hurt");
    CityManager::PersonDie = testSound(sounds, "Die");
    CityManager::PersonScream1 = testSound(sounds, "S1");
    CityManager::PersonScream2 = testSound(sounds, "S2");
    CityManager::PersonScream3 = testSound(sounds, "S3");
    CityManager::PersonScream4 = testSound(sounds, "S4");
    target->TakeDamage(60);
    EXPECT_EQ(CityManager::PersonHurt.get()->timesStarted(), 1u);
    // Any of the four screams may be the one that plays, so only their sum can be checked.
    const unsigned screams = CityManager::PersonScream1.get()->timesStarted() + CityManager::PersonScream2.get()->timesStarted() +
                             CityManager::PersonScream3.get()->timesStarted() + CityManager::PersonScream4.get()->timesStarted();
    EXPECT_EQ(screams, 1u);
    target->TakeDamage(60);
    target->TakeDamage(60);
    EXPECT_EQ(CityManager::PersonDie.get()->timesStarted(), 2u);
    EXPECT_EQ(countTagged("Blood"), 3);
}

TEST_F(RayGun, ADestroyedGunLeavesTheButtonsAndANewSceneFiresOnlyItsOwn) {
    build({.name = "test gun", .damage = 1, .maxDistance = 50, .magSize = 5, .fireRate = 60, .reloadTime = 1});
    EXPECT_EQ(run("state PlayerShoot.shootInput"), "ok 1");
    build({.name = "test gun", .damage = 1, .maxDistance = 50, .magSize = 5, .fireRate = 60, .reloadTime = 1});
    // This would read 2 if the first scene's gun were still signed up, and one press would then
    // reach both.
    EXPECT_EQ(run("state PlayerShoot.shootInput"), "ok 1") << "the old scene's gun left with its scene";
    gun->object().hide();
    EXPECT_EQ(run("state PlayerShoot.reloadInput"), "ok 1") << "a hidden gun stays signed up";
    // Unlike hiding, destroying takes the gun off the list; the count is read a frame later.
    gun->object().destroy();
    frames(1);
    EXPECT_EQ(run("state PlayerShoot.shootInput"), "ok 0");
    press();  // nothing left to call
}

// One mark for a magazine of four. The scene is made without build(), so gun, target and record
// stay null here and roundsShown() can't be used.
TEST_F(RayGun, WithoutIndicatorsForTheWholeMagazineItSaysSo) {
    loadScene(61, [] {
        auto& g = createObject("Gun").add<Gun>();
        g.gunData = std::make_shared<GunData>(GunData{.name = "short", .magSize = 4});
        g.cam = createObject("Camera");
        g.GunAmmo = {createObject("Round")};
    });
    frames(1);
    EXPECT_TRUE(logged("Gun: the scene has no GunAmmo for the whole magazine"));
    EXPECT_EQ(run("state PlayerShoot.shootInput"), "ok 0");
}

class Companions : public GameFixture {};

// Input times sensitivityMultiplier gives degrees: 0.5 * 10 is 5 about y, and later the walk
// joystick's 0.3 and 0.2 give 3 about y and -2 about x.
TEST_F(Companions, TheSwayTurnsTheGunAboutYFirstAndEasesBack) {
    loadScene(62, [] {
        auto& sway = createObject("Held Gun").add<WeaponSway>();
        sway.speed = 1000;  // reaches its target within a frame
        sway.sensitivityMultiplier = 10;
    });
    ObjectRef gun = findObject("Held Gun");
    MobileCharacterInput::MobileInputX = 0.5f;
    frames(1);
    EXPECT_NEAR(gun.localRotation().eulerAngles().y, 5, 1e-3f);
    MobileCharacterInput::MobileInputX = 0;
    WalkJoystick::MobileInputX = 0.3f;
    WalkJoystick::MobileInputY = 0.2f;
    frames(1);
    // The right-hand factor acts first, so this turns about y and then about x. Swapping the
    // factors would give a different rotation.
    const Quat expected = Quat::angleAxis(-2, Vec3::right()) * Quat::angleAxis(3, Vec3::up());
    const Quat got = gun.localRotation();
    // The absolute dot product of two unit quaternions is 1 when they are the same rotation. The
    // sign is dropped because q and -q turn alike, which comparing component by component would
    // miss.
    EXPECT_NEAR(std::abs(got.x * expected.x + got.y * expected.y + got.z * expected.z + got.w * expected.w), 1, 1e-5f);
    // These inputs are static and hold their value from frame to frame, so the gun eases back only
    // once they are zeroed.
    WalkJoystick::MobileInputX = WalkJoystick::MobileInputY = 0;
    frames(1);
    EXPECT_NEAR(std::abs(gun.localRotation().w), 1, 1e-5f) << "back at rest";
}

// The third argument is the share of the way to go: half of 90 degrees is 45, and 0 stays at the
// start.
TEST_F(Companions, TheSwayEasesByItsSpeedOverTheFrame) {
    const Quat from = Quat::identity();
    const Quat to = Quat::angleAxis(90, Vec3::up());
    EXPECT_NEAR(WeaponSway::slerp(from, to, 0.5f).eulerAngles().y, 45, 1e-3f);
    EXPECT_NEAR(WeaponSway::slerp(from, to, 0).eulerAngles().y, 0, 1e-3f);
}

TEST_F(Companions, TheCrosshairTurnsRedOverAPersonOrACarAndWhiteWhenOneLeaves) {
    loadScene(63, [] {
        createObject("Volume").add<Crosshair>().CrosshairMark = ImageRef(createObject("Mark").add<UiImage>());
    });
    frames(1);
    Crosshair* cross = findObject("Volume").get<Crosshair>();
    const auto colour = [&] { return cross->CrosshairMark.color(); };
    cross->onTriggerStay(touchBy("Pedestrian", "AIPerson"));
    EXPECT_EQ(colour(), (Color{1, 0, 0, 1}));
    // Something untagged leaving must not clear the red while a person is still covered.
    cross->onTriggerExit(touchBy("Wall", "Untagged"));
    EXPECT_EQ(colour(), (Color{1, 0, 0, 1}));
    cross->onTriggerStay(touchBy("Traffic Car", "Car"));
    // The pedestrian has not left, yet the car's exit alone turns the mark white: exits are not
    // matched against entries. Whoever remains turns it red again through onTriggerStay.
    cross->onTriggerExit(touchBy("Traffic Car", "Car"));
    EXPECT_EQ(colour(), (Color{1, 1, 1, 1}));
    // A person's shape is an untagged child of the tagged object with the body.
    Contact shape = touchBy("Pedestrian", "AIPerson");
    shape.collider = shape.body.createChild("Body Shape");
    cross->onTriggerEnter(shape);
    EXPECT_EQ(colour(), (Color{1, 0, 0, 1}));
    cross->onTriggerExit(shape);
    EXPECT_EQ(colour(), (Color{1, 1, 1, 1}));
    Contact loose = touchBy("Lamp Post", "Untagged");
    loose.collider = loose.body.createChild("Post Shape");
    loose.collider.setTag("AIPerson");
    cross->onTriggerStay(loose);
    EXPECT_EQ(colour(), (Color{1, 0, 0, 1})) << "the shape's own tag counts too";
}

TEST_F(Companions, TheGunPickupPlaysItsSoundForThePlayerOnly) {
    loadScene(64, [] {
        ObjectRef pickup = createObject("Pickup");
        pickup.add<GunSelect>().GunPickup = testSound(pickup, "Pickup Sound");
    });
    frames(1);
    GunSelect* pick = findObject("Pickup").get<GunSelect>();
    // The pedestrian touches it first and must leave the count at 0, so the 1 that follows can
    // only be the player's.
    pick->onTriggerEnter(touchBy("Pedestrian", "AIPerson"));
    EXPECT_EQ(pick->GunPickup.get()->timesStarted(), 0u);
    pick->onTriggerEnter(touchBy("Kiwi_TPSController (1)", "TPSPerson"));
    EXPECT_EQ(pick->GunPickup.get()->timesStarted(), 1u);
}

}  // namespace
}  // namespace rh::test
