// The endless highway's road: the first plates, the distance, each plate laying the next and
// placing its traffic, plates removing themselves behind the car, and the traffic's movers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "challenges/MoveBackward.h"
#include "challenges/MoveForward.h"
#include "challenges/OriginShift.h"
#include "challenges/PlateControl.h"
#include "challenges/PlateSpawn.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "platform/UiText.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

// Builds a short highway from test plates and steps it by hand to check road, traffic, distance
// and origin shift together. PlateSpawn lays the first plate when the scene starts and then
// measures the car. A PlateControl lays the next plate and places its own traffic when the
// player's car enters, and removes itself after the car has left. Tests call those triggers
// directly instead of driving. A plate has four traffic slots, A to D, each with three lane
// markers, a car and a bike, and the arrays below keep that slot order.
constexpr std::array<const char*, 4> kSlots{"A", "B", "C", "D"};

/// Lane marker l (1..3) of slot s (0..3) stands at x = 10 l + s, so a position names its marker.
Vec3 markerAt(int slot, int lane) { return {10.0f * static_cast<float>(lane) + static_cast<float>(slot), 0, 50}; }

/// A plate 100 m long tagged "Plate": markers, a hidden car and bike per slot, and its control.
TemplateRef testPlate(float increment = 100) {
    // The builder needs the template it belongs to, which exists only after makeTemplate() has
    // returned. The shared cell is filled at the end, so lock() finds the template when a plate is
    // built later. The pointer is weak because a strong one would make the template own itself and
    // never be freed.
    auto self = std::make_shared<std::weak_ptr<const Template>>();
    TemplateRef plate = makeTemplate("Plate", [self, increment](ObjectRef root) {
        root.setTag("Plate");
        auto& control = root.add<PlateControl>();
        control.PlateOBJ = root;
        control.PlateTemplate = self->lock();
        control.PlateIncrement = increment;
        // The row is the slot, the column the lane less one. laneOf() and the car and bike arrays
        // in the tests repeat this order, so a change here has to be made there too.
        ObjectRef* markers[4][3] = {{&control.pos1, &control.pos2, &control.pos3},
                                    {&control.pos1forward, &control.pos2forward, &control.pos3forward},
                                    {&control.pos4, &control.pos5, &control.pos6},
                                    {&control.pos4forward, &control.pos5forward, &control.pos6forward}};
        ObjectRef* cars[4] = {&control.TrafficCar1, &control.TrafficCar1forward, &control.TrafficCar2,
                              &control.TrafficCar2forward};
        ObjectRef* bikes[4] = {&control.TrafficBike1, &control.TrafficBike1forward, &control.TrafficBike2,
                               &control.TrafficBike2forward};
        for (int s = 0; s < 4; ++s) {
            for (int l = 0; l < 3; ++l) {
                *markers[s][l] = root.createChild(std::string("lane ") + kSlots[s] + std::to_string(l + 1));
                // For slot C, lane 3, s is 2 and l is 2, which puts the marker at x = 32.
                markers[s][l]->setLocalPosition(markerAt(s, l + 1));
            }
            *cars[s] = root.createChild(std::string("car ") + kSlots[s]);
            *bikes[s] = root.createChild(std::string("bike ") + kSlots[s]);
            // Vehicles start hidden, so one that is shown has been placed by an entry into the
            // plate.
            cars[s]->hide();
            bikes[s]->hide();
        }
    });
    *self = plate;
    return plate;
}

/// The plates in the scene, from the lowest z up.
std::vector<PlateControl*> plates() {
    std::vector<PlateControl*> out;
    // Plates already on their way out are skipped, so the count covers only those that stay.
    for (ObjectRef p : findObjectsWithTag("Plate"))
        if (!p.destroying()) out.push_back(p.get<PlateControl>());
    // Plates at the same z keep the order they were found in, which matters when one plate has
    // laid two.
    std::stable_sort(out.begin(), out.end(), [](const PlateControl* a, const PlateControl* b) {
        return a->object().position().z < b->object().position().z;
    });
    return out;
}

