#include "content/city/CityScoring.h"

#include "city/DriftControl.h"
#include "city/DriftPointScriptNormal.h"
#include "content/SceneSounds.h"
#include "platform/UiBuild.h"

namespace rh::CityScoring {

using namespace UiBuild;

/// Drift score and total at the top, the speed panel at the bottom: one of the two scorings.
void build(ObjectRef hud, Scoring scoring) {
    ObjectRef driftText = text(hud, "Drift Text", "DRIFT!",
                               {.anchor = Anchor::kTop, .offset = {0, -70}, .size = {500, 80}}, boldText(64, kAccent));
    ObjectRef driftPoints =
        text(hud, "Drift Points", "", {.anchor = Anchor::kTop, .offset = {0, -140}, .size = {500, 60}}, boldText(48));
    ObjectRef totalPanel =
        panel(hud, "Total Panel", {.anchor = Anchor::kTopRight, .offset = {-200, -60}, .size = {320, 80}}, kHudPanel);
    ObjectRef total = text(totalPanel, "Total Points", "0", fill(), boldText(40, kAccent));
    ObjectRef squeal =
        addSound(hud, "Drift Sound", SoundBank::kTyreSqueal, {.loop = true, .playWhenShown = true}).object();
    driftText.hide();
    squeal.hide();

    if (scoring == Scoring::DriftPoints) {
        auto& drift = hud.add<DriftControl>();
        drift.DriftPoints = TextRef(driftPoints.get<UiText>());
        drift.DriftText = driftText;
        drift.TotalPointsText = TextRef(total.get<UiText>());
        drift.DriftPointSound = squeal;
        ObjectRef speedPanel =
            panel(hud, "Speed Panel", {.anchor = Anchor::kBottom, .offset = {0, 90}, .size = {420, 150}}, kHudPanel);
        ObjectRef speed = text(speedPanel, "Speed", "", {.anchor = {0.5f, 0.65f}, .size = {400, 80}}, boldText(64));
        ObjectRef highest =
            text(speedPanel, "Highest Speed", "", {.anchor = {0.5f, 0.2f}, .size = {400, 40}}, bodyText(30, kMuted));
        drift.SpeedTrigger = speedPanel;
        drift.SpeedDisplay = TextRef(speed.get<UiText>());
        drift.HighestSpeedText = TextRef(highest.get<UiText>());
        drift.SpeedTrackerOn = 60;
    } else {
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
