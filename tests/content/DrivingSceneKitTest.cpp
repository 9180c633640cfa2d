// A driving scene built from the kit's defaults, with nothing of its own but a ground: the
// player's car, the HUD and the time controls all come from the kit.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdsManager.h"
#include "city/CityManager.h"
#include "engine/ads/TestAdService.h"
#include "platform/UiText.h"
#include "content/driving/DrivingScene.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "platform/VehicleSettings.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

// Drives a minimal scene through the console: each test presses buttons, sends driving input,
// steps frames, then reads back fields, scene numbers or object state. The fixture's setup
// registers the scene, picks car 1 and loads it, so every test begins three frames into a running
// scene. Time passes only as frames are stepped, 60 to the second, which makes the frame counts
// part of what is checked. One test registers and loads a second scene of its own to turn ads on.
constexpr int kTinyScene = 40;

/// The smallest driving scene: one ground to drive on.
void buildTinyDrivingScene() {
    DrivingSceneDef def;
    // The ground box is one metre thick and centred at -0.5, so its top surface lies at height
    // zero.
    def.content = [] {
        ObjectRef ground = createObject("Ground");
        ground.setPosition({0, -0.5f, 0});
        ground.add<BoxCollider>().size = {400, 1, 400};
    };
    buildDrivingScene(def);
}

// Setup asserts the load's exact answer, so a scene that fails to load stops the test before its
// body runs.
class DrivingSceneKit : public GameFixture {
protected:
    void SetUp() override {
        // The game's own scenes are needed as well as the tiny one, because Quit leaves for scene
        // 0.
        registerGameScenes();
        engine->registerScene(kTinyScene, "tiny-drive", buildTinyDrivingScene);
        // Must be set before the load, since the tests expect the scene to come up with car 1
        // chosen; the base fixture has reset the shared choice to 0.
        CityManager::CarSelect = 1;
        ASSERT_EQ(run("load " + std::to_string(kTinyScene)), "ok scene 40");
        run("frames 3");
    }
    // Drops the leading "ok " and parses the rest. An answer starting with "error" leaves text
    // that is no number, so `std::stof` throws and the test fails.
    float speed() { return std::stof(run("state StaticSpeed").substr(3)); }
};

TEST_F(DrivingSceneKit, TheChosenCarStandsReadyWithThePersonSeatedAndDrives) {
    for (int car = 0; car < 6; ++car)
        EXPECT_EQ(run("get CityManager.Cars[" + std::to_string(car) + "]"), car == 1 ? "ok shown" : "ok hidden");
    EXPECT_EQ(run("get CityManager.PersonObj"), "ok hidden") << "seated in the car";
    EXPECT_EQ(run("drive 1 0 0"), "ok") << "the player drives the chosen car";
    run("frames 240");
    EXPECT_GT(speed(), 20.0f);
    EXPECT_EQ(run("get CityManager.ExitCarBTN"), "ok hidden") << "no getting out at speed";
}

TEST_F(DrivingSceneKit, TheHudShowsTheControlsOfTheChosenTypeAndFadesIn) {
    EXPECT_EQ(run("get VehicleControls.touchButtons"), "ok shown");
    EXPECT_EQ(run("get VehicleControls.steeringWheel"), "ok hidden");
    // A hidden button refuses the press, so the same press is tried before and after the panel
    // opens.
    EXPECT_EQ(run("press Control WHEEL"), "error button hidden") << "the customise panel is closed";
    EXPECT_EQ(run("press Customise Button"), "ok");
    EXPECT_EQ(run("press Control WHEEL"), "ok");
    run("frames 1");
    EXPECT_EQ(VehicleSettings::mobileController(), VehicleSettings::kSteeringWheel);
    EXPECT_EQ(run("get VehicleControls.steeringWheel"), "ok shown");
    EXPECT_EQ(run("get CityManager.ExitCarBTN"), "ok hidden") << "hidden while customising";
    EXPECT_EQ(run("press Customise Close"), "ok");

    // Only four frames have run since the load, so the fade is still up; 60 more see it gone.
    EXPECT_EQ(run("get CityManager.BackgroundFadeObj"), "ok shown");
    run("frames 60");
    EXPECT_EQ(run("get CityManager.BackgroundFadeObj"), "ok hidden");
    EXPECT_EQ(run("get CityManager.LoadingPanel"), "ok hidden");
    EXPECT_EQ(run("get CityManager.Content"), "ok 0") << "no tips unless the scene has some";
}

TEST_F(DrivingSceneKit, PauseSlowMotionRestartAndQuit) {
    EXPECT_EQ(run("press Slow Motion Button"), "ok");
    EXPECT_FLOAT_EQ(Time::scale(), 0.3f);
    EXPECT_EQ(run("press Normal Speed Button"), "ok");
    EXPECT_FLOAT_EQ(Time::scale(), 1.0f);

    EXPECT_EQ(run("press Pause Button"), "ok");
    EXPECT_FLOAT_EQ(Time::scale(), 0.0f);
    EXPECT_EQ(run("press Resume"), "ok");
    EXPECT_FLOAT_EQ(Time::scale(), 1.0f);
    // The press serves as a probe: a refusal proves the panel is closed without restarting
    // anything.
    EXPECT_EQ(run("press Restart"), "error button hidden") << "the pause panel closed again";

    run("press Pause Button");
    EXPECT_EQ(run("press Restart"), "ok");
    // The loading panel shows as soon as the button is pressed, while the scene change is looked
    // for a frame later. The scene number is 40 before and after, so the time scale back at 1 is
    // what shows the pause has ended.
    EXPECT_EQ(run("get CityManager.LoadingPanel"), "ok shown");
    run("frames 1");
    EXPECT_EQ(run("scene"), "ok 40");
    EXPECT_FLOAT_EQ(Time::scale(), 1.0f);

    run("frames 2");
    run("press Pause Button");
    EXPECT_EQ(run("press Quit"), "ok");
    run("frames 1");
    EXPECT_EQ(run("scene"), "ok 0");
}

