#include "city/PeopleControl.h"

#include "platform/Log.h"
#include "platform/Time.h"

namespace rh {

void PeopleControl::onStart() {
    spawnWave();
    timerCounter = RespawnTime;
}

void PeopleControl::onFrame() {
    if (timerCounter > 0.0f) timerCounter -= Time::delta();
    // One second, not zero: the next wave comes about RespawnTime - 1 seconds after the last.
    if (timerCounter < 1.0f) {
        spawnWave();
        timerCounter = RespawnTime;
    }
}

void PeopleControl::spawnWave() {
    for (std::size_t i = 0; i < AIPrefab.size(); ++i) {
        if (i >= Position.size() || !Position[i]) {
            if (reportedMissingPoint_) continue;
            reportedMissingPoint_ = true;  // once, not every wave
            logLine("PeopleControl: spawn point " + std::to_string(i) + " is missing for " +
                    (AIPrefab[i] ? AIPrefab[i]->name : std::string("an empty template")));
            continue;
        }
        if (!AIPrefab[i]) continue;
        instantiate(AIPrefab[i], Position[i].position(), Position[i].rotation());
    }
}

}  // namespace rh
