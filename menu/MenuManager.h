#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Light.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

namespace rh {

/// The menu scene's controller: the car carousel, the choices passed on to the driving scenes,
/// the drift points, the start of a gameplay scene and the background fade.
class MenuManager : public Component {
public:
    std::vector<ObjectRef> Cars;            ///< the carousel's car models, by car index
    std::vector<ObjectRef> CarBTN;          ///< one button object per car, shown with its car
    ObjectRef LoadingPanel;                 ///< shown once a scene load has been asked for
    TextRef TotalPointsText;                ///< shows the drift points
    LightRef LightNshadows;                 ///< the menu light whose shadows the graphics choice sets
    ObjectRef DriveMode;                    ///< the drive style panel
    static inline std::int32_t HowManyTimesMenuLoaded = 0;
    ObjectRef StartLoadingScreenOFF;        ///< the start screen, hidden from the second menu start on
    std::vector<ObjectRef> CarSelectScreen; ///< shown at once from the second menu start on
    bool HaveBackgroundFade = false;
    ObjectRef BackgroundFadeObj;
    ImageRef BackgroundFade;
    float FadeTimer = 1.0f;                 ///< the overlay's opacity falls by FadeTimer × 0.01 a frame

    void onStart() override;
    void onFrame() override;

    void ExitFromGame();
    void ColorSelect(int choice);
    void GraphicsSet(int choice);
    void NextCar();
    void BackCar();
    void SelectCar(int choice);
    void DriveStyleSelect(int choice);
    void ControlSelect(int choice);
    void OpenURL(std::string url);
    void ShowAds();
    void ShowRewardedAd();
    void SelectSceneToLoad(int choice);
    void SceneNumber(int scene);
    void DriveModeWithSceneLoad(int choice);
    void LoadSceneAfterOptionsSelect();

private:
    friend void declareMenuTypes(TypeRegistry&);
    void requestScene(int buildIndex);

    std::int32_t Count = 0;
    std::int32_t TotalPoints = 0;
    std::int32_t SceneToLoad = 0;
};

}  // namespace rh
