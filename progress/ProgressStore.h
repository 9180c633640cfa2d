#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// The player's saved progress: whole numbers under text keys, kept between launches. A key
// never written reads 0. Several components keep their own copy of "coins" and write it back
// whole, so the last write wins; the store adds nothing up itself.
namespace rh::ProgressStore {

inline constexpr std::string_view kFirstTimePlay = "FirstTimePlay";
inline constexpr std::string_view kCoins = "coins";
inline constexpr std::array<std::string_view, 4> kCarStatus = {"Car1Status", "Car2Status", "Car3Status", "Car4Status"};
inline constexpr std::array<std::string_view, 3> kRace = {"Race1", "Race2", "Race3"};
inline constexpr std::string_view kRaceComplete = "RaceComplete";
inline constexpr std::string_view kDriftPoints = "DriftPoints";
inline constexpr std::string_view kHighSpeed = "HighSpeed";
inline constexpr std::string_view kTotalDistance = "TotalDistance";
inline constexpr std::string_view kRunnerHighestDistance = "RunnerHighestDistance";

/// Every key the game saves.
inline constexpr std::array<std::string_view, 14> kAllKeys = {
    kFirstTimePlay, kCoins,   kCarStatus[0], kCarStatus[1], kCarStatus[2],  kCarStatus[3],
    kRace[0],       kRace[1], kRace[2],      kRaceComplete, kDriftPoints,   kHighSpeed,
    kTotalDistance, kRunnerHighestDistance,
};

/// The value under key, 0 when it was never written.
[[nodiscard]] std::int32_t read(std::string_view key);
/// Replaces the value under key; cheap enough to call every frame.
void write(std::string_view key, std::int32_t value);

}  // namespace rh::ProgressStore