/// The lane (1..3) a shown vehicle of slot s stands on, or 0 when it is on none of its markers.
int laneOf(const PlateControl& plate, ObjectRef vehicle, int slot) {
    // Only the slot's own markers are compared, so a vehicle standing on another slot's lane gives
    // 0. World positions are used on both sides, so the check holds for a turned plate as well.
    const ObjectRef markers[4][3] = {{plate.pos1, plate.pos2, plate.pos3},
                                     {plate.pos1forward, plate.pos2forward, plate.pos3forward},
                                     {plate.pos4, plate.pos5, plate.pos6},
                                     {plate.pos4forward, plate.pos5forward, plate.pos6forward}};
    for (int l = 1; l <= 3; ++l)
        if ((vehicle.position() - markers[slot][l - 1].position()).length() < 1e-3f) return l;
    return 0;
}

// Each test starts with one plate that nobody has entered and a player car held in the static
// PlateSpawn::CurrentCar. The traffic object is there to lack the Player tag.
class HighwayPlates : public GameFixture {
protected:
    void SetUp() override {
        loadScene(3, [this] {
            car = createObject("Player Car");
            car.setTag("Player");
            PlateSpawn::CurrentCar = car;
            traffic = createObject("AIcar");
            auto& spawn = createObject("Plate Spawn").add<PlateSpawn>();
            spawn.PlateOBJ = testPlate();
            distanceText = &createObject("Distance").add<UiText>();
            spawn.CarDistance = distanceText;
            spawner = &spawn;
        });
        frames(1);
    }
    // Calls the trigger itself: the car enters without moving, and its position stays what the
    // test has set.
    void drive(PlateControl& plate) { plate.onTriggerEnter(touch(car)); }
    void leave(PlateControl& plate) { plate.onTriggerExit(touch(car)); }
    static Contact touch(ObjectRef other) {
        Contact c;
        c.collider = other;
        c.body = other;
        return c;
    }

    ObjectRef car, traffic;
    PlateSpawn* spawner = nullptr;
    UiText* distanceText = nullptr;
};

TEST_F(HighwayPlates, TheRoadStartsWithOnePlateWhereTheTemplateStandsOrTwo) {
    ASSERT_EQ(plates().size(), 1u);
    EXPECT_EQ(plates()[0]->object().position(), Vec3{});

    TemplateRef plate = testPlate();
    // A TemplateRef gives only const access; the cast lets the test move and turn the template
    // before the scene makes plates from it.
    auto& second = const_cast<Template&>(*plate);
    second.position = {4, 0, 30};
    second.rotation = Quat::euler(0, 90, 0);
    loadScene(3, [&] {
        auto& spawn = createObject("Plate Spawn").add<PlateSpawn>();
        spawn.PlateOBJ = plate;
        spawn.Use2Plates = true;
        spawn.PlateDistance = -100;  // the road behind the start
        spawn.Use2Lane = true;
    });
    frames(1);
    ASSERT_EQ(plates().size(), 2u);
    // PlateDistance is added to the template's own z, 30 - 100 = -70, and plates() puts the lower
    // one first.
    EXPECT_EQ(plates()[0]->object().position(), (Vec3{4, 0, -70}));
    EXPECT_EQ(plates()[1]->object().position(), (Vec3{4, 0, 30}));
    for (PlateControl* p : plates())
        EXPECT_FLOAT_EQ(dot(p->object().forward(), Vec3::right()), 1.0f) << "the template's rotation";
    EXPECT_TRUE(PlateSpawn::Use2LaneStatic);
}

