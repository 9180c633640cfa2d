// The menu's controller: its start, the carousel, the choices it passes on and the scene start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/BodyColorControl.h"
#include "menu/MenuManager.h"
#include "menu/WheelColorControl.h"
#include "platform/Audio.h"
#include "platform/Light.h"
#include "platform/Multiplayer.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "platform/VehicleSettings.h"
#include "progress/CityManagerShared.h"
#include "progress/ProgressStore.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

/// A menu scene with n cars and their buttons, the panels and the fade overlay.
struct MenuRig {
    // These pointers and references are borrowed from objects the scene owns. They describe one
    // built scene, so a new menu needs a new rig.
    MenuManager* menu = nullptr;
    std::vector<ObjectRef> cars, buttons;
    ObjectRef startScreen, garage, driveMode, loading, fadeObj;
    Light* light = nullptr;
    UiImage* fade = nullptr;
    UiText* points = nullptr;

    // Runs inside a scene's build callback and wires every field of the menu before the first
    // frame, so the menu's start already finds its cars, panels, light and fade.
    void build(int n) {
        ObjectRef root = createObject("Menu Manager");
        menu = &root.add<MenuManager>();
        // Car i and button i are created as a pair. The tests rely on that shared index when they
        // expect strings such as "c2b2".
        for (int i = 0; i < n; ++i) {
            cars.push_back(createObject("Car " + std::to_string(i)));
            buttons.push_back(createObject("Car Button " + std::to_string(i)));
        }
        menu->Cars = cars;
        menu->CarBTN = buttons;
        light = &createObject("Sun").add<Light>();
        menu->LightNshadows = light;
        points = &createObject("Drift Points").add<UiText>();
        menu->TotalPointsText = points;
        startScreen = createObject("Start Screen");
        garage = createObject("Garage");
        // The garage, the drive mode and the loading panel start hidden, so a test that later
        // finds one shown knows the menu showed it.
        garage.hide();
        menu->StartLoadingScreenOFF = startScreen;
        menu->CarSelectScreen = {garage};
        driveMode = createObject("Drive Mode");
        driveMode.hide();
        menu->DriveMode = driveMode;
        loading = createObject("Loading Panel");
        loading.hide();
        menu->LoadingPanel = loading;
        fadeObj = createObject("Background Fade");
        fade = &fadeObj.add<UiImage>();
        // Opacity begins at 1, fully covering, which is the value the fade test counts down from.
        fade->color = Color::hex(0x000000, 1.0f);
        menu->BackgroundFadeObj = fadeObj;
        menu->BackgroundFade = fade;
    }

    /// Which car and which button are shown, as "car/button" index lists.
    [[nodiscard]] std::string shown() const {
        // Cars come first, then buttons, in index order. With car 2 and its button shown the
        // result is "c2b2"; with everything hidden it is empty; three cars all left visible would
        // give "c0c1c2b0b1b2".
        std::string out;
        for (std::size_t i = 0; i < cars.size(); ++i)
            if (cars[i].shown()) out += "c" + std::to_string(i);
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].shown()) out += "b" + std::to_string(i);
        return out;
    }
};

class MenuManagerTest : public GameFixture {
protected:
    // Opens the menu as a fresh scene 1 and runs one frame, so its start has happened before the
    // test looks. Static choices such as CarSelect are not touched here, which lets a test set
    // them first or carry them from one menu to the next.
    void openMenu(int cars = 3) {
        // build() appends to the car and button lists, so without a new rig a second opening would
        // still hold the first menu's objects.
        rig = MenuRig{};
        loadScene(1, [&] { rig.build(cars); }, "menu");
        frames(1);
    }
    MenuRig rig;
};

TEST_F(MenuManagerTest, StartRestoresTimeAndAudioRemovesWhatOnlinePlayLeftAndShowsDriftPoints) {
    // Frozen time and paused audio are set up first, so the checks below can pass only if opening
    // the menu undoes both.
    Time::setScale(0.0f);
    Audio::setPaused(true);
    ProgressStore::write(ProgressStore::kDriftPoints, 123456);
    ObjectRef online, service;
    loadScene(0, [&] {
        online = createObject("Tamso_QuantaScripts");
        service = createObject(Multiplayer::kServiceObjectName);
    });
    // Persistent objects outlive a scene change. Without this the load itself would remove them,
    // and the test would say nothing about the menu's own clean-up.
    online.setPersistent();
    service.setPersistent();
    openMenu();
    EXPECT_FLOAT_EQ(Time::scale(), 1.0f);
    EXPECT_FALSE(Audio::paused());
    EXPECT_FALSE(online.alive());
    EXPECT_FALSE(service.alive());
    EXPECT_EQ(rig.points->text, "123456");  // plain digits, no money text
}

