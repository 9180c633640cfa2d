/*
 * Adds the highway run's own parts to a driving HUD: a board with the distance and a clock, and
 * the panel shown after a crash. buildReadouts needs only the HUD and the plate spawner, which
 * receives the distance text. buildCrashPanel needs a finished driving scene, because it uses the
 * manager, its covers and the list of cars; it then gives each car a crash component pointing at
 * one shared panel and pair of sounds.
 */
#include "content/highway/HighwayHud.h"

#include "challenges/CarCrash.h"
#include "challenges/PlayerTime.h"
#include "content/SceneSounds.h"
#include "platform/Scenes.h"
#include "platform/UiBuild.h"

namespace rh::HighwayHud {

using namespace UiBuild;

void buildReadouts(ObjectRef hud, PlateSpawn& spawn) {
    ObjectRef board =
        panel(hud, "Distance Panel", {.anchor = Anchor::kTopRight, .offset = {-40, -40}, .size = {620, 130}, .pivot = Anchor::kTopRight},
              kHudPanel);
    // On the 130-high board this line spans about 58 to 118 and the clock below about 9 to 53, so
    // the two do not touch.
    ObjectRef distance =
        text(board, "Distance Text", "Total Distance: 0 KM", {.anchor = {0.5f, 0.68f}, .size = {620, 60}}, boldText(44));
    ObjectRef clock = text(board, "Run Clock", "0:00", {.anchor = {0.5f, 0.24f}, .size = {620, 44}}, boldText(34, kAccent));
    spawn.CarDistance = distance.get<UiText>();
    // The clock component sits on the HUD itself and writes to the smaller line of the board.
    hud.add<PlayerTime>().timerText = clock.get<UiText>();
}

namespace {

// Carries the parts of the panel that change after it is built, so that they can be handed to
// every car's crash component.
struct CrashPanel {
    ObjectRef root, newHigh;
    TextRef time, distance, highest;
};

CrashPanel buildPanel(ObjectRef hud, CityManager& manager) {
    CrashPanel p;
    p.root = modal(hud, "Crash Panel");
    ObjectRef dialog = panel(p.root, "Crash Dialog", centred({1000, 820}), kDialog);
    text(dialog, "Crash Title", "CRASHED!", {.anchor = {0.5f, 0.88f}, .size = {900, 120}}, boldText(96, kDanger));
    p.time = text(dialog, "Time Taken", "", {.anchor = {0.5f, 0.73f}, .size = {900, 60}}, bodyText(40)).get<UiText>();
    text(dialog, "Distance Label", "DISTANCE", {.anchor = {0.5f, 0.62f}, .size = {900, 44}}, bodyText(30, kMuted));
    p.distance =
        text(dialog, "Distance Travelled", "0 KM", {.anchor = {0.5f, 0.53f}, .size = {900, 90}}, boldText(80, kAccent))
            .get<UiText>();
    p.highest = text(dialog, "Highest Distance", "", {.anchor = {0.5f, 0.41f}, .size = {900, 56}}, bodyText(38))
                    .get<UiText>();
    p.newHigh = panel(dialog, "New High", {.anchor = {0.5f, 0.31f}, .size = {440, 70}}, Panel{kSuccess, 35});
    text(p.newHigh, "New High Text", "NEW RECORD!", fill(), boldText(40));
    // Hidden on its own as well as with the whole panel, so opening the panel does not by itself
    // announce a record.
    p.newHigh.hide();
    // On the 1000-wide dialog Retry spans 110 to 490 and Menu 510 to 890.
    button(dialog, "Retry", "RETRY", {.anchor = {0.3f, 0.13f}, .size = {380, 120}}, buttonLook(48, kSuccess))
        .bind(manager, "RestartScene");
    button(dialog, "Menu", "MENU", {.anchor = {0.7f, 0.13f}, .size = {380, 120}}, buttonLook(48))
        .bind(manager, "SceneLoad", Scenes::kMenuScene);
    p.root.hide();
    return p;
}

}  // namespace

void buildCrashPanel(DrivingScene& scene) {
    CityManager& manager = *scene.manager;
    const CrashPanel panel = buildPanel(scene.hud, manager);
    // The covers stay above the panel: the loading panel shows when Retry or Menu is pressed.
    manager.LoadingPanel.setParent(scene.hud, false);
    // Moved after the loading panel, which keeps the order the HUD built them in, with the fade
    // cover on top.
    manager.BackgroundFadeObj.setParent(scene.hud, false);

    // One pair of sounds on the HUD serves all the cars. The counting sound loops, so whoever
    // starts it also has to stop it.
    SoundRef crash(addSound(scene.hud, "Crash Sound", SoundBank::kCrash));
    SoundRef counting(addSound(scene.hud, "Counting Sound", SoundBank::kCounting, {.loop = true}));
    // Each car needs its own component, since the player may be driving any of them when the crash
    // comes.
    for (ObjectRef car : scene.cars) {
        auto& crashes = car.add<CarCrash>();
        crashes.CrashPanel = panel.root;
        crashes.TimeTaken = panel.time;
        crashes.DistanceTravelled = panel.distance;
        crashes.HighestDistanceText = panel.highest;
        crashes.NewHigh = panel.newHigh;
        crashes.CrashSound = crash;
        crashes.CoinBuilder = counting;
    }
}

}  // namespace rh::HighwayHud
