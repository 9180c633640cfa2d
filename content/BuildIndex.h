#pragma once
#include <string_view>
#include <vector>

// Every scene's build index (docs/SCENES.md has the same table). 0 and 1 are fixed: 0 is where
// quitting a driving scene and leaving online play return to, 1 is where the start scene's
// timed change goes.
namespace rh::BuildIndex {

inline constexpr int kStart = 0;
inline constexpr int kMenu = 1;
inline constexpr int kCity = 2;
inline constexpr int kHighway = 3;
inline constexpr int kTimeTrial1 = 4;  ///< the timed race saved as "Race1"; then "Race2", "Race3"
inline constexpr int kTimeTrials = 3;
/// The progression chain of races against a computer car and parking levels: "RaceComplete"
/// counts in these build indices, so each level's button unlocks once the level before it
/// (build index one lower) is complete.
inline constexpr int kCareerFirst = 7;
inline constexpr int kCareerLevels = 6;
inline constexpr int kOnlineLobby = 13;
inline constexpr int kOnlineRoom = 14;
/// The free-roam city where each finished drift earns coins instead of drift points.
inline constexpr int kCityDriftCoins = 15;

/// A gameplay scene as the menu's mode buttons and the scene list know it.
struct Mode {
    int buildIndex;
    std::string_view sceneName;  ///< as `scenes` lists it
    std::string_view title;      ///< as the mode button and the scene's own title show it
};

/// Every gameplay scene, in build-index order.
const std::vector<Mode>& gameplayModes();

}  // namespace rh::BuildIndex
