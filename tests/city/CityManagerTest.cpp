// The driving scenes' controller: the chosen car, the published sounds, horn, get-out button,
// fade, time controls and panels.
#include <gtest/gtest.h>

#include "city/CityManager.h"
#include "content/CarModels.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Multiplayer.h"
#include "platform/Physics.h"
#include "platform/SoundBank.h"
#include "platform/Time.h"
#include "platform/Vehicle.h"
#include "platform/VehicleSettings.h"
#include "progress/PlateSpawnShared.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

// The reference returned points at a Sound on an object of its own, so each sound can be started
// and queried separately.
SoundRef makeSound(const char* name, std::string_view clip) {
    auto& s = createObject(name).add<Sound>();
    s.clip = SoundBank::clip(clip);
    return SoundRef(s);
}

// A driving scene with three cars, a person, a light, sounds, a fade and panels, all handed to one
// CityManager. Much of what the manager works with is static or engine-wide: the chosen car, the
// shadow choice, the time scale and the audio pause. These outlive a scene, so the constructor and
// destructor reset them around each test, and a test sets its own choices before buildCity,
// because the manager applies them when it starts.
class CityManagerTest : public EngineFixture {
protected:
    CityManagerTest() {
        // The third car is chosen, and not the first, so that code which simply takes index 0 is
        // noticed.
        CityManager::CarSelect = 2;
        CityManager::ShadowSelect = 0;
        CityManager::CarKiwistatic = {};
        VehicleController::StaticSpeed = 0;
        // The horn axis is released in case an earlier test left it held.
        Input::setAxis("CarHorn", 0);
    }
    ~CityManagerTest() override {
        // A test may end with time stopped and audio paused, and the next one would then start
        // frozen.
        Time::setScale(1);
        Audio::setPaused(false);
        CityManager::CarSelect = 0;
    }

    /// A city with three drivable cars, a person who may start seated, and the HUD objects.
    void buildCity(int index = 2, bool personStartsInCar = true) {
        // Quit loads scene 0, so that scene has to exist.
        engine->registerScene(0, "start", [] { createObject("title"); });
        // Everything is captured by value because the builder runs again when RestartScene reloads
        // the scene, long after buildCity has returned.
        loadScene(index, [=, this] {
            ObjectRef ground = createObject("Ground");
            ground.setPosition({0, -0.5f, 0});
            ground.add<BoxCollider>().size = {60, 1, 60};
            ObjectRef sun = createObject("Sun");
            auto& light = sun.add<Light>();
            // The light starts without shadows, so soft shadows later on must come from the
            // manager.
            light.shadows = Shadows::None;
            manager = &createObject("City Manager").add<CityManager>();
            CityManager& m = *manager;
            m.LightNshadows = light;
            for (int i = 0; i < 3; ++i) {
                // The cars stand 8 m apart, so their bodies do not touch while all three exist.
                ObjectRef car = CarModels::build(i, {}, {static_cast<float>(i) * 8, 0, 0});
                makeDrivable(car);
                m.CarKiwi.push_back(EnterExitVehicleRef(car.add<EnterExitVehicle>()));
                m.Cars.push_back(car);
            }
            person = createObject("Person");
            person.setPosition({-10, 0, -10});
            player = &person.add<EnterExitPlayer>();
            player->startInVehicle = personStartsInCar;
            m.PersonObj = person;
            m.HavePersonStartInCar = personStartsInCar;
            m.CarSpawnPosition = createObject("Car Spawn");
            m.CarSpawnPosition.setPosition({30, 0, 30});
            m.LoadingPanel = createObject("Loading Panel");
            m.LoadingPanel.hide();
            m.ExitCarBTN = createObject("Get Out Button");
            m.CustomizePanelCheck = createObject("Customise Panel");
            m.CustomizePanelCheck.hide();
            m.UseSpeedExitBTN = true;
            m.CarHornSound = makeSound("Horn", SoundBank::kHorn);
            // The horn loops, so a single start is enough for as long as it is held.
            m.CarHornSound.get()->loop = true;
            m.UseDoorSounds = true;
            m.EnterCar = makeSound("Door In", SoundBank::kDoor);
            m.ExitCar = makeSound("Door Out", SoundBank::kDoor);
            m.LocalPersonHurt = makeSound("Hurt", SoundBank::kHurt);
            m.LocalPersonDie = makeSound("Die", SoundBank::kScream);
            for (int s = 0; s < 4; ++s) m.LocalPersonScream.push_back(makeSound("Scream", SoundBank::kScream));
            m.HaveBackgroundFade = true;
            m.BackgroundFadeObj = createObject("Fade");
            m.BackgroundFade = ImageRef(m.BackgroundFadeObj.add<UiImage>());
            m.FadeTimer = 2;
            for (int p = 0; p < 3; ++p) {
                m.Content.push_back(createObject("Panel " + std::to_string(p)));
                // The first panel alone is shown, which is the state from which paging begins.
                if (p > 0) m.Content.back().hide();
            }
        });
    }

