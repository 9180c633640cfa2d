// The car shop: the starting coins, the balance, the locks and buying a car.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/LockedCars.h"
#include "menu/MoneyText.h"
#include "platform/Sound.h"
#include "platform/UiText.h"
#include "progress/ProgressStore.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

// Builds the shop as a scene would and lets it start, so tests set the stored keys first, then
// open the shop, then buy. Opening it again stands for coming back to the menu: the scene is new,
// and only what was stored carries over.
class LockedCarsTest : public GameFixture {
protected:
    /// A menu with five lockable cars priced 1000 to 5000 and three race locks.
    void openShop(std::vector<std::int32_t> unlocked = {0, 0, 0, 0, 0}) {
        // A test may open the shop more than once, and the locks of the previous scene must not
        // stay in the lists.
        locks.clear();
        raceLocks.clear();
        loadScene(1, [&] {
            ObjectRef o = createObject("Car Shop");
            shop = &o.add<LockedCars>();
            money = &createObject("Coins Text").add<UiText>();
            shop->TotalPointsText = money;
            bought = &o.createChild("Bought").add<Sound>();
            refused = &o.createChild("Refused").add<Sound>();
            shop->CarBoughtAudio = bought;
            shop->NotEnoughMoneyAudio = refused;
            for (int i = 0; i < 5; ++i) locks.push_back(createObject("Car Lock " + std::to_string(i)));
            for (int i = 0; i < 3; ++i) raceLocks.push_back(createObject("Race Lock " + std::to_string(i)));
            shop->CarLockedBTN = locks;
            shop->RaceLockedObj = raceLocks;
            shop->CarUnlockedOrNot = unlocked;
            shop->Price = {1000, 2000, 3000, 4000, 5000};
        }, "menu");
        // One frame lets the shop start, which is when it reads the stored keys and sets the text
        // and the locks.
        frames(1);
    }
    // One character per lock in list order, L for shown and - for hidden: "LL-LL" means that the
    // third car is unlocked.
    [[nodiscard]] std::string lockStates(const std::vector<ObjectRef>& list) const {
        std::string out;
        for (ObjectRef o : list) out += o.shown() ? "L" : "-";
        return out;
    }

    // These point into the current scene and are replaced by each openShop, so the sounds' start
    // counts begin anew as well.
    LockedCars* shop = nullptr;
    UiText* money = nullptr;
    Sound* bought = nullptr;
    Sound* refused = nullptr;
    std::vector<ObjectRef> locks, raceLocks;
};

TEST_F(LockedCarsTest, AFreshInstallGrantsTenThousandOnceAndShowsEveryLock) {
    openShop();
    EXPECT_EQ(money->text, "$10,000");
    EXPECT_EQ(ProgressStore::read("coins"), 10000);
    EXPECT_EQ(ProgressStore::read("FirstTimePlay"), 1);
    EXPECT_EQ(lockStates(locks), "LLLLL");
    EXPECT_EQ(lockStates(raceLocks), "LLL");

    // Spent down to nothing and back in the menu: no second grant.
    ProgressStore::write("coins", 0);
    // The FirstTimePlay key decides about the grant, not the balance, so an empty purse is not
    // filled again.
    openShop();
    EXPECT_EQ(money->text, "$0");
    EXPECT_EQ(ProgressStore::read("coins"), 0);
    EXPECT_EQ(ProgressStore::read("FirstTimePlay"), 1);
}

TEST_F(LockedCarsTest, BuyingAtExactlyThePriceLeavesNothingAndUnlocksForGood) {
    // Marks the install as already played. Otherwise the starting grant would replace the coins
    // stored on the next line.
    ProgressStore::write("FirstTimePlay", 1);
    ProgressStore::write("coins", 3000);
    openShop();
    // Cars are counted from 0 here but from 1 in the stored keys: index 2 costs 3000 and is saved
    // as Car3Status.
    shop->BuyThisCar(2);
    EXPECT_EQ(money->text, "$0");
    EXPECT_EQ(ProgressStore::read("coins"), 0);
    EXPECT_EQ(ProgressStore::read("Car3Status"), 1);
    EXPECT_EQ(lockStates(locks), "LL-LL");
    EXPECT_EQ(bought->timesStarted(), 1u);
    EXPECT_EQ(refused->timesStarted(), 0u);

    // The scene again says that all cars are locked, so the open lock can only come from the
    // stored key.
    openShop();
    EXPECT_EQ(lockStates(locks), "LL-LL");
}

