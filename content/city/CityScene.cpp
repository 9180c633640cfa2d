// The free-roam city the player drives and walks in.
#include "content/city/CityScene.h"

#include "city/CityManager.h"
#include "content/city/CityHud.h"
#include "content/city/CityLayout.h"
#include "content/city/CityLife.h"
#include "content/city/CityPlayer.h"
#include "platform/Environment.h"
#include "platform/Light.h"
#include "platform/Navigation.h"
#include "platform/SoundBank.h"

namespace rh {
namespace {

SoundRef sound(ObjectRef parent, std::string_view name, std::string_view clip, bool loop = false) {
    auto& s = parent.createChild(name).add<Sound>();
    s.clip = SoundBank::clip(clip);
    s.loop = loop;
    return SoundRef(s);
}

void buildCity(CityHud::Scoring scoring) {
    // Half-metre cells keep the bake of a 300 m city short; people are 0.7 m across anyway.
    Navigation::BakeSettings bake;
    bake.cellSize = 0.5f;
    bake.cellHeight = 0.1f;
    Navigation::setBakeSettings(bake);

    ObjectRef sun = createObject("Sun");
    auto& light = sun.add<Light>();
    light.shadows = Shadows::Soft;
    sun.setEulerAngles({50, 135, 0});
    createObject("Air").add<Environment>();

    const CityLayout::Built city = CityLayout::build();
    const CityLife::Settings life;
    CityLife::addPeople(city, life);
    CityLife::addTraffic(city, life);
    CityLife::addClouds();

    // The player starts in the right-hand lane of the middle street, heading north.
    const Vec3 start{CityLayout::streetLine(2) + 1.75f, 0, CityLayout::streetLine(1) + CityLayout::kStreet / 2 + 10};
    CityPlayer::Built player = CityPlayer::build(start, Quat::euler(0, 0, 0), start + Vec3{0, 0, 12});

    ObjectRef managerObject = createObject("City Manager");
    auto& manager = managerObject.add<CityManager>();
    manager.Cars = player.cars;
    manager.CarKiwi = player.enterExit;
    manager.CarSpawnPosition = player.spawnPoint;
    manager.PersonObj = player.person;
    manager.HavePersonStartInCar = true;
    manager.SteeringControl = false;
    manager.LightNshadows = LightRef(light);
    manager.UseDoorSounds = true;
    manager.EnterCar = sound(managerObject, "Door Open", SoundBank::kDoor);
    manager.ExitCar = sound(managerObject, "Door Close", SoundBank::kDoor);
    manager.CarHornSound = sound(managerObject, "Horn", SoundBank::kHorn, true);
    manager.LocalPersonHurt = sound(managerObject, "Person Hurt", SoundBank::kHurt);
    manager.LocalPersonDie = sound(managerObject, "Person Die", SoundBank::kScream);
    for (int s = 0; s < 4; ++s)
        manager.LocalPersonScream.push_back(sound(managerObject, "Scream " + std::to_string(s + 1), SoundBank::kScream));
    CityHud::build(manager, *player.player, scoring);
}

}  // namespace

void buildCityScene() { buildCity(CityHud::Scoring::DriftPoints); }

void buildDriftCoinsCityScene() { buildCity(CityHud::Scoring::DriftCoins); }

}  // namespace rh
