// The parking levels as the game builds them: a car parked in the bay completes the level and
// opens the next, a car only half in does nothing, and nothing else in the lot can be pushed in.
#include <gtest/gtest.h>

#include "content/SceneTable.h"
#include "platform/Physics.h"
#include "platform/Vehicle.h"
#include "progress/PlateSpawnShared.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

struct LevelCase {
    std::string_view name;
    int buildIndex;
    bool reversedIn;  ///< the level is parked backwards
};

class ParkingLevel : public GameFixture, public ::testing::WithParamInterface<LevelCase> {
protected:
    void SetUp() override {
        registerGameScenes();
        engine->store().setInt("RaceComplete", GetParam().buildIndex);
        ASSERT_TRUE(engine->loadNow(GetParam().buildIndex));
        frames(5);
        car = PlateSpawnShared::CurrentCar;
        spot = findObject("Parking Spot");
        ASSERT_TRUE(car.alive());
        ASSERT_TRUE(spot.alive());
    }
    /// Puts the car still in the bay's line, `ahead` metres from the bay's centre towards its
    /// back, facing in (or out, for the reversing level).
    void placeCar(float ahead) {
        const Vec3 into = spot.forward();
        const Vec3 bayCentre = spot.position() - Vec3{0, 1, 0} - into * 2.0f;
        const float heading = spot.eulerAngles().y + (GetParam().reversedIn ? 180.0f : 0.0f);
        car.setPosition(bayCentre + into * ahead + Vec3{0, 0.05f, 0});
        car.setRotation(Quat::euler(0, heading, 0));
        if (Rigidbody* body = car.get<Rigidbody>()) body->setVelocity({0, 0, 0});
        frames(30);
    }
    [[nodiscard]] bool parked() const { return findObject("Park Win Panel").shown(); }

    ObjectRef car, spot;
};

TEST_P(ParkingLevel, ACarWithOnlyItsFrontHalfInTheBayIsNotParked) {
    placeCar(-2.0f);
    EXPECT_FALSE(parked());
    EXPECT_EQ(engine->store().getInt("RaceComplete"), GetParam().buildIndex);
}

TEST_P(ParkingLevel, ACarAllTheWayInTheBayCompletesTheLevelAndOpensTheNext) {
    placeCar(0.4f);
    EXPECT_TRUE(parked());
    EXPECT_EQ(engine->store().getInt("RaceComplete"), GetParam().buildIndex + 1);

    // The menu's career list opens the next level's button (entry b for build index b + 1).
    const int b = GetParam().buildIndex;
    ASSERT_TRUE(engine->loadNow(1));
    frames(1);
    if (b + 1 < BuildIndex::kCareerFirst + BuildIndex::kCareerLevels) {
        EXPECT_EQ(run("get ParkLevelCheck.LevelBTN[" + std::to_string(b) + "]"), "ok enabled");
        if (b + 2 < BuildIndex::kCareerFirst + BuildIndex::kCareerLevels) {
            EXPECT_EQ(run("get ParkLevelCheck.LevelBTN[" + std::to_string(b + 1) + "]"), "ok disabled");
        }
    }
    EXPECT_EQ(run("get ParkLevelCheck.LevelBTN[" + std::to_string(b - 1) + "]"), "ok enabled");
}

TEST_P(ParkingLevel, TheLotsConesBarriersAndParkedCarsCannotBePushed) {
    int solids = 0;
    for (const char* name : {"Cone", "Bay Barrier", "Parked Car", "Bay Side", "Alley Wall"}) {
        ObjectRef thing = findObject(name);
        if (!thing) continue;
        ++solids;
        EXPECT_EQ(thing.get<Rigidbody>(), nullptr) << name << " has a body and could be pushed into the spot";
        EXPECT_NE(thing.get<Collider>(), nullptr) << name << " does not stop the car";
    }
    EXPECT_GE(solids, 2);
}

INSTANTIATE_TEST_SUITE_P(Levels, ParkingLevel,
                         ::testing::Values(LevelCase{"First", BuildIndex::kCareerFirst + 1, false},
                                           LevelCase{"Second", BuildIndex::kCareerFirst + 3, false},
                                           LevelCase{"ThirdInReverse", BuildIndex::kCareerFirst + 5, true}),
                         CaseName());

}  // namespace
}  // namespace rh::test