TEST_F(LockedCarsTest, TooFewCoinsPlaysTheRefusalAndChangesNothing) {
    ProgressStore::write("FirstTimePlay", 1);
    // One coin short of the 4000 that index 3 costs, the closest balance that must still be
    // refused.
    ProgressStore::write("coins", 3999);
    openShop();
    shop->BuyThisCar(3);
    EXPECT_EQ(refused->timesStarted(), 1u);
    EXPECT_EQ(bought->timesStarted(), 0u);
    EXPECT_EQ(money->text, "$3,999");
    EXPECT_EQ(ProgressStore::read("coins"), 3999);
    EXPECT_EQ(ProgressStore::read("Car4Status"), 0);
    EXPECT_EQ(lockStates(locks), "LLLLL");
}

TEST_F(LockedCarsTest, PurchasesComeOffTheBalanceReadAtStart) {
    ProgressStore::write("FirstTimePlay", 1);
    ProgressStore::write("coins", 5000);
    openShop();
    // Something else writing "coins" during the menu does not change the shop's own copy.
    ProgressStore::write("coins", 99999);
    shop->BuyThisCar(0);
    shop->BuyThisCar(1);
    // 5000 - 1000 - 2000 = 2000. Had the shop read the key again before buying, the result would
    // have been 96999.
    EXPECT_EQ(ProgressStore::read("coins"), 2000);
    EXPECT_EQ(money->text, "$2,000");
    shop->BuyThisCar(2);  // 3000 > 2000
    EXPECT_EQ(refused->timesStarted(), 1u);
    EXPECT_EQ((std::vector<std::int32_t>{ProgressStore::read("Car1Status"), ProgressStore::read("Car2Status"),
                                         ProgressStore::read("Car3Status")}),
              (std::vector<std::int32_t>{1, 1, 0}));
}

TEST_F(LockedCarsTest, ABalanceAtTheTopBuyingACarPricedBelowZeroStaysAtTheTop) {
    ProgressStore::write("FirstTimePlay", 1);
    ProgressStore::write("coins", 2147483647);  // as the console's store set can leave it
    openShop();
    shop->Price[0] = -100;  // a scene's mistake: the balance may not wrap round to below zero
    // Paying -100 would take the balance to 2147483747, which does not fit in 32 bits, so it stops
    // at the largest value.
    shop->BuyThisCar(0);
    EXPECT_EQ(ProgressStore::read("coins"), 2147483647);
    EXPECT_EQ(money->text, "$2147483647");
}

TEST_F(LockedCarsTest, ACarBeyondTheFourSavedOnesIsSoldButNotRemembered) {
    ProgressStore::write("FirstTimePlay", 1);
    ProgressStore::write("coins", 6000);
    openShop();
    // Index 4 costs 5000, so 6000 leaves 1000. The sale goes through like any other, but there is
    // no stored key for a fifth car.
    shop->BuyThisCar(4);
    EXPECT_FALSE(locks[4].shown());
    EXPECT_EQ(ProgressStore::read("coins"), 1000);
    for (std::string_view key : ProgressStore::kCarStatus) EXPECT_EQ(ProgressStore::read(key), 0) << key;
    openShop();
    EXPECT_TRUE(locks[4].shown());  // locked again at the next start
    // For the fifth car the scene's entry is the one that counts, as no stored key replaces it.
    openShop({0, 0, 0, 0, 1});      // unless the scene itself sets it unlocked
    EXPECT_FALSE(locks[4].shown());
}