TEST_F(HighwayPlates, EnteringAPlateLaysTheNextOneAheadAndPutsOneVehiclePerSlotOnALane) {
    PlateControl& first = *plates()[0];
    // Turned by 30 degrees so that a next plate laid along this one's heading would miss (0, 0,
    // 100).
    first.object().setRotation(Quat::euler(0, 30, 0));
    drive(first);
    frames(1);
    ASSERT_EQ(plates().size(), 2u);
    PlateControl& next = *plates()[1];
    EXPECT_EQ(next.object().position(), (Vec3{0, 0, 100})) << "along the world's z, whatever the plate's heading";
    EXPECT_FLOAT_EQ(dot(next.object().forward(), first.object().forward()), 1.0f);
    EXPECT_EQ(run("get PlateControl.PlatePOS"), "ok 0 0 100");

    const ObjectRef cars[4] = {first.TrafficCar1, first.TrafficCar1forward, first.TrafficCar2, first.TrafficCar2forward};
    const ObjectRef bikes[4] = {first.TrafficBike1, first.TrafficBike1forward, first.TrafficBike2,
                                first.TrafficBike2forward};
    for (int s = 0; s < 4; ++s) {
        ASSERT_NE(cars[s].shown(), bikes[s].shown()) << "one vehicle of slot " << kSlots[s];
        const ObjectRef shown = cars[s].shown() ? cars[s] : bikes[s];
        EXPECT_NE(laneOf(first, shown, s), 0) << "slot " << kSlots[s] << " stands on one of its own markers";
    }
    // The new plate keeps its vehicles hidden until the car enters it as well.
    for (ObjectRef v : {next.TrafficCar1, next.TrafficBike1, next.TrafficCar2forward}) EXPECT_FALSE(v.shown());
}

TEST_F(HighwayPlates, LanesAndVehiclesAreDrawnOnTheirOwnPerSlotAndTwoLaneModeKeepsToLanesOneAndTwo) {
    for (bool twoLanes : {false, true}) {
        PlateSpawn::Use2LaneStatic = twoLanes;
        std::map<int, std::set<int>> lanesSeen;  // by slot
        std::set<std::pair<int, bool>> vehiclesSeen;
        std::set<std::array<int, 4>> combinations;
        PlateControl& plate = *plates()[0];
        const ObjectRef cars[4] = {plate.TrafficCar1, plate.TrafficCar1forward, plate.TrafficCar2,
                                   plate.TrafficCar2forward};
        const ObjectRef bikes[4] = {plate.TrafficBike1, plate.TrafficBike1forward, plate.TrafficBike2,
                                    plate.TrafficBike2forward};
        for (int entry = 0; entry < 60; ++entry) {
            // Cleared before each entry, or a vehicle shown by an earlier one could be read as
            // this entry's draw.
            for (int s = 0; s < 4; ++s) cars[s].hide(), bikes[s].hide();
            drive(plate);
            std::array<int, 4> lanes{};
            for (int s = 0; s < 4; ++s) {
                const bool isCar = cars[s].shown();
                lanes[static_cast<std::size_t>(s)] = laneOf(plate, isCar ? cars[s] : bikes[s], s);
                lanesSeen[s].insert(lanes[static_cast<std::size_t>(s)]);
                vehiclesSeen.insert({s, isCar});
            }
            combinations.insert(lanes);
        }
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(lanesSeen[s], (twoLanes ? std::set<int>{1, 2} : std::set<int>{1, 2, 3})) << "slot " << kSlots[s];
        // Four slots times car or bike.
        EXPECT_EQ(vehiclesSeen.size(), 8u) << "every slot's car and bike both come up";
        // One lane draw shared by all slots could give at most three combinations, or two in
        // two-lane mode. Separate draws allow 81 and 16, so more than ten rules out a shared draw
        // in both modes.
        EXPECT_GT(combinations.size(), 10u) << "slots do not share one draw";
    }
}

TEST_F(HighwayPlates, APlateEnteredTwiceLaysASecondNextPlateInTheSamePlaceAndPlacesTrafficAgain) {
    PlateControl& first = *plates()[0];
    drive(first);
    // Hidden by hand, so that one of them showing at the end can only come from the second entry.
    first.TrafficCar1.hide();
    first.TrafficBike1.hide();
    drive(first);
    frames(1);
    // The first plate and two more, both at z = 100: each entry lays one, whether or not the plate
    // was entered before.
    ASSERT_EQ(plates().size(), 3u);
    EXPECT_EQ(plates()[1]->object().position(), plates()[2]->object().position());
    EXPECT_TRUE(first.TrafficCar1.shown() || first.TrafficBike1.shown());
}

TEST_F(HighwayPlates, APlateRemovesItselfOneAndAHalfSecondsAfterTheCarHasLeftIt) {
    PlateControl& first = *plates()[0];
    drive(first);
    // A handle is kept because the reference first points into a component that goes away with the
    // plate.
    const ObjectRef firstPlate = first.object();
    leave(first);
    // Sixty frames make a second, so this stops short of the 1.5 s delay and the 12 frames below
    // go past it, to 1.6 s.
    frames(84);  // 1.4 s
    EXPECT_TRUE(firstPlate.alive());
    frames(12);
    EXPECT_FALSE(firstPlate.alive());
    EXPECT_EQ(plates().size(), 1u) << "the plate it laid stays";
}