TEST_F(MenuManagerTest, StartShowsOnlyTheChosenCarAndItsButton) {
    // Set before opening, because the menu reads the choice as it starts.
    CityManagerShared::CarSelect = 2;
    openMenu(4);
    EXPECT_EQ(rig.shown(), "c2b2");
    CityManagerShared::CarSelect = 9;  // a car the scene does not have: nothing shown, no crash
    openMenu(4);
    EXPECT_EQ(rig.shown(), "");
}

// The counter is static and goes up by one with each opened menu. At 1 the start screen stays;
// from 2 on it is hidden and the garage shown instead. The test needs the counter to be 0 when it
// begins.
TEST_F(MenuManagerTest, FirstStartKeepsTheStartScreenAndLaterStartsGoStraightToTheGarage) {
    openMenu();
    EXPECT_EQ(MenuManager::HowManyTimesMenuLoaded, 1);
    EXPECT_TRUE(rig.startScreen.shown());
    EXPECT_FALSE(rig.garage.shown());
    openMenu();
    EXPECT_EQ(MenuManager::HowManyTimesMenuLoaded, 2);
    EXPECT_FALSE(rig.startScreen.shown());
    EXPECT_TRUE(rig.garage.shown());
    openMenu();
    EXPECT_EQ(MenuManager::HowManyTimesMenuLoaded, 3);
    EXPECT_FALSE(rig.startScreen.shown());
}

TEST_F(MenuManagerTest, NextAndBackWrapAroundAndResetBothColours) {
    openMenu(3);
    struct Step {
        const char* op;
        int car;
        const char* shown;
    };
    // Each step starts where the one before ended. With three cars, next from 2 wraps to 0 and
    // back from 0 wraps to 2, so the six steps cross both ends and return to car 0.
    const Step steps[] = {{"NextCar", 1, "c1b1"}, {"NextCar", 2, "c2b2"}, {"NextCar", 0, "c0b0"},
                          {"BackCar", 2, "c2b2"}, {"BackCar", 1, "c1b1"}, {"BackCar", 0, "c0b0"}};
    for (const Step& s : steps) {
        // Values other than 0, set anew before each step, make every single reset visible.
        BodyColorControl::BDcolor = 7;
        WheelColorControl::BDcolor = 5;
        // Calls the operation by its name. The assertion ends the test if that name is not known,
        // since the checks after it would then mean nothing.
        ASSERT_TRUE(callOperation(*rig.menu, s.op, {}));
        EXPECT_EQ(CityManagerShared::CarSelect, s.car) << s.op;
        EXPECT_EQ(rig.shown(), s.shown) << s.op << " to " << s.car;
        EXPECT_EQ(BodyColorControl::BDcolor, 0);
        EXPECT_EQ(WheelColorControl::BDcolor, 0);
    }
}

TEST_F(MenuManagerTest, SelectCarPicksDirectlyAndKeepsTheColours) {
    openMenu(4);
    BodyColorControl::BDcolor = 7;
    WheelColorControl::BDcolor = 3;
    rig.menu->SelectCar(3);
    EXPECT_EQ(rig.shown(), "c3b3");
    EXPECT_EQ(CityManagerShared::CarSelect, 3);
    EXPECT_EQ(BodyColorControl::BDcolor, 7);
    EXPECT_EQ(WheelColorControl::BDcolor, 3);
    // Car 3 is the last of four, so the next one is 0.
    rig.menu->NextCar();  // the carousel goes on from the picked car
    EXPECT_EQ(CityManagerShared::CarSelect, 0);

    rig.menu->SelectCar(2);
    rig.menu->SelectCar(10);  // outside the list: everything hidden, the choice stays
    EXPECT_EQ(rig.shown(), "");
    EXPECT_EQ(CityManagerShared::CarSelect, 2);
    // Next leads to 3, one on from the kept choice 2, so the refused 10 left no trace in the
    // carousel's position.
    rig.menu->NextCar();
    EXPECT_EQ(CityManagerShared::CarSelect, 3);
}

