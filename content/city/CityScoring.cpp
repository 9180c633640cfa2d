#include "content/city/CityScoring.h"

#include "city/DriftControl.h"
#include "city/DriftPointScriptNormal.h"
#include "city/Speedometer.h"
#include "content/SceneSounds.h"
#include "platform/UiBuild.h"

namespace rh::CityScoring {

using namespace UiBuild;

/// The speed in large digits, at the top centre under the buttons' rows: on a 4:3 screen the
/// arrows and pedals leave no room between them at the bottom.
ObjectRef speedPanel(ObjectRef hud, std::string_view name, Vec2 size) {
    return panel(hud, name, {.anchor = Anchor::kTop, .offset = {0, -300}, .size = size, .pivot = Anchor::kTop},
                 kHudPanel);
}

/// Drift score and total at the top, the speed at the bottom: one of the two scorings.
void build(ObjectRef hud, Scoring scoring) {
    ObjectRef driftText = text(hud, "Drift Text", "DRIFT!",
                               {.anchor = Anchor::kTop, .offset = {170, -70}, .size = {500, 80}}, boldText(64, kAccent));
    ObjectRef driftPoints =
        text(hud, "Drift Points", "", {.anchor = Anchor::kTop, .offset = {170, -140}, .size = {500, 60}}, boldText(48));
    ObjectRef totalPanel =
        panel(hud, "Total Panel", {.anchor = Anchor::kTopRight, .offset = {-200, -60}, .size = {320, 80}}, kHudPanel);
    ObjectRef squeal =
        addSound(hud, "Drift Sound", SoundBank::kTyreSqueal, {.loop = true, .playWhenShown = true}).object();
    // The car's own tyres squeal in a slide too: the drift's squeal sits under them.
    squeal.get<Sound>()->volume = 0.35f;
    driftText.hide();
    squeal.hide();

    if (scoring == Scoring::DriftPoints) {
        ObjectRef total = text(totalPanel, "Total Points", "0", fill(), boldText(40, kAccent));
        auto& drift = hud.add<DriftControl>();
        drift.DriftPoints = TextRef(driftPoints.get<UiText>());
        drift.DriftText = driftText;
        drift.TotalPointsText = TextRef(total.get<UiText>());
        drift.DriftPointSound = squeal;
        ObjectRef speedPanel = CityScoring::speedPanel(hud, "Speed Panel", {420, 150});
        ObjectRef speed = text(speedPanel, "Speed", "", {.anchor = {0.5f, 0.65f}, .size = {400, 80}}, boldText(64));
        text(speedPanel, "Best Label", "BEST",
             {.anchor = {0.5f, 0.2f}, .offset = {-95, 0}, .size = {110, 40}, .pivot = Anchor::kRight},
             boldText(28, kAccent).aligned(TextAlign::Right));
        ObjectRef highest = text(speedPanel, "Highest Speed", "",
                                 {.anchor = {0.5f, 0.2f}, .offset = {-80, 0}, .size = {260, 40}, .pivot = Anchor::kLeft},
                                 boldText(30).aligned(TextAlign::Left));
        drift.SpeedTrigger = speedPanel;
        drift.SpeedDisplay = TextRef(speed.get<UiText>());
        drift.HighestSpeedText = TextRef(highest.get<UiText>());
        // As soon as the car rolls: the panel is the city's speedometer as well as its record.
        drift.SpeedTrackerOn = 3;
    } else {
        // Coins, as the garage shows them: the coin before the balance.
        picture(totalPanel, "Coin Icon", {.anchor = Anchor::kLeft, .offset = {45, 0}, .size = {52, 52}}, "coin", kAccent);
        ObjectRef total = text(totalPanel, "Total Points", "0", {.anchor = {0.58f, 0.5f}, .size = {220, 70}},
                               boldText(40, kAccent));
        ObjectRef meter = speedPanel(hud, "Speedometer Panel", {360, 100});
        ObjectRef reading = text(meter, "Speedometer Text", "", fill(), boldText(60));
        auto& speedometer = hud.add<Speedometer>();
        speedometer.Panel = meter;
        speedometer.SpeedText = TextRef(reading.get<UiText>());
        auto& coins = hud.add<DriftPointScriptNormal>();
        coins.Use3DText = false;
        coins.DriftPoints = TextRef(driftPoints.get<UiText>());
        coins.DriftScoreMultiplier = 1;
        coins.DriftText = driftText;
        coins.TotalPointsText = TextRef(total.get<UiText>());
        coins.DriftPointSound = squeal;
    }
}

}  // namespace rh::CityScoring