TEST_F(DrivingSceneKit, AScenesAdsSettingsGiveItAManagerWhoseNoticeCountsDownOnTheHud) {
    EXPECT_EQ(findObject("Ads Manager"), ObjectRef()) << "none unless the scene asks";
    constexpr int kAdScene = 41;
    engine->registerScene(kAdScene, "tiny-drive-ads", [] {
        DrivingSceneDef def;
        // With a timer of 8, two seconds leave 6 and the notice is hidden; two more leave 4 and it
        // shows. Another 182 frames make 422 in all, about 7.03 s, leaving roughly 0.97.
        def.ads = DrivingAds{.showBanner = false, .EnableAdBreaks = true, .AdTimer = 8};
        const DrivingScene scene = buildDrivingScene(def);
        EXPECT_NE(scene.ads, nullptr);
    });
    ASSERT_EQ(run("load 41"), "ok scene 41");
    EXPECT_EQ(run("get AdsManager.showBanner"), "ok false");
    EXPECT_EQ(run("get AdsManager.AdTimer"), "ok 8");
    ObjectRef notice = findObject("Ad Break Notice");
    ASSERT_TRUE(notice);
    frames(60 * 2);
    EXPECT_FALSE(notice.shownInScene()) << "six seconds to go";
    frames(60 * 2);
    EXPECT_TRUE(notice.shownInScene());
    EXPECT_EQ(notice.findInChildren("Ad Break Countdown").get<UiText>()->text, "4");
    frames(60 * 3 + 2);
    // Asserted rather than expected, because the next line dereferences the shown ad.
    ASSERT_TRUE(TestAdService::current()->shownAd()) << "the break under one second";
    EXPECT_EQ(TestAdService::current()->shownAd()->placement, "Interstitial_Android");
    EXPECT_FALSE(notice.shownInScene());
}

TEST_F(DrivingSceneKit, ACarRolledOntoItsRoofIsOfferedResetCarWhichPutsItBackOnItsWheels) {
    EXPECT_EQ(run("press Reset Car Button"), "error button hidden") << "on its wheels";
    ObjectRef car = findObject("Car 1 MULE");
    ASSERT_TRUE(car);
    // Lifted first so that the upturned body has room above the ground. The half turn is
    // multiplied on the right, so it rolls the car about its own forward axis and keeps its
    // heading.
    car.setPosition(car.position() + Vec3{0, 2.2f, 0});
    car.setRotation(car.rotation() * Quat::euler(0, 0, 180));
    run("frames 150");  // 2.5 s on its roof
    ASSERT_LT(dot(car.rotation() * Vec3::up(), Vec3::up()), -0.5f);
    EXPECT_EQ(run("press Reset Car Button"), "error button hidden") << "not before three seconds";
    // Brings the total to 190 frames, about 3.2 s, just past the three-second wait.
    run("frames 40");
    // Place and heading are taken before the press, as the reset moves the car. The heading is
    // flattened for the later comparison, since a car lying on its roof may be pitched.
    const Vec3 lay = car.position();
    const Vec3 facing = car.forward();
    EXPECT_EQ(run("get CarReset.offered"), "ok true");
    EXPECT_EQ(run("press Reset Car Button"), "ok");
    run("frames 60");
    EXPECT_GT(dot(car.rotation() * Vec3::up(), Vec3::up()), 0.99f) << "on its wheels";
    EXPECT_NEAR(car.position().x, lay.x, 0.05f);
    EXPECT_NEAR(car.position().z, lay.z, 0.05f);
    EXPECT_GT(dot(car.forward(), Vec3{facing.x, 0, facing.z}.normalized()), 0.99f) << "on its heading";
    EXPECT_LT(speed(), 0.5f) << "at rest";
    EXPECT_EQ(run("get CarReset.offered"), "ok false");
    EXPECT_EQ(run("drive 1 0 0"), "ok");
    run("frames 120");
    EXPECT_GT(speed(), 10.0f) << "and drives on";
}

TEST_F(DrivingSceneKit, TheCarsTailLightsGlowUnderTheBrakesAndItsReverseLightsInReverse) {
    // Joins both answers into one string, so each check also catches the other pair of lights
    // being wrong.
    const auto lights = [this] {
        return run("get VehicleFeedback#1.tailLights") + " / " + run("get VehicleFeedback#1.reverseLights");
    };
    EXPECT_EQ(lights(), "ok car tail light / ok car reverse light");
    run("drive 1 0 0");
    run("frames 120");
    EXPECT_EQ(lights(), "ok car tail light / ok car reverse light");
    // The same full backward input does two jobs: five frames in, the car still rolls forward and
    // is braking; 400 frames later it has stopped and is driving backwards, so the tail lights are
    // out and the reverse lights lit.
    run("drive -1 0 0");
    run("frames 5");
    EXPECT_EQ(lights(), "ok car tail light lit / ok car reverse light");
    run("frames 400");
    EXPECT_EQ(run("get VehicleController#1.reversing"), "ok true");
    EXPECT_EQ(lights(), "ok car tail light / ok car reverse light lit");
}

}  // namespace
}  // namespace rh::test
