#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Sound.h"
#include "platform/UiText.h"

namespace rh {

/// The car shop of the menu: the starting coins, the coin balance, the locks of cars not yet
/// bought and of races not yet won, and buying a car with coins.
class LockedCars : public Component {
public:
    TextRef TotalPointsText;                  ///< shows the money text
    std::vector<ObjectRef> CarLockedBTN;      ///< per car index: its lock button, shown while locked
    std::vector<std::int32_t> CarUnlockedOrNot{0, 0, 0, 0};  ///< per car index: 1 = unlocked
    SoundRef CarBoughtAudio;
    SoundRef NotEnoughMoneyAudio;
    std::vector<std::int32_t> RaceCompletedOrNot{0, 0, 0};   ///< per race index: 1 = won
    std::vector<ObjectRef> RaceLockedObj;     ///< per race index: shown while not won
    std::vector<std::int32_t> Price;          ///< per car index: price in coins
    /// Shown for NoticeSeconds when a purchase is refused ("Not enough coins"); hidden at start.
    ObjectRef NotEnoughMoneyNotice;
    float NoticeSeconds = 2.5f;

    void onStart() override;

    /// Bound to each car's lock button with that car's index.
    void BuyThisCar(int index);

private:
    friend void declareMenuTypes(TypeRegistry&);
    void showBalance();
    Routine HideNoticeLater(std::uint32_t shown);

    std::int32_t FirstTime = 0;
    std::int32_t TotalPoints = 0;
    std::string TotalPointStr;
    std::uint32_t noticeShown_ = 0;  ///< refusals so far, so only the last one's timer hides the notice
};

}  // namespace rh
