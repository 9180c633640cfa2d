#include "city/PeopleControl.h"

#include <algorithm>
#include <cmath>

#include "city/CrowdSize.h"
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
    if (CrowdShare > 0.0f) {
        spawnShare();
        return;
    }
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

void PeopleControl::spawnShare() {
    const std::size_t points = std::min(AIPrefab.size(), Position.size());
    if (points == 0) return;
    // What a wave cannot place of its share (part of a person) is carried to the next one, so
    // over a lifetime the spawners together place the crowd size exactly.
    owed_ += static_cast<double>(CrowdSize::people()) * CrowdShare;
    const long wave = static_cast<long>(std::floor(owed_));
    owed_ -= static_cast<double>(wave);
    // Each wave starts at the point after the last one used, so small waves still use every point.
    const std::size_t first = nextPoint_ % points;
    nextPoint_ = (first + static_cast<std::size_t>(std::max(wave, 0L))) % points;
    for (long j = 0; j < wave; ++j) {
        const std::size_t i = (first + static_cast<std::size_t>(j)) % points;
        if (!Position[i] || !AIPrefab[i]) continue;
        // Repeats at a point stand on a widening spiral round it, so they do not start inside each other.
        const long k = j / static_cast<long>(points);
        const float turn = static_cast<float>(k) * 2.39996f, reach = 0.7f * std::sqrt(static_cast<float>(k));
        const Vec3 at = Position[i].position() + Vec3{std::cos(turn) * reach, 0, std::sin(turn) * reach};
        instantiate(AIPrefab[i], at, Position[i].rotation());
    }
}

}  // namespace rh