    CityManager* manager = nullptr;
    ObjectRef person;
    EnterExitPlayer* player = nullptr;
};

TEST_F(CityManagerTest, ShowsOnlyTheChosenCarAndSeatsThePersonInItAfterAPhysicsStep) {
    // Slow time and paused audio are set on purpose, so that the checks below prove the manager's
    // start undoes both.
    Time::setScale(0.3f);
    Audio::setPaused(true);
    buildCity();
    // One frame is enough for the car choice and the shared values; seating the person needs a
    // physics step as well, hence the two further frames before driving() is checked.
    frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(manager->Cars[static_cast<std::size_t>(i)].shown(), i == 2) << i;
    EXPECT_EQ(PlateSpawnShared::CurrentCar, manager->Cars[2]);
    EXPECT_EQ(CityManager::CarKiwistatic, manager->CarKiwi[2]);
    EXPECT_EQ(Time::scale(), 1.0f);
    EXPECT_FALSE(Audio::paused());
    // The fourth shared scream is the last entry of the list, index 3.
    EXPECT_EQ(CityManager::PersonScream4, manager->LocalPersonScream[3]);
    EXPECT_TRUE(CityManager::UseDoorSoundStatic);
    frames(2);
    ASSERT_TRUE(player->driving());
    EXPECT_EQ(player->vehicle(), manager->CarKiwi[2].get());
    // A seated person is hidden, since the car takes their place in the scene.
    EXPECT_FALSE(person.shown());
}

TEST_F(CityManagerTest, StartRemovesWhatOnlinePlayLeft) {
    ObjectRef online, service;
    loadScene(5, [&] {
        online = createObject("Tamso_QuantaScripts");
        service = createObject(Multiplayer::kServiceObjectName);
    });
    // Persistent objects survive a scene load. Without this the load itself would remove them and
    // the test would prove nothing about the manager.
    online.setPersistent();
    service.setPersistent();
    buildCity();
    frames(1);
    EXPECT_FALSE(online.alive());
    EXPECT_FALSE(service.alive());
}

TEST_F(CityManagerTest, ACarIndexWithNoCarHidesThemAllAndKeepsTheSharedValues) {
    const ObjectRef before = createObject("older car");
    PlateSpawnShared::CurrentCar = before;
    // Three cars give the indexes 0 to 2, so 7 matches none of them.
    CityManager::CarSelect = 7;
    buildCity();
    frames(1);
    for (const ObjectRef& car : manager->Cars) EXPECT_FALSE(car.shown());
    // The constructor emptied this reference, and with no car chosen nothing fills it.
    EXPECT_FALSE(CityManager::CarKiwistatic.alive());
    EXPECT_EQ(PlateSpawnShared::CurrentCar, before);
}