// The second opening builds new objects, so only the static CarSelect can carry the choice over: 0
// to 1 to 2, reopened at 2, then back to 1.
TEST_F(MenuManagerTest, TheChosenCarSurvivesAReturnToTheMenu) {
    openMenu(4);
    rig.menu->NextCar();
    rig.menu->NextCar();
    openMenu(4);
    EXPECT_EQ(rig.shown(), "c2b2");
    rig.menu->BackCar();
    EXPECT_EQ(CityManagerShared::CarSelect, 1);
}

// With one car the last index is also 0, so stepping either way wraps onto the same car, which
// must not end up hidden.
TEST_F(MenuManagerTest, ACarouselOfOneCarKeepsItShownBothWays) {
    openMenu(1);
    rig.menu->BackCar();
    EXPECT_EQ(rig.shown(), "c0b0");
    rig.menu->NextCar();
    EXPECT_EQ(rig.shown(), "c0b0");
    EXPECT_EQ(CityManagerShared::CarSelect, 0);
}

// CarSelect may be -1 or 0 here, and neither is a valid index into an empty list, so code that
// uses it must check the range first.
TEST_F(MenuManagerTest, ACarouselWithNoCarsIsHarmless) {
    openMenu(0);
    rig.menu->NextCar();
    rig.menu->BackCar();
    EXPECT_EQ(CityManagerShared::CarSelect, -1);  // "the last car" of an empty list, as stepping back counts
    rig.menu->NextCar();
    EXPECT_EQ(CityManagerShared::CarSelect, 0);
}

TEST_F(MenuManagerTest, GraphicsAndControlChoicesTakeOnlyZeroAndOne) {
    openMenu();
    rig.menu->GraphicsSet(1);
    EXPECT_EQ(rig.light->shadows, Shadows::None);
    EXPECT_EQ(CityManagerShared::ShadowSelect, 1);
    // Shadows are already off at this point, so a value wrongly treated as 0 would turn them on
    // again and be caught.
    for (int ignored : {2, -1, 7}) {
        rig.menu->GraphicsSet(ignored);
        rig.menu->ControlSelect(ignored);
    }
    EXPECT_EQ(rig.light->shadows, Shadows::None);
    EXPECT_EQ(CityManagerShared::ShadowSelect, 1);
    EXPECT_EQ(VehicleSettings::mobileController(), VehicleSettings::kTouchButtons);
    rig.menu->GraphicsSet(0);
    EXPECT_EQ(rig.light->shadows, Shadows::Soft);
    EXPECT_EQ(CityManagerShared::ShadowSelect, 0);

    rig.menu->ControlSelect(1);
    EXPECT_EQ(VehicleSettings::mobileController(), VehicleSettings::kSteeringWheel);  // the package's 2
    rig.menu->ControlSelect(0);
    EXPECT_EQ(VehicleSettings::mobileController(), VehicleSettings::kTouchButtons);
    // The drive style is passed on as it is; unlike the two choices above it is not limited to 0
    // and 1.
    rig.menu->DriveStyleSelect(3);
    EXPECT_EQ(VehicleSettings::drivingBehaviour(), 3);
}

TEST_F(MenuManagerTest, NoShadowsChosenOnceStaysThroughAGameplaySceneAndBack) {
    openMenu();
    rig.menu->GraphicsSet(1);
    // An empty scene stands between the two menus. The second menu has a new light, so its missing
    // shadows must come from ShadowSelect.
    engine->registerScene(2, "city", [] {});
    Scenes::load(2);
    frames(1);
    openMenu();
    EXPECT_EQ(rig.light->shadows, Shadows::None);
    CityManagerShared::ShadowSelect = 5;  // neither choice: the light keeps what the scene gave it
    openMenu();
    EXPECT_EQ(rig.light->shadows, Shadows::Soft);
}

