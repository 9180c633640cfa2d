/*
 * Runs a driving scene from start to exit. On creation it hooks the enter-exit handling to static
 * values, and onStart then fills those statics from the scene's own fields, so other code can
 * reach them without holding a manager. The same start undoes any pause left behind and shows the
 * car picked by the shared CarSelect. After that, onFrame polls the horn, speed and fade, while
 * the public operations change time, scenes, cars and panels when called.
 */
#include "city/CityManager.h"

#include "effects/ScreenFade.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/Vehicle.h"
#include "platform/VehicleSettings.h"
#include "progress/DrivingChoices.h"
#include "progress/OnlineRoot.h"
#include "progress/PlateSpawnShared.h"

namespace rh {
namespace {

constexpr float kExitButtonTopSpeed = 20.0f;  // km/h
constexpr float kHornThreshold = 0.1f;

// The sign is tested before the cast, so -1 is refused without ever being turned into a huge
// unsigned number.
bool isIndex(std::int32_t i, std::size_t size) { return i >= 0 && static_cast<std::size_t>(i) < size; }

}  // namespace

// The hooks capture nothing and read the statics when called, so they can be connected before
// onStart publishes and pick up later values without reconnecting.
void CityManager::connectEnterExit() {
    EnterExitHooks& hooks = EnterExit::hooks();
    hooks.useDoorSounds = [] { return UseDoorSoundStatic; };
    hooks.enterSound = [] { return EnterCarStatic; };
    hooks.exitSound = [] { return ExitCarStatic; };
    hooks.startVehicle = [] { return CarKiwistatic.get(); };
}

void CityManager::onCreated() { connectEnterExit(); }

void CityManager::onStart() {
    publishSounds();
    // The pause and slow-motion buttons may have left the last scene held and silent.
    Audio::setPaused(false);
    Time::setScale(1.0f);
    OnlineRoot::remove();
    OnlineRoot::removeService();
    showChosenCar();
    VehicleSettings::selectMobileController(SteeringControl ? VehicleSettings::kSteeringWheel
                                                            : VehicleSettings::kTouchButtons);
    DrivingChoices::applyShadows(LightNshadows);
}

void CityManager::publishSounds() {
    PersonHurt = LocalPersonHurt;
    PersonDie = LocalPersonDie;
    SoundRef* screams[] = {&PersonScream1, &PersonScream2, &PersonScream3, &PersonScream4};
    // Slots past the end of the list are emptied rather than left alone: with two screams,
    // PersonScream3 and PersonScream4 lose whatever an earlier scene put there.
    for (std::size_t i = 0; i < 4; ++i) *screams[i] = i < LocalPersonScream.size() ? LocalPersonScream[i] : SoundRef();
    UseDoorSoundStatic = UseDoorSounds;
    EnterCarStatic = EnterCar;
    ExitCarStatic = ExitCar;
}

// A CarSelect outside the list hides every car and leaves CurrentCar as it was.
void CityManager::showChosenCar() {
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(Cars.size()); ++i) {
        if (i != CarSelect) {
            Cars[static_cast<std::size_t>(i)].hide();
            continue;
        }
        Cars[static_cast<std::size_t>(i)].show();
        PlateSpawnShared::CurrentCar = Cars[static_cast<std::size_t>(i)];
        // CarKiwi is filled separately from Cars and may be shorter, so it gets its own range
        // check.
        if (HavePersonStartInCar && isIndex(i, CarKiwi.size())) CarKiwistatic = CarKiwi[static_cast<std::size_t>(i)];
    }
}

void CityManager::onFrame() {
    if (Input::axis("CarHorn") > kHornThreshold) {
        // Starting only when silent lets the sound run on while the horn is held, instead of
        // restarting it every frame.
        if (!CarHornSound.isPlaying()) CarHornSound.play();
    } else {
        CarHornSound.stop();
    }
    if (UseSpeedExitBTN) updateExitButton();
    if (HaveBackgroundFade) ScreenFade::fadeOutStep(BackgroundFade, BackgroundFadeObj, FadeTimer * 0.01f);
}

void CityManager::updateExitButton() {
    // Exactly 20 km/h still shows the button; an open customize panel hides it at any speed.
    if (VehicleController::StaticSpeed <= kExitButtonTopSpeed && !CustomizePanelCheck.shown())
        ExitCarBTN.show();
    else
        ExitCarBTN.hide();
}

void CityManager::ControlSelect(int choice) { DrivingChoices::selectSteering(choice); }

void CityManager::RestartScene() {
    // Only time is put back here; the reloaded scene's onStart resumes the sound.
    Time::setScale(1.0f);
    LoadingPanel.show();
    Scenes::load(Scenes::current());
}

void CityManager::Quit() {
    Time::setScale(1.0f);
    LoadingPanel.show();
    Scenes::load(Scenes::kStartScene);
}

void CityManager::ShowNormalAds() {}

void CityManager::SlowDownTime() {
    Audio::setPaused(true);
    Time::setScale(0.3f);
}

void CityManager::StopTime() {
    Audio::setPaused(true);
    Time::setScale(0.0f);
}

void CityManager::ResumeTime() {
    Audio::setPaused(false);
    Time::setScale(1.0f);
}

void CityManager::SceneLoad(int scene) {
    LoadingPanel.show();
    Scenes::load(scene);
}

void CityManager::DriveStyleSelect(int choice) { VehicleSettings::selectDrivingBehaviour(choice); }

void CityManager::SpawnPersonInFrontOfCar() {
    if (!isIndex(CarSelect, Cars.size())) return;
    // One metre along world z, whatever way the car faces.
    PersonObj.setPosition(Cars[static_cast<std::size_t>(CarSelect)].position() + Vec3{0, 0, 1});
}

void CityManager::SpawnCarInFront(int carnumber) {
    // Works on any car in the list and changes neither CarSelect nor the other cars' visibility.
    if (!isIndex(carnumber, Cars.size())) return;
    const ObjectRef car = Cars[static_cast<std::size_t>(carnumber)];
    car.show();
    car.setPosition(CarSpawnPosition.position());
}

void CityManager::DespawnAll() {
    for (const ObjectRef& car : Cars) car.hide();
}

void CityManager::Next() {
    if (Content.empty()) return;
    const auto last = static_cast<std::int32_t>(Content.size()) - 1;
    // With three panels, Count goes 0, 1, 2 and then wraps to 0. The wrap hides the last panel
    // before showing the first, so a list of one keeps its panel visible.
    if (Count < last) {
        Content[static_cast<std::size_t>(Count)].hide();
        ++Count;
        Content[static_cast<std::size_t>(Count)].show();
    } else {
        Count = 0;
        Content.back().hide();
        Content.front().show();
    }
}

void CityManager::Back() {
    if (Content.empty()) return;
    if (Count >= 1) {
        Content[static_cast<std::size_t>(Count)].hide();
        --Count;
        Content[static_cast<std::size_t>(Count)].show();
    } else {
        // Panel 0 goes first, so a single panel stays shown.
        Count = static_cast<std::int32_t>(Content.size()) - 1;
        Content.front().hide();
        Content.back().show();
    }
}

}  // namespace rh
