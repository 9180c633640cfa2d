/*
 * Lays out a driving scene's HUD and wires its buttons, mostly by method name, to the manager, the
 * panel switches, the player and the car reset. The helpers each build one group under the HUD
 * node, while build runs them in drawing order and hands the manager the pieces it works with
 * later: the tips, the customise panel, the get-out button and the loading panel. scene.manager
 * and scene.player must be set before build is called, since both are dereferenced. The
 * full-screen covers are made last so that they lie over the rest.
 */
#include "content/driving/DrivingHud.h"

#include <string>

#include "content/SceneGlue.h"
#include "content/driving/PauseKey.h"
#include "content/ScreenCovers.h"
#include "platform/CarReset.h"
#include "platform/InfoLabel.h"
#include "platform/InputControls.h"
#include "platform/UiBuild.h"

namespace rh::DrivingHud {
namespace {

using namespace UiBuild;

// The switch is a component on the given object, returned by reference so that buttons both inside
// and outside the panel can bind its Show and Hide.
PanelSwitch& switchFor(ObjectRef on, std::vector<ObjectRef> targets) {
    auto& s = on.add<PanelSwitch>();
    s.Targets = std::move(targets);
    return s;
}

/// Pause and slow motion at the top left; the pause panel resumes, restarts or quits.
void buildTimeControls(ObjectRef hud, CityManager& manager) {
    ObjectRef pausePanel = modal(hud, "Pause Panel");
    ObjectRef dialog = panel(pausePanel, "Pause Dialog", centred({680, 700}), kDialog);
    text(dialog, "Paused Title", "PAUSED", {.anchor = {0.5f, 0.84f}, .size = {600, 120}}, boldText(96));
    // The three buttons step by 0.2 of the 700-high dialog, which is 140 units; at 120 high each,
    // that leaves 20 between them.
    UiButton& resume =
        button(dialog, "Resume", "RESUME", {.anchor = {0.5f, 0.6f}, .size = {520, 120}}, buttonLook(48, kSuccess));
    UiButton& restart =
        button(dialog, "Restart", "RESTART", {.anchor = {0.5f, 0.4f}, .size = {520, 120}}, buttonLook(48));
    UiButton& quit =
        button(dialog, "Quit", "QUIT", {.anchor = {0.5f, 0.2f}, .size = {520, 120}}, buttonLook(48, kDanger));
    PanelSwitch& pauseSwitch = switchFor(pausePanel, {pausePanel});
    // Has to start hidden for PauseKey as well: the key asks whether this panel is shown to choose
    // between stopping and resuming time, so a panel left open would turn the first press into a
    // resume.
    pausePanel.hide();
    // The key sits on the HUD and not on the panel, so the object that listens is not the one it
    // hides.
    auto& pauseKey = hud.add<PauseKey>();
    pauseKey.Manager = ComponentRef<CityManager>(manager);
    pauseKey.PausePanel = pausePanel;

    UiButton& pause = button(hud, "Pause Button", "II",
                             {.anchor = Anchor::kTopLeft, .offset = {100, -100}, .size = {120, 120}}, buttonLook(48));
    // Two bindings on one button: time stops and the panel opens. PauseKey makes the same pair of
    // changes itself, so a change to what pausing does has to be made in both places.
    pause.bind(manager, "StopTime");
    pause.bind(pauseSwitch, "Show");
    resume.bind(manager, "ResumeTime");
    resume.bind(pauseSwitch, "Hide");
    // Restart and Quit go to the manager alone; nothing here hides the panel or resumes time for
    // them.
    restart.bind(manager, "RestartScene");
    quit.bind(manager, "Quit");

    UiButton& slow = button(hud, "Slow Motion Button", "SLOW",
                            {.anchor = Anchor::kTopLeft, .offset = {250, -100}, .size = {150, 120}}, buttonLook(36));
    slow.bind(manager, "SlowDownTime");
    UiButton& normal = button(hud, "Normal Speed Button", "1x",
                              {.anchor = Anchor::kTopLeft, .offset = {420, -100}, .size = {150, 120}}, buttonLook(36));
    // Shares ResumeTime with the pause panel's Resume, so a change to that method affects leaving
    // slow motion and leaving a pause alike.
    normal.bind(manager, "ResumeTime");
}

/// The customise panel: control type and drive style; the get-out button hides while it is open.
ObjectRef buildCustomise(ObjectRef hud, CityManager& manager) {
    ObjectRef customise = panel(hud, "Customise Panel", centred({1100, 700}), kDialog);
    customise.add<UiModal>();
    text(customise, "Customise Title", "CUSTOMISE", {.anchor = {0.5f, 0.9f}, .size = {800, 90}}, boldText(64));
    text(customise, "Controls Label", "STEERING", {.anchor = {0.5f, 0.74f}, .size = {800, 60}}, bodyText(36, kMuted));
    const char* controls[] = {"BUTTONS", "WHEEL"};
    // The loop index is both the label's place and the argument ControlSelect receives, so
    // reordering the labels changes which control type each button picks. The anchors come out at
    // 0.32 and 0.68.
    for (int c = 0; c < 2; ++c)
        button(customise, std::string("Control ") + controls[c], controls[c],
               {.anchor = {0.32f + 0.36f * static_cast<float>(c), 0.62f}, .size = {340, 100}}, buttonLook(36))
            .bind(manager, "ControlSelect", c);
    text(customise, "Style Label", "DRIVE STYLE", {.anchor = {0.5f, 0.46f}, .size = {800, 60}}, bodyText(36, kMuted));
    const char* styles[] = {"STANDARD", "SPORT", "DRIFT", "ARCADE"};
    // Passes 0 to 3 to DriveStyleSelect, so the order of the labels matters here too. The anchors
    // run 0.14, 0.38, 0.62, 0.86: steps of 264 on the 1100-wide panel, which leave 24 between
    // buttons 240 wide.
    for (int s = 0; s < 4; ++s)
        button(customise, std::string("Style ") + styles[s], styles[s],
               {.anchor = {0.14f + 0.24f * static_cast<float>(s), 0.34f}, .size = {240, 100}}, buttonLook(30))
            .bind(manager, "DriveStyleSelect", s);
    PanelSwitch& customiseSwitch = switchFor(customise, {customise});
    UiButton& close = button(customise, "Customise Close", "DONE", {.anchor = {0.5f, 0.12f}, .size = {360, 100}},
                             buttonLook(40, kSuccess));
    close.bind(customiseSwitch, "Hide");
    customise.hide();

    UiButton& open = button(hud, "Customise Button", "CAR",
                            {.anchor = Anchor::kTopLeft, .offset = {590, -100}, .size = {150, 120}}, buttonLook(36));
    // Only Show is bound, with no StopTime beside it, unlike the pause button.
    open.bind(customiseSwitch, "Show");
    return customise;
}

/// Tips paged one at a time by the manager's Next and Back.
void buildTips(ObjectRef hud, CityManager& manager, const std::vector<std::string>& tips) {
    // Tip 0 alone is left showing. The panels lie on the same spot, so two shown at once would
    // cover each other.
    for (std::size_t t = 0; t < tips.size(); ++t) {
        ObjectRef tip =
            panel(hud, "Tip " + std::to_string(t),
                  {.anchor = Anchor::kTopLeft, .offset = {420, -210}, .size = {680, 70}}, Panel{kPanelColor, 14});
        text(tip, "Tip Text", tips[t], fill(), bodyText(28));
        if (t > 0) tip.hide();
        // Appended in the order of def.tips, the order in which the manager's paging finds them.
        manager.Content.push_back(tip);
    }
    // Taking the offsets as the middles of the boxes, Back spans 5 to 75, the tip 80 to 760 and
    // Next 765 to 835, so widening the tip means moving the buttons.
    button(hud, "Tip Back", "<", {.anchor = Anchor::kTopLeft, .offset = {40, -210}, .size = {70, 70}}, buttonLook(36))
        .bind(manager, "Back");
    button(hud, "Tip Next", ">", {.anchor = Anchor::kTopLeft, .offset = {800, -210}, .size = {70, 70}}, buttonLook(36))
        .bind(manager, "Next");
}

}  // namespace

ObjectRef build(DrivingScene& scene, const DrivingSceneDef& def) {
    CityManager& manager = *scene.manager;
    ObjectRef hud = node({}, "HUD", fill());
    // Set before the read-outs run, because their callback receives only the scene and finds the
    // HUD through it.
    scene.hud = hud;
    // The pedals and the steering buttons stand at the bottom corners; the horn beside the
    // brake reaches under a bottom banner, so both give up the banner's strip.
    VehicleControls& controls = VehicleControls::build(hud);
    for (ObjectRef layout : {controls.pedals, controls.touchButtons})
        if (auto* rect = layout.get<UiRect>()) rect->clearOfBanner = true;
    InfoLabel::build(hud);
    // An empty std::function throws when called, so a scene without read-outs has to be skipped.
    if (def.readouts) def.readouts(scene);
    buildTimeControls(hud, manager);
    manager.CustomizePanelCheck = buildCustomise(hud, manager);
    // Without tips the Back and Next buttons are left out too, as they would have nothing to page.
    if (!def.tips.empty()) buildTips(hud, manager, def.tips);

    // Beside the pedals: out of the car at walking pace, into a car when on foot beside one.
    UiButton& getOut = button(hud, "Get Out Button", "EXIT",
                              {.anchor = Anchor::kTopRight, .offset = {-130, -290}, .size = {180, 120}}, buttonLook(36));
    getOut.bind(*scene.player, "EnterExit");
    manager.ExitCarBTN = getOut.object();
    manager.UseSpeedExitBTN = true;

    // Offered over the car, under the speed panel, once the car has lain on its roof or been stuck a while.
    auto& reset = createObject("Car Reset").add<CarReset>();
    UiButton& resetButton = button(hud, "Reset Car Button", "Reset car",
                                   {.anchor = Anchor::kCentre, .offset = {0, -20}, .size = {420, 120}},
                                   buttonLook(44, kSuccess));
    resetButton.bind(reset, "ResetCar");
    reset.button = resetButton.object();
    resetButton.object().hide();

    // Built after everything else, the fade cover last of all. Anything added to the HUD later
    // would lie above them unless they are moved to the end again, as the highway's crash panel
    // does.
    manager.LoadingPanel = ScreenCovers::loadingPanel(hud);
    ScreenCovers::fadeIn(manager, ScreenCovers::fadeCover(hud, def.fadeColor), def.fadeTimer);
    return hud;
}

}  // namespace rh::DrivingHud
