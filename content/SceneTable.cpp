/*
 * Keeps the list of scenes in one static table and answers questions about it. Lookups go by the
 * build index stored in a row, not by its position, while the fallback for an unknown index does
 * rest on position: it is the first row. The menu start of a row is turned into an operation name
 * separately, by menuOperation.
 */
#include "content/SceneTable.h"

#include "content/MenuScene.h"
#include "content/StartScene.h"
#include "content/city/CityScene.h"
#include "content/highway/HighwayScene.h"
#include "content/races/DuelScenes.h"
#include "content/races/ParkingScenes.h"
#include "content/races/TimeTrialScenes.h"
#include "content/online/OnlineLobbyScene.h"
#include "content/online/OnlineRoomScene.h"

namespace rh {

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. The rows' string views point at literals, which last as long; a view of a temporary
// string here would dangle.
const std::vector<SceneRow>& sceneTable() {
    using namespace BuildIndex;
    // A mode that lands takes the builder of its row; until then its row has none and the
    // player finds a "Coming soon" panel with a way back.
    static const std::vector<SceneRow> rows{
        {Scenes::kStartScene, "start", "", buildStartScene, "", MenuStart::None},
        {Scenes::kMenuScene, "menu", "", buildMenuScene, "", MenuStart::None},
        {kCity, "city", "FREE ROAM", buildCityScene, "Mode FREE ROAM", MenuStart::DriveStyle},
        {kHighway, "highway", "ENDLESS HIGHWAY", buildHighwayScene, "Mode ENDLESS HIGHWAY", MenuStart::DriveStyle},
        {kTimeTrial1, "time-trial-1", "TIME TRIAL 1", buildTimeTrial1Scene, "Mode TIME TRIAL 1", MenuStart::DriveStyle},
        {kTimeTrial1 + 1, "time-trial-2", "TIME TRIAL 2", buildTimeTrial2Scene, "Mode TIME TRIAL 2", MenuStart::DriveStyle},
        {kTimeTrial1 + 2, "time-trial-3", "TIME TRIAL 3", buildTimeTrial3Scene, "Mode TIME TRIAL 3", MenuStart::DriveStyle},
        {kCareerFirst, "duel-1", "DUEL 1", buildDuel1Scene, "Mode DUEL 1", MenuStart::DriveStyle},
        {kCareerFirst + 1, "parking-1", "PARKING 1", buildParking1Scene, "Mode PARKING 1", MenuStart::DriveStyle},
        {kCareerFirst + 2, "duel-2", "DUEL 2", buildDuel2Scene, "Mode DUEL 2", MenuStart::DriveStyle},
        {kCareerFirst + 3, "parking-2", "PARKING 2", buildParking2Scene, "Mode PARKING 2", MenuStart::DriveStyle},
        {kCareerFirst + 4, "duel-3", "DUEL 3", buildDuel3Scene, "Mode DUEL 3", MenuStart::DriveStyle},
        {kCareerFirst + 5, "parking-3", "PARKING 3", buildParking3Scene, "Mode PARKING 3", MenuStart::DriveStyle},
        {kOnlineLobby, "online-lobby", "ONLINE LOBBY", buildOnlineLobbyScene, "Mode ONLINE LOBBY", MenuStart::Direct},
        {kOnlineRoom, "online-room", "ONLINE ROOM", buildOnlineRoomScene, "Mode ONLINE ROOM", MenuStart::DriveStyle},
        {kCityDriftCoins, "city-drift-coins", "DRIFT FOR COINS", buildDriftCoinsCityScene, "Mode DRIFT FOR COINS",
         MenuStart::DriveStyle},
    };
    return rows;
}

// A linear search: 5 finds the "time-trial-2" row, as kTimeTrial1 + 1 is 5. With a duplicate index
// the earlier row wins.
const SceneRow& sceneRow(int buildIndex) {
    for (const SceneRow& row : sceneTable())
        if (row.buildIndex == buildIndex) return row;
    // An index such as 99 ends here, so the start scene must stay first and the table must never
    // be empty.
    return sceneTable().front();
}

// The returned views are of literals, so callers may keep them.
std::string_view menuOperation(MenuStart start) {
    // There is no default case, which lets a compiler warn when a new MenuStart value is not
    // handled.
    switch (start) {
        case MenuStart::DriveStyle: return "SceneNumber";
        case MenuStart::Direct: return "SelectSceneToLoad";
        case MenuStart::None: break;
    }
    return "";
}

}  // namespace rh
