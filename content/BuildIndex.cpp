#include "content/BuildIndex.h"

namespace rh::BuildIndex {

const std::vector<Mode>& gameplayModes() {
    static const std::vector<Mode> modes{
        {kCity, "city", "FREE ROAM"},
        {kHighway, "highway", "ENDLESS HIGHWAY"},
        {kTimeTrial1, "time-trial-1", "TIME TRIAL 1"},
        {kTimeTrial1 + 1, "time-trial-2", "TIME TRIAL 2"},
        {kTimeTrial1 + 2, "time-trial-3", "TIME TRIAL 3"},
        {kCareerFirst, "duel-1", "DUEL 1"},
        {kCareerFirst + 1, "parking-1", "PARKING 1"},
        {kCareerFirst + 2, "duel-2", "DUEL 2"},
        {kCareerFirst + 3, "parking-2", "PARKING 2"},
        {kCareerFirst + 4, "duel-3", "DUEL 3"},
        {kCareerFirst + 5, "parking-3", "PARKING 3"},
        {kOnlineLobby, "online-lobby", "ONLINE LOBBY"},
        {kOnlineRoom, "online-room", "ONLINE ROOM"},
        {kCityDriftCoins, "city-drift-coins", "DRIFT FOR COINS"},
    };
    return modes;
}

}  // namespace rh::BuildIndex