TEST_F(CityManagerTest, GetOutButtonOnlyAtTwentyKmhOrLessWithTheCustomisePanelClosed) {
    buildCity();
    struct Step {
        float speed;
        bool customising;
        bool shown;
    };
    // The limit includes 20 itself: 20.0 shows the button and 20.01 hides it. At 12 the speed is
    // fine, so the open customise panel alone hides it, and the last step shows that closing the
    // panel brings it back.
    for (const Step s : {Step{0, false, true}, Step{20.0f, false, true}, Step{20.01f, false, false},
                         Step{64, false, false}, Step{12, true, false}, Step{12, false, true}}) {
        if (s.customising)
            manager->CustomizePanelCheck.show();
        else
            manager->CustomizePanelCheck.hide();
        VehicleController::StaticSpeed = s.speed;
        manager->onFrame();  // the published value stays as set, whatever the cars do
        EXPECT_EQ(manager->ExitCarBTN.shown(), s.shown) << s.speed << " " << s.customising;
    }
}

TEST_F(CityManagerTest, HornPlaysOnceWhileHeldAndStopsOnRelease) {
    buildCity();
    Input::setAxis("CarHorn", 1);
    frames(30);
    EXPECT_TRUE(manager->CarHornSound.isPlaying());
    // 30 frames held must give one start; starting the sound anew each frame would stutter and
    // count 30.
    EXPECT_EQ(manager->CarHornSound.get()->timesStarted(), 1u);
    // The axis need not return to exactly 0: a small rest value such as 0.1 already counts as
    // released.
    Input::setAxis("CarHorn", 0.1f);
    frames(1);
    EXPECT_FALSE(manager->CarHornSound.isPlaying());
}

TEST_F(CityManagerTest, DoorSoundsPlayOnGettingOutAndIn) {
    buildCity();
    // The person is seated by the third frame and cannot get out before that.
    frames(3);
    ASSERT_TRUE(player->driving());
    player->GetOut();
    // The sounds are checked through the static references, which the manager fills from its own
    // fields at the start.
    EXPECT_TRUE(CityManager::ExitCarStatic.isPlaying());
    EXPECT_TRUE(player->getInto(*manager->CarKiwi[2].get()));
    EXPECT_TRUE(CityManager::EnterCarStatic.isPlaying());
}

TEST_F(CityManagerTest, StopTimeHoldsThroughASceneLoadUntilTheNextManagerStarts) {
    buildCity();
    frames(1);
    manager->SlowDownTime();
    EXPECT_EQ(Time::scale(), 0.3f);
    manager->StopTime();
    EXPECT_EQ(Time::scale(), 0.0f);
    EXPECT_TRUE(Audio::paused());
    // This scene has no CityManager, so nothing in it puts the time scale or the audio back.
    engine->registerScene(5, "plain", [] { createObject("nothing to undo it"); });
    // SceneLoad leaves the time scale alone, unlike Quit and RestartScene, which set it to 1.
    manager->SceneLoad(5);
    // The load takes effect in the next frame, and it does so even with the time scale at 0.
    frames(1);
    ASSERT_EQ(engine->currentScene(), 5);
    EXPECT_EQ(Time::scale(), 0.0f);
    EXPECT_TRUE(Audio::paused());
    // A new manager's start is what lets time and sound run again.
    buildCity(2);
    frames(1);
    EXPECT_EQ(Time::scale(), 1.0f);
    EXPECT_FALSE(Audio::paused());
}

TEST_F(CityManagerTest, RestartAndQuitShowTheLoadingPanelAndRunAtNormalSpeed) {
    buildCity();
    frames(1);
    // Time is stopped first, so the scale of 1 read after Quit must have been set by Quit, before
    // the new scene loads.
    manager->StopTime();
    manager->Quit();
    EXPECT_TRUE(manager->LoadingPanel.shown());
    EXPECT_EQ(Time::scale(), 1.0f);
    frames(1);
    EXPECT_EQ(engine->currentScene(), 0);

    buildCity(2);
    frames(1);
    manager->RestartScene();
    frames(1);
    EXPECT_EQ(engine->currentScene(), 2);
    // The restart runs the scene's builder again, so a new City Manager is found and the manager
    // member points to it.
    EXPECT_TRUE(findObject("City Manager"));
}

