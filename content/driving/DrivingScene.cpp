#include "content/driving/DrivingScene.h"

#include <string>

#include "content/SceneSounds.h"
#include "content/driving/DrivingHud.h"
#include "content/driving/DrivingPlayer.h"
#include "platform/Environment.h"

namespace rh {
namespace {

SoundRef managerSound(ObjectRef manager, std::string_view name, std::string_view clip, bool loop = false) {
    return SoundRef(addSound(manager, name, clip, {.loop = loop}));
}

/// The manager with the door, horn and person sounds it publishes to the vehicle package and
/// the city's people.
CityManager& buildManager(const DrivingSceneDef& def, const DrivingPlayer::Built& player, LightRef sun) {
    ObjectRef managerObject = createObject("City Manager");
    auto& manager = managerObject.add<CityManager>();
    manager.Cars = player.cars;
    manager.CarKiwi = player.enterExit;
    manager.CarSpawnPosition = player.spawnPoint;
    manager.PersonObj = player.person;
    manager.HavePersonStartInCar = def.personStartsInCar;
    manager.SteeringControl = def.steeringWheel;
    manager.LightNshadows = sun;
    manager.UseDoorSounds = true;
    manager.EnterCar = managerSound(managerObject, "Door Open", SoundBank::kDoor);
    manager.ExitCar = managerSound(managerObject, "Door Close", SoundBank::kDoor);
    manager.CarHornSound = managerSound(managerObject, "Horn", SoundBank::kHorn, true);
    manager.LocalPersonHurt = managerSound(managerObject, "Person Hurt", SoundBank::kHurt);
    manager.LocalPersonDie = managerSound(managerObject, "Person Die", SoundBank::kScream);
    for (int s = 0; s < 4; ++s)
        manager.LocalPersonScream.push_back(
            managerSound(managerObject, "Scream " + std::to_string(s + 1), SoundBank::kScream));
    return manager;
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

    if (def.content) def.content();

    DrivingPlayer::Built player = DrivingPlayer::build(def.start, def.heading, def.start + def.carSpawnOffset,
                                                       def.start + def.personOffset, def.personStartsInCar);
    scene.cars = player.cars;
    scene.person = player.person;
    scene.player = player.player;
    scene.manager = &buildManager(def, player, scene.sun);
    DrivingHud::build(scene, def);
    return scene;
}

}  // namespace rh
