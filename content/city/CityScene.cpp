// The free-roam city the player drives and walks in.
#include "content/city/CityScene.h"

#include "content/city/CityLayout.h"
#include "content/city/CityLife.h"
#include "content/city/CityScoring.h"
#include "content/city/CombatEffects.h"
#include "content/city/CombatZones.h"
#include "content/city/OnFootPlayer.h"
#include "content/city/StreetAreas.h"
#include "content/driving/DrivingScene.h"
#include "city/CrowdSize.h"
#include "platform/Navigation.h"

namespace rh {
namespace {

void buildCity(CityScoring::Scoring scoring) {
    // Half-metre cells keep the bake of a 300 m city short; people are 0.7 m across anyway.
    Navigation::BakeSettings bake;
    bake.cellSize = 0.5f;
    bake.cellHeight = 0.1f;
    Navigation::setBakeSettings(bake);

    DrivingSceneDef def;
    // The player starts in the right-hand lane of the middle street, heading north.
    def.start = {CityLayout::streetLine(2) + 1.75f, 0, CityLayout::streetLine(1) + CityLayout::kStreet / 2 + 10};
    const bool coins = scoring == CityScoring::Scoring::DriftCoins;
    def.tips = {coins ? "LONGER DRIFTS EARN MORE COINS" : "DRIFT IN THE SQUARES FOR POINTS",
                "HIT THE RAMPS AT SPEED", "GET OUT AND WALK THE PARK"};
    CombatEffects::Set effects;
    def.content = [&effects] {
        effects = CombatEffects::build();
        const CityLayout::Built city = CityLayout::build();
        StreetAreas::mark();
        CityLife::Settings life;
        life.blood = effects.blood;
        life.carsPerLoop = CrowdSize::cars() / 3;  // the rest join at the first frame
        CityLife::addPeople(city, life);
        CityLife::addTraffic(city, life);
        CityLife::addClouds();
    };
    def.ads = DrivingAds{.showBanner = false, .EnableAdBreaks = false};
    def.readouts = [scoring, &effects](DrivingScene& scene) {
        CityScoring::build(scene.hud, scoring);
        OnFootPlayer::build(scene, effects);
    };
    const DrivingScene scene = buildDrivingScene(def);
    OnFootPlayer::raiseDeathScreen(scene);
    CombatZones::build(scene.person, effects);
}

}  // namespace

void buildCityScene() {
    buildCity(CityScoring::Scoring::DriftPoints);
}

void buildDriftCoinsCityScene() {
    buildCity(CityScoring::Scoring::DriftCoins);
}

}  // namespace rh
