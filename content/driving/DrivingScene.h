#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "city/CityManager.h"
#include "platform/EnterExit.h"
#include "platform/Light.h"
#include "platform/Object.h"

namespace rh {

struct DrivingScene;

/// The settings of a driving scene's advertising manager, with its ad-break notice on the HUD.
struct DrivingAds {
    bool showBanner = false;
    bool EnableAdBreaks = false;
    float AdTimer = 60;
};

/// What a driving scene states about itself; every field has a default, so a scene sets only
/// what differs. The kit builds the rest: the sun and the air, the player's cars (one per car
/// index, painted as chosen, with enter-exit), the on-foot player who starts seated, the chase
/// and on-foot cameras, `CityManager` with its sounds, and the HUD (the driving controls by
/// control type, the information label, pause with resume, restart and quit, slow motion, the
/// customise panel, the get-out button, the loading panel and the fade-in).
struct DrivingSceneDef {
    Vec3 start{0, 0, 0};             ///< where the player's cars stand
    Quat heading{};                  ///< the way they face
    Vec3 carSpawnOffset{0, 0, 12};   ///< from start: where SpawnCarInFront brings a car
    Vec3 personOffset{-2.5f, 0, 0};  ///< from start: the on-foot player before getting in
    bool personStartsInCar = true;
    Vec3 sunAngles{50, 135, 0};
    Shadows shadows = Shadows::Soft;  ///< until the settings' choice is applied at start
    bool steeringWheel = false;       ///< CityManager.SteeringControl
    std::vector<std::string> tips;    ///< panels paged by Next and Back; none by default
    Color fadeColor = Color::hex(0x0d0f13);
    float fadeTimer = 2.0f;  ///< the cover's opacity falls by this many hundredths a frame
    /// An advertising manager with these settings; none by default, so nothing interrupts a
    /// countdown or a manoeuvre.
    std::optional<DrivingAds> ads;

    /// The scene's own world (ground, buildings, life), built after the sun and the air and
    /// before the player's cars.
    std::function<void()> content;
    /// The scene's own read-outs (scores, timers), built on the HUD above the driving controls
    /// and the information label, before pause and the panels.
    std::function<void(DrivingScene&)> readouts;
};

/// What the kit built, for the scene's own content to wire into.
struct DrivingScene {
    CityManager* manager = nullptr;
    EnterExitPlayer* player = nullptr;
    ObjectRef hud;
    LightRef sun;
    std::vector<ObjectRef> cars;  ///< one per car index, in the menu's order
    ObjectRef person;             ///< the on-foot player
    AdsManager* ads = nullptr;    ///< when the scene holds one
};

/// Builds a driving scene from its definition.
DrivingScene buildDrivingScene(const DrivingSceneDef& def);

}  // namespace rh
