#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/EnterExit.h"
#include "platform/Light.h"
#include "platform/Object.h"
#include "platform/Sound.h"
#include "platform/UiImage.h"
#include "progress/CityManagerShared.h"

namespace rh {

/// The driving scenes' controller: shows the chosen car, publishes the scene's sounds for the
/// people and the doors, plays the horn, shows the get-out button at low speed, fades the
/// scene in, and runs the pause, slow motion, restart and quit buttons.
class CityManager : public Component {
public:
    ObjectRef LoadingPanel;
    std::vector<ObjectRef> Cars;  ///< one per car index, in the menu's order
    static inline std::int32_t& CarSelect = CityManagerShared::CarSelect;
    ObjectRef CarSpawnPosition;
    bool SteeringControl = false;
    bool HavePersonStartInCar = false;
    std::vector<EnterExitVehicleRef> CarKiwi;  ///< per car index: its enter-exit component
    static inline EnterExitVehicleRef CarKiwistatic;
    static inline std::int32_t& ShadowSelect = CityManagerShared::ShadowSelect;
    LightRef LightNshadows;
    ObjectRef PersonObj;
    static inline bool UseDoorSoundStatic = false;
    bool UseDoorSounds = false;
    SoundRef EnterCar;
    static inline SoundRef EnterCarStatic;
    bool UseSpeedExitBTN = false;
    SoundRef ExitCar;
    static inline SoundRef ExitCarStatic;
    ObjectRef ExitCarBTN;
    ObjectRef CustomizePanelCheck;
    SoundRef CarHornSound;
    bool HaveBackgroundFade = false;
    ObjectRef BackgroundFadeObj;
    ImageRef BackgroundFade;
    float FadeTimer = 1.0f;
    SoundRef LocalPersonHurt;
    static inline SoundRef PersonHurt;
    SoundRef LocalPersonDie;
    static inline SoundRef PersonDie;
    std::vector<SoundRef> LocalPersonScream;  ///< four screams
    static inline SoundRef PersonScream1, PersonScream2, PersonScream3, PersonScream4;
    std::vector<ObjectRef> Content;  ///< panels paged by Next and Back; panel 0 shows first

    void onCreated() override;
    void onStart() override;
    void onFrame() override;

    void ControlSelect(int choice);
    void RestartScene();
    void Quit();
    void ShowNormalAds();
    void SlowDownTime();
    void StopTime();
    void ResumeTime();
    void SceneLoad(int scene);
    void DriveStyleSelect(int choice);
    void SpawnPersonInFrontOfCar();
    void SpawnCarInFront(int carnumber);
    void DespawnAll();
    void Next();
    void Back();

    /// Points the vehicle package's enter-exit handling at the published door sounds and
    /// start vehicle (done once by every driving scene's manager).
    static void connectEnterExit();

private:
    friend void declareCityTypes(TypeRegistry&);
    void publishSounds();
    void showChosenCar();
    void updateExitButton();

    std::int32_t Count = 0;
};

}  // namespace rh