TEST_F(HighwayPlates, TrafficAndAnythingElseNotTaggedPlayerDoNothingToAPlate) {
    PlateControl& first = *plates()[0];
    first.onTriggerEnter(touch(traffic));
    first.onTriggerExit(touch(traffic));
    // Two seconds, longer than the delay after which a plate left by the player's car is gone.
    frames(120);
    EXPECT_EQ(plates().size(), 1u);
    EXPECT_FALSE(first.TrafficCar1.shown() || first.TrafficBike1.shown());
}

TEST_F(HighwayPlates, APlateWithoutItsTemplateOrAVehicleSaysSoOnceAndLaysWhatItCan) {
    PlateControl& first = *plates()[0];
    first.PlateTemplate = nullptr;
    first.TrafficCar1 = {};
    first.TrafficBike1 = {};
    // Three entries, each meeting a missing template and an empty slot A, must still add up to a
    // single log line.
    for (int i = 0; i < 3; ++i) drive(first);
    frames(1);
    // With no template there is nothing to lay the next plate from, so the road stays at one.
    EXPECT_EQ(plates().size(), 1u);
    int lines = 0;
    for (const auto& l : logLines) lines += l.starts_with("PlateControl:");
    EXPECT_EQ(lines, 1) << "one line for the plate, not one per entry";
    EXPECT_TRUE(first.TrafficCar2.shown() || first.TrafficBike2.shown()) << "the other slots still get traffic";
}

// The distance is z plus carStartPos. The text rounds it while the published integer drops the
// fraction: 120.6 reads 121 but is published as 120.
struct DistanceCase {
    const char* name;
    float z;
    float carStartPos;
    const char* text;
    std::int32_t travelled;
};

class HighwayDistance : public HighwayPlates, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(HighwayDistance, ShowsTheDistanceRoundedAndPublishesItTruncated) {
    const DistanceCase& c = GetParam();
    spawner->CarStartPos = c.carStartPos;
    // The x of 3 must not show up in the result: only z counts as distance.
    car.setPosition({3, 0, c.z});
    frames(1);
    EXPECT_EQ(distanceText->text, c.text);
    EXPECT_EQ(PlateSpawn::TotalDistanceTravelled, c.travelled);
    EXPECT_EQ(run("state PlateSpawn.TotalDistanceTravelled"), "ok " + std::to_string(c.travelled));
}

// Below zero the two ways differ as well: -2.75 rounds to -3 and truncates to -2. In the last case
// the sum 3000000010 must be formed in a type wider than float, which cannot hold it exactly; the
// text shows it in full while the published value stops at the largest 32-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighwayDistance,
    ::testing::Values(DistanceCase{"RoundsUpTruncatesDown", 120.6f, 0, "Total Distance: 121 KM", 120},
                      DistanceCase{"HalfRoundsAway", 99.5f, 0, "Total Distance: 100 KM", 99},
                      DistanceCase{"StartOffset", 10.25f, -10, "Total Distance: 0 KM", 0},
                      DistanceCase{"ReversingLowersIt", -2.75f, 0, "Total Distance: -3 KM", -2},
                      DistanceCase{"ShiftedWorld", 37.5f, 99900, "Total Distance: 99938 KM", 99937},
                      DistanceCase{"HeldAtTheTop", 10, 3.0e9f, "Total Distance: 3000000010 KM", 2147483647}),
    CaseName());

TEST_F(HighwayPlates, WithoutACarTheDistanceSaysSoOnceAndStaysPut) {
    // A value to watch: without a car it must be neither reset nor worked out anew.
    PlateSpawn::TotalDistanceTravelled = 42;
    PlateSpawn::CurrentCar = {};
    frames(5);
    EXPECT_EQ(PlateSpawn::TotalDistanceTravelled, 42);
    int lines = 0;
    for (const auto& l : logLines) lines += l == "PlateSpawn: no current car to measure the distance of";
    EXPECT_EQ(lines, 1);
}