TEST_F(CityManagerTest, BackgroundFadeStepsEachFrameAndHidesNearZero) {
    buildCity();
    frames(1);
    EXPECT_FLOAT_EQ(manager->BackgroundFade.opacity(), 1.0f - 0.02f);
    // 49 steps have now run, leaving 1 - 49 * 0.02 = 0.02, which is still above the 0.01 at which
    // the fade object is hidden.
    frames(48);
    EXPECT_TRUE(manager->BackgroundFadeObj.shown());
    frames(1);  // 50 steps of 0.02: 0.01 or less
    EXPECT_FALSE(manager->BackgroundFadeObj.shown());
}

TEST_F(CityManagerTest, PanelsPageWithWrapAroundBothWays) {
    buildCity();
    // Gives the index of the shown panel, -1 when there is none and -2 when there are several, so
    // a page left open also fails the comparison.
    const auto shownPanel = [&] {
        int shown = -1;
        for (std::size_t i = 0; i < manager->Content.size(); ++i)
            if (manager->Content[i].shown()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    };
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        manager->Next();
        seen.push_back(shownPanel());
    }
    for (int i = 0; i < 3; ++i) {
        manager->Back();
        seen.push_back(shownPanel());
    }
    // From panel 0, four steps forward give 1, 2, 0, 1 and three steps back give 0, 2, 1, so both
    // ends of the list are crossed.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 0, 2, 1}));
}

TEST_F(CityManagerTest, PlacesThePersonAndCarsAndSelectsControlsShadowsAndStyle) {
    CityManager::ShadowSelect = 0;
    // The person stays on foot here, so nobody is seated and hidden while the person is being
    // placed.
    buildCity(2, false);
    frames(1);
    EXPECT_EQ(manager->LightNshadows.shadows(), Shadows::Soft);
    EXPECT_EQ(VehicleSettings::mobileController(), VehicleSettings::kTouchButtons);

    manager->SpawnPersonInFrontOfCar();
    const Vec3 car = manager->Cars[2].position();
    EXPECT_EQ(person.position().x, car.x);
    // The offset is 1 m along the world's z axis.
    EXPECT_EQ(person.position().z, car.z + 1);

    manager->SpawnCarInFront(0);
    EXPECT_TRUE(manager->Cars[0].shown());
    // Car 0 was built at x = 0, so 30 shows that it was moved to the spawn point and not just made
    // visible.
    EXPECT_EQ(manager->Cars[0].position().x, 30.0f);
    manager->SpawnCarInFront(3);  // no such car: nothing happens
    manager->DespawnAll();
    for (const ObjectRef& c : manager->Cars) EXPECT_FALSE(c.shown());

    manager->ControlSelect(1);
    EXPECT_EQ(VehicleSettings::mobileController(), VehicleSettings::kSteeringWheel);
    // 4 is not one of the choices, so the steering wheel picked just before has to stay selected.
    manager->ControlSelect(4);
    EXPECT_EQ(VehicleSettings::mobileController(), VehicleSettings::kSteeringWheel);
    manager->ControlSelect(0);
    EXPECT_EQ(VehicleSettings::mobileController(), VehicleSettings::kTouchButtons);
    manager->DriveStyleSelect(2);
    EXPECT_EQ(VehicleSettings::drivingBehaviour(), 2);

    CityManager::ShadowSelect = 1;
    buildCity(2, false);
    frames(1);
    EXPECT_EQ(manager->LightNshadows.shadows(), Shadows::None);
    // The light is built without shadows, so None here shows that an unknown choice does not fall
    // back to 0, which would give soft shadows.
    CityManager::ShadowSelect = 5;  // not a choice: the light keeps its own setting
    buildCity(2, false);
    frames(1);
    EXPECT_EQ(manager->LightNshadows.shadows(), Shadows::None);
    // The driving behaviour is a shared setting that the fixture does not reset, so the test puts
    // it back itself.
    VehicleSettings::selectDrivingBehaviour(0);
}

}  // namespace
}  // namespace rh::test
