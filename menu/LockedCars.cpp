/*
 * Runs the menu's shop on top of ProgressStore: the start reads coins, race wins and car locks
 * from the saved keys into the lists and shows or hides the lock objects to match. A purchase then
 * writes the car's key and the new balance back. TotalPoints is the working copy of the saved
 * coins, so a change to it must be stored and shown together.
 */
#include "menu/LockedCars.h"

#include <algorithm>

#include "menu/MoneyText.h"
#include "platform/Log.h"
#include "progress/ProgressStore.h"
#include "progress/Saturating.h"

namespace rh {
namespace {

constexpr std::int32_t kStartingCoins = 10000;

/// Lists shorter than the stored keys they mirror are grown, so the keys always have a slot.
void growTo(std::vector<std::int32_t>& list, std::size_t size) {
    if (list.size() < size) list.resize(size, 0);
}

}  // namespace

void LockedCars::onStart() {
    FirstTime = ProgressStore::read(ProgressStore::kFirstTimePlay);
    // The starting coins are granted once: the flag is saved as 1, and any value but 0 skips this
    // block on later starts.
    if (FirstTime == 0) {
        TotalPoints = kStartingCoins;
        ProgressStore::write(ProgressStore::kCoins, kStartingCoins);
        FirstTime = FirstTime + 1;
        ProgressStore::write(ProgressStore::kFirstTimePlay, FirstTime);
    }

    // The list must cover both loops, one running over the saved keys and one over the lock
    // objects. With 3 keys and 5 objects it grows to 5, and slots added without a key hold 0, so
    // their locks stay shown.
    growTo(RaceCompletedOrNot, std::max(ProgressStore::kRace.size(), RaceLockedObj.size()));
    for (std::size_t i = 0; i < ProgressStore::kRace.size(); ++i)
        RaceCompletedOrNot[i] = ProgressStore::read(ProgressStore::kRace[i]);
    for (std::size_t i = 0; i < RaceLockedObj.size(); ++i) RaceLockedObj[i].setShown(RaceCompletedOrNot[i] != 1);

    TotalPoints = ProgressStore::read(ProgressStore::kCoins);
    showBalance();
    NotEnoughMoneyNotice.hide();

    growTo(CarUnlockedOrNot, std::max(ProgressStore::kCarStatus.size(), CarLockedBTN.size()));
    for (std::size_t i = 0; i < ProgressStore::kCarStatus.size(); ++i)
        CarUnlockedOrNot[i] = ProgressStore::read(ProgressStore::kCarStatus[i]);
    for (std::size_t i = 0; i < CarLockedBTN.size(); ++i) CarLockedBTN[i].setShown(CarUnlockedOrNot[i] != 1);
}

void LockedCars::BuyThisCar(int index) {
    // The negative test comes first because a negative index cast to size_t becomes a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= Price.size() ||
        static_cast<std::size_t>(index) >= CarLockedBTN.size()) {
        logLine("MENU: no car " + std::to_string(index) + " in the shop's price and lock lists");
        return;
    }
    const auto car = static_cast<std::size_t>(index);
    const std::int32_t price = Price[car];
    // A price equal to the balance is accepted: 10000 coins buy a car at 10000 and leave 0.
    if (TotalPoints < price) {
        NotEnoughMoneyAudio.play();
        NotEnoughMoneyNotice.show();
        // Each refusal gets its own number. With 2.5 seconds and refusals at 0 and 1, the first
        // timer wakes at 2.5, finds 2 instead of 1 and does nothing; the second hides the notice
        // at 3.5.
        start(HideNoticeLater(++noticeShown_));
        return;
    }
    NotEnoughMoneyNotice.hide();
    if (car < ProgressStore::kCarStatus.size()) ProgressStore::write(ProgressStore::kCarStatus[car], 1);
    CarBoughtAudio.play();
    CarLockedBTN[car].hide();
    TotalPoints = saturatingSubtract(TotalPoints, price);
    ProgressStore::write(ProgressStore::kCoins, TotalPoints);
    showBalance();
}

Routine LockedCars::HideNoticeLater(std::uint32_t shown) {
    co_await seconds(NoticeSeconds);
    // A later refusal keeps the notice up for its own full time.
    if (shown == noticeShown_) NotEnoughMoneyNotice.hide();
}

void LockedCars::showBalance() {
    TotalPointStr = std::to_string(TotalPoints);
    TotalPointsText.setText(moneyText(TotalPoints));
}

}  // namespace rh
