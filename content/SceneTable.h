#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Scenes.h"

namespace rh {

// Build indices the menu and the tests name; 0 and 1 are Scenes::kStartScene and kMenuScene.
namespace BuildIndex {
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
}  // namespace BuildIndex

/// How the menu's mode button starts a scene.
enum class MenuStart {
    None,          ///< no mode button (the start scene and the menu)
    DriveStyle,    ///< `SceneNumber`, then the drive style panel loads it
    Direct,        ///< `SelectSceneToLoad`: loads at once, with no drive style
};

/// One scene of the game: docs/SCENES.md lists the same rows.
struct SceneRow {
    int buildIndex;
    std::string_view name;        ///< as `scenes` lists it
    std::string_view title;       ///< as the mode button and the scene's own title show it
    void (*build)();              ///< null: a "Coming soon" scene under the title
    std::string_view menuButton;  ///< the mode button's object name, empty without one
    MenuStart start;
};

/// Every scene, in build-index order.
const std::vector<SceneRow>& sceneTable();
/// The row of a build index; the start scene's row when there is none.
const SceneRow& sceneRow(int buildIndex);
/// The operation a menu start calls, as the menu's registration list names it ("" for none).
std::string_view menuOperation(MenuStart start);

}  // namespace rh