TEST_F(MenuManagerTest, AModeButtonThenADriveStyleLoadsTheSceneBehindTheLoadingPanel) {
    engine->registerScene(6, "race", [] { createObject("race marker"); });
    openMenu();
    // Only remembers the index and opens the drive mode panel. The load waits for the style
    // choice, so the scene is still 1.
    rig.menu->SceneNumber(6);
    EXPECT_TRUE(rig.driveMode.shown());
    EXPECT_EQ(engine->currentScene(), 1);
    rig.menu->DriveModeWithSceneLoad(2);
    EXPECT_EQ(VehicleSettings::drivingBehaviour(), 2);
    EXPECT_TRUE(rig.loading.shown());  // visible for the rest of this frame
    // The requested load takes effect in the next frame, which gives the loading panel time to be
    // seen.
    EXPECT_EQ(engine->currentScene(), 1);
    frames(1);
    EXPECT_EQ(engine->currentScene(), 6);
    EXPECT_TRUE(findObject("race marker"));
}

TEST_F(MenuManagerTest, KeepingTheDriveStyleBeforeAnyModeLoadsSceneZero) {
    engine->registerScene(0, "start", [] {});
    openMenu();
    // Chosen beforehand, so the last check can show that this way of loading leaves the style
    // alone.
    VehicleSettings::selectDrivingBehaviour(1);
    rig.menu->LoadSceneAfterOptionsSelect();
    frames(1);
    EXPECT_EQ(engine->currentScene(), 0);
    EXPECT_EQ(VehicleSettings::drivingBehaviour(), 1);
}

TEST_F(MenuManagerTest, SelectSceneToLoadGoesAtOnceAndAnUnknownIndexLeavesTheMenuUsable) {
    engine->registerScene(13, "lobby", [] {});
    openMenu();
    // An index with no scene must not raise the loading panel, which would otherwise stay over a
    // menu that never goes away.
    rig.menu->SelectSceneToLoad(42);
    EXPECT_FALSE(rig.loading.shown());
    frames(1);
    EXPECT_EQ(engine->currentScene(), 1);
    EXPECT_TRUE(logged("no scene has build index 42"));
    rig.menu->SelectSceneToLoad(13);
    EXPECT_TRUE(rig.loading.shown());
    frames(1);
    EXPECT_EQ(engine->currentScene(), 13);
}

TEST_F(MenuManagerTest, BackgroundFadeStepsInThirtyTwoBitFloatsAndHidesTheOverlay) {
    openMenu();  // a scene with the fade off: nothing moves
    frames(5);
    EXPECT_FLOAT_EQ(rig.fade->color.a, 1.0f);

    // Built by hand instead of through openMenu(), because the fade fields must be set before the
    // first frame runs.
    rig = MenuRig{};
    loadScene(1, [&] {
        rig.build(1);
        rig.menu->HaveBackgroundFade = true;
        rig.menu->FadeTimer = 1;  // one hundredth a frame
    }, "menu");
    // The first frame already steps; after 99 frames the 32-bit opacity is still above 0.01.
    frames(99);
    // Repeats the subtraction in the same 32-bit steps, so rounding builds up alike and the values
    // can be compared exactly. A single 1 - 99 * 0.01 could differ in the last bits.
    float expected = 1.0f;
    for (int i = 0; i < 99; ++i) expected = expected - 1.0f * 0.01f;
    EXPECT_EQ(rig.fade->color.a, expected);
    EXPECT_GT(rig.fade->color.a, 0.01f);
    EXPECT_TRUE(rig.fadeObj.shown());
    // The hundredth step takes the opacity below 0.01, and the overlay is hidden in that same
    // frame.
    frames(1);
    EXPECT_FALSE(rig.fadeObj.shown());
    EXPECT_LT(rig.fade->color.a, 0.01f);
}

TEST_F(MenuManagerTest, QuitLinkAndTheAdButtons) {
    openMenu();
    rig.menu->ShowAds();
    rig.menu->ShowRewardedAd();
    EXPECT_FALSE(engine->quitRequested);
    rig.menu->OpenURL("https://roadhaven.example.com/more-games");
    rig.menu->OpenURL("file:///etc/passwd");
    // Comparing the whole list also proves that the file link was not passed on.
    EXPECT_EQ(engine->openedLinks, std::vector<std::string>{"https://roadhaven.example.com/more-games"});
    rig.menu->ExitFromGame();
    EXPECT_TRUE(engine->quitRequested);
}

}  // namespace
}  // namespace rh::test
