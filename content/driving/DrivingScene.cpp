/*
 * Builds a whole driving scene from its definition and returns handles to the parts. Each step
 * uses what earlier ones made: the light and air come first, then the scene's own content, the
 * player, the manager that refers to the player, the HUD that binds to the manager, and last the
 * optional ads on the HUD. The returned scene holds references and plain pointers to components
 * that live on the created objects, so copying it copies no part of the scene.
 */
#include "content/driving/DrivingScene.h"

#include <string>

#include "content/SceneSounds.h"
#include "content/driving/DrivingHud.h"
#include "content/driving/DrivingPlayer.h"
#include "platform/Environment.h"
#include "platform/UiBuild.h"

namespace rh {
namespace {

// Puts the sound on the manager's object and wraps it in a reference, which is the form the
// manager's fields hold.
SoundRef managerSound(ObjectRef manager, std::string_view name, std::string_view clip, bool loop = false) {
    return SoundRef(addSound(manager, name, clip, {.loop = loop}));
}

/// The manager with the door, horn and person sounds it publishes to the vehicle package and
/// the city's people.
CityManager& buildManager(const DrivingSceneDef& def, const DrivingPlayer::Built& player, LightRef sun) {
    ObjectRef managerObject = createObject("City Manager");
    auto& manager = managerObject.add<CityManager>();
    // Cars and CarKiwi are parallel lists; both come from the same loop, so an index picks the
    // same car in each.
    manager.Cars = player.cars;
    manager.CarKiwi = player.enterExit;
    manager.CarSpawnPosition = player.spawnPoint;
    manager.PersonObj = player.person;
    manager.HavePersonStartInCar = def.personStartsInCar;
    manager.SteeringControl = def.steeringWheel;
    manager.LightNshadows = sun;
    manager.UseDoorSounds = true;
    // Opening and closing use the same clip but are separate sounds.
    manager.EnterCar = managerSound(managerObject, "Door Open", SoundBank::kDoor);
    manager.ExitCar = managerSound(managerObject, "Door Close", SoundBank::kDoor);
    // The only looping sound of the set: once started, it goes on until it is stopped.
    manager.CarHornSound = managerSound(managerObject, "Horn", SoundBank::kHorn, true);
    manager.LocalPersonHurt = managerSound(managerObject, "Person Hurt", SoundBank::kHurt);
    manager.LocalPersonDie = managerSound(managerObject, "Person Die", SoundBank::kScream);
    // Four separate sounds, named Scream 1 to Scream 4, all playing the one clip.
    for (int s = 0; s < 4; ++s)
        manager.LocalPersonScream.push_back(
            managerSound(managerObject, "Scream " + std::to_string(s + 1), SoundBank::kScream));
    return manager;
}

/// The advertising manager and its notice of a coming ad break, below the information label.
AdsManager& buildAds(ObjectRef hud, const DrivingAds& settings) {
    using namespace UiBuild;
    ObjectRef notice = panel(hud, "Ad Break Notice", {.anchor = Anchor::kTop, .offset = {0, -300}, .size = {520, 80}},
                             Panel{kPanelColor, 14});
    text(notice, "Ad Break Label", "AD BREAK IN",
         {.anchor = Anchor::kLeft, .offset = {30, 0}, .size = {340, 60}, .pivot = Anchor::kLeft},
         boldText(34).aligned(TextAlign::Left));
    // The number is a text of its own, so a countdown can rewrite it without touching the label.
    // In the 520-wide notice the label ends at 30 + 340 = 370, and the counter begins at 520 - 30
    // - 120 = 370, so neither can widen without overlapping the other.
    ObjectRef counter =
        text(notice, "Ad Break Countdown", "0",
             {.anchor = Anchor::kRight, .offset = {-30, 0}, .size = {120, 60}, .pivot = Anchor::kRight},
             boldText(40, kAccent).aligned(TextAlign::Right));

    auto& ads = createObject("Ads Manager").add<AdsManager>();
    ads.showBanner = settings.showBanner;
    ads.EnableAdBreaks = settings.EnableAdBreaks;
    ads.AdTimer = settings.AdTimer;
    ads.AdBreakText = notice;
    ads.counterText = counter.get<UiText>();
    return ads;
}

}  // namespace

DrivingScene buildDrivingScene(const DrivingSceneDef& def) {
    DrivingScene scene;
    ObjectRef sunObject = createObject("Sun");
    auto& light = sunObject.add<Light>();
    light.shadows = def.shadows;
    sunObject.setEulerAngles(def.sunAngles);
    createObject("Air").add<Environment>();
    scene.sun = LightRef(light);

    // Runs before the cars, the manager and the HUD exist and is given no scene, so content that
    // needs those has to be wired after this function returns.
    if (def.content) def.content();

    // The offsets are added along the world's axes and are not turned by the heading. With the
    // defaults and a start of (10, 0, 5), a car is brought to (10, 0, 17) and the person stands at
    // (7.5, 0, 5), whichever way the cars face.
    DrivingPlayer::Built player = DrivingPlayer::build(def.start, def.heading, def.start + def.carSpawnOffset,
                                                       def.start + def.personOffset, def.personStartsInCar);
    scene.cars = player.cars;
    scene.person = player.person;
    scene.player = player.player;
    scene.manager = &buildManager(def, player, scene.sun);
    DrivingHud::build(scene, def);
    // Without ad settings scene.ads stays null, so users of the scene must check it.
    if (def.ads) scene.ads = &buildAds(scene.hud, *def.ads);
    return scene;
}

}  // namespace rh