TEST_F(HighwayPlates, ARoadWithoutAPlateOrAnOriginShiftWithoutADistanceSaysSoOnceAndDoesNothing) {
    ObjectRef road;
    loadScene(3, [&] {
        PlateSpawn::CurrentCar = createObject("Player Car");
        // Far past ShiftAfter, so a shift would be due if the component had a PlateSpawn whose
        // start offset it could adjust.
        PlateSpawn::CurrentCar.setPosition({0, 0, 5000});
        road = createObject("Road");
        road.add<PlateSpawn>();
        auto& origin = road.add<OriginShift>();
        origin.ShiftAfter = 1000;
    });
    frames(5);
    EXPECT_TRUE(plates().empty());
    EXPECT_EQ(PlateSpawn::CurrentCar.position().z, 5000.0f) << "nothing moved without a distance to carry it";
    int spawnLines = 0, originLines = 0;
    for (const auto& l : logLines) {
        spawnLines += l == "PlateSpawn: no plate to lay the road with";
        originLines += l == "OriginShift: no distance to carry the shift in";
    }
    EXPECT_EQ(spawnLines, 1);
    EXPECT_EQ(originLines, 1);
}

TEST_F(HighwayPlates, TheOriginShiftMovesTheWorldBackByWholeStepsAndTheDistanceCountsOn) {
    auto& origin = createObject("Origin").add<OriginShift>();
    origin.Distance = spawner;
    origin.ShiftAfter = 1000;
    origin.Step = 250;
    spawner->CarStartPos = -10;
    PlateControl& first = *plates()[0];
    // Half a metre short of ShiftAfter, so nothing may move yet.
    car.setPosition({6, 0.5f, 999.5f});
    frames(1);
    EXPECT_EQ(origin.shifted(), 0.0);
    // Holds five whole steps of 250. Moving back by 1250 leaves the car at 10.25 and raises
    // CarStartPos from -10 to 1240, so the measured sum is 1250.25 before and after.
    car.setPosition({6, 0.5f, 1260.25f});
    frames(1);
    EXPECT_EQ(origin.shifted(), 1250.0) << "five whole steps";
    EXPECT_EQ(car.position(), (Vec3{6, 0.5f, 10.25f}));
    EXPECT_EQ(first.object().position(), (Vec3{0, 0, -1250})) << "the road went back with the car";
    EXPECT_EQ(spawner->CarStartPos, 1240.0f);
    // The distance is checked a frame later, when the car's position and the start offset are both
    // the shifted ones.
    frames(1);
    EXPECT_EQ(distanceText->text, "Total Distance: 1250 KM");
    EXPECT_EQ(PlateSpawn::TotalDistanceTravelled, 1250);
    EXPECT_EQ(run("get OriginShift.Shifted"), "ok 1250");
}

using TrafficMovers = GameFixture;

TEST_F(TrafficMovers, ForwardFollowsTheVehiclesHeadingBackwardAlwaysGoesToMinusZ) {
    ObjectRef ahead, oncoming;
    loadScene(3, [&] {
        ahead = createObject("AIcar");
        ahead.setEulerAngles({0, 90, 0});  // facing +x
        ahead.add<MoveForward>().speed = 12;
        oncoming = createObject("AIbike");
        oncoming.setEulerAngles({0, 90, 0});
        oncoming.add<MoveBackward>().speed = 20;
    });
    // One second, so each vehicle has moved by its speed: 12 along +x for the first, 20 along -z
    // for the second, although it faces +x too.
    frames(60);
    EXPECT_NEAR(ahead.position().x, 12.0f, 1e-3f);
    EXPECT_NEAR(ahead.position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(oncoming.position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(oncoming.position().z, -20.0f, 1e-3f);

    Time::setScale(0.5f);  // frame time is scaled: half as far
    // Half a second of scaled time adds 6 to the 12 and 10 to the 20.
    frames(60);
    EXPECT_NEAR(ahead.position().x, 18.0f, 1e-3f);
    EXPECT_NEAR(oncoming.position().z, -30.0f, 1e-3f);
    EXPECT_EQ(run("get MoveBackward.speed"), "ok 20");
}

}  // namespace
}  // namespace rh::test