TEST_F(LockedCarsTest, StoredStatusesOverrideTheSceneForTheFirstFourCars) {
    ProgressStore::write("FirstTimePlay", 1);
    ProgressStore::write("Car2Status", 1);
    ProgressStore::write("Car4Status", 1);
    // Cars 1 and 3 have no stored status, which reads as 0 and overrides the scene's 1. Cars 2 and
    // 4 are stored as 1, and the fifth keeps the scene's 0, which gives "L-L-L".
    openShop({1, 0, 1, 0, 0});  // the scene's first four entries are replaced by the saved keys
    EXPECT_EQ(lockStates(locks), "L-L-L");
}

TEST_F(LockedCarsTest, AWonRaceHidesItsLockAtTheNextStart) {
    ProgressStore::write("FirstTimePlay", 1);
    ProgressStore::write("Race2", 1);
    ProgressStore::write("Race3", 2);  // only 1 counts as won
    openShop();
    EXPECT_EQ(lockStates(raceLocks), "L-L");
}

TEST_F(LockedCarsTest, AnIndexOutsideTheShopIsRefusedWithALogLine) {
    ProgressStore::write("FirstTimePlay", 1);
    ProgressStore::write("coins", 9000);
    openShop();
    // The valid indexes are 0 to 4, so this is the first one past the end and the next call is the
    // first one below the start.
    shop->BuyThisCar(5);
    shop->BuyThisCar(-1);
    EXPECT_EQ(ProgressStore::read("coins"), 9000);
    // A bad index is not treated as lack of money: neither sound plays.
    EXPECT_EQ(bought->timesStarted() + refused->timesStarted(), 0u);
    EXPECT_TRUE(logged("MENU: no car 5 in the shop's price and lock lists"));
}

TEST_F(LockedCarsTest, ShortSceneListsStillTakeEveryStoredKey) {
    ProgressStore::write("FirstTimePlay", 1);
    ProgressStore::write("Car4Status", 1);
    ProgressStore::write("Race3", 1);
    // Built by hand instead of through openShop, with empty status lists and with no coins text or
    // sounds, so the shop also has to start without those.
    loadScene(1, [&] {
        shop = &createObject("Car Shop").add<LockedCars>();
        shop->CarUnlockedOrNot = {};
        shop->RaceCompletedOrNot = {};
        for (int i = 0; i < 4; ++i) shop->CarLockedBTN.push_back(createObject("lock"));
        shop->Price = {1, 1, 1, 1};
    });
    frames(1);
    // The empty lists have grown to the number of stored keys, four cars and three races, with 0
    // where nothing was stored.
    EXPECT_EQ(shop->CarUnlockedOrNot, (std::vector<std::int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(shop->RaceCompletedOrNot, (std::vector<std::int32_t>{0, 0, 1}));
    EXPECT_FALSE(shop->CarLockedBTN[3].shown());
}

TEST(MoneyText, CommaOnlyBetweenOneThousandAndOneMillion) {
    // The pairs sit on both sides of the limits: 999 and 1000, 999999 and 1000000. Negative
    // amounts get no comma, whatever their size. The lowest value is written as a subtraction
    // because 2147483648 alone does not fit in 32 signed bits.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "$0"},          {7, "$7"},           {999, "$999"},           {1000, "$1,000"},
        {1234, "$1,234"},   {9999, "$9,999"},    {10000, "$10,000"},      {12345, "$12,345"},
        {99999, "$99,999"}, {100000, "$100,000"}, {123456, "$123,456"},   {999999, "$999,999"},
        {1000000, "$1000000"}, {1234567, "$1234567"}, {2147483647, "$2147483647"},
        {-5, "$-5"},        {-1500, "$-1500"},   {-2147483647 - 1, "$-2147483648"},
    };
    for (const auto& [balance, text] : cases) EXPECT_EQ(moneyText(balance), text) << balance;
}

}  // namespace
}  // namespace rh::test
