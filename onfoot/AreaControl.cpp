/*
 * Spawns waves of gunmen around the player's visits to a zone. Entering spawns the first wave and
 * starts waveRoutine, which spawns another after each wait for as long as PlayerEnter holds;
 * leaving clears that flag, and the routine ends at its next wake-up. DestroyAIChar::Timer is
 * shared with other code and is set to 60 with each wave and to 1 on leaving.
 */
#include "onfoot/AreaControl.h"

#include "onfoot/DestroyAIChar.h"
#include "onfoot/SceneSettings.h"
#include "platform/Log.h"

namespace rh {

void AreaControl::onStart() {
    // The size is unsigned, so taking 1 from an empty list would wrap to a huge number. The checks
    // below keep spawnWave's indexes within Position and Rotation.
    const std::size_t gunmen = AIPrefab.empty() ? 0 : AIPrefab.size() - 1;
    ready_ = SceneSettings::present("AreaControl", {{"OnFoot", OnFoot.alive()},
                                                    {"Position for every gunman", Position.size() >= gunmen},
                                                    {"Rotation for every gunman", Rotation.size() >= gunmen}});
}

void AreaControl::onFrame() { OnFootStatic = OnFoot; }

void AreaControl::onTriggerEnter(const Contact& contact) {
    if (!ready_) return;
    // While SpawnerCalled is set, a person on foot falls to the car test and is turned away, so
    // walking out and in again brings no extra wave.
    if (OnFoot.shownInScene() && !SpawnerCalled) {
        if (contact.collider.tag() != "TPSPerson") return;
        logLine("Person Spawn");
    } else {
        if (contact.collider.tag() != "Car") return;
        logLine("Car Spawn");
    }
    PlayerEnter = true;
    spawnWave();
    DestroyAIChar::Timer = 60;
    SpawnerCalled = true;
    RespawnTime = 60;
    start(waveRoutine());
}

void AreaControl::onTriggerExit(const Contact& contact) {
    if (!ready_) return;
    if (OnFoot.shownInScene()) {
        if (contact.collider.tag() != "TPSPerson") return;
        logLine("Player Left");
    } else {
        // A car is known by its collider's name on leaving, but by its tag on entering.
        if (contact.collider.name() != "Collider") return;
        logLine("Car Left");
    }
    PlayerEnter = false;
    DestroyAIChar::Timer = 1;
    RespawnTime = 0;
}

void AreaControl::spawnWave() {
    // n templates make n - 1 gunmen: the last template stays back.
    for (std::size_t i = 0; i + 1 < AIPrefab.size(); ++i)
        instantiate(AIPrefab[i], Position[i].position(), Quat::euler(0, Rotation[i], 0));
}

Routine AreaControl::waveRoutine() {
    co_await seconds(RespawnTime);
    SpawnerCalled = false;
    if (PlayerEnter) {
        DestroyAIChar::Timer = 60;
        spawnWave();
        start(waveRoutine());
    }
}

}  // namespace rh
