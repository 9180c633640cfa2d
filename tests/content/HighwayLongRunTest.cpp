// A hundred kilometres of highway: the world keeps being moved back under the car, so the car,
// its suspension and the traffic run as smoothly as in the first kilometre, the road and its
// traffic stay few, and the distance counts on exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "challenges/CarCrash.h"
#include "challenges/MoveBackward.h"
#include "challenges/MoveForward.h"
#include "challenges/OriginShift.h"
#include "challenges/PlateSpawn.h"
#include "content/highway/HighwayPlate.h"
#include "content/highway/HighwayScene.h"
#include "platform/Time.h"
#include "platform/Vehicle.h"
#include "tests/support/GameFixture.h"
#include "tests/support/HighwayDrive.h"

namespace rh::test {
namespace {

/// How the car rides over one stretch: the step-to-step change of its front-left spring and of
/// its height, and how far it went by its own speed.
class RideLog : public Component {
public:
    double integrated = 0;  ///< metres along z, summed from the body's speed each step
    double springJitter = 0, heightJitter = 0;
    int steps = 0;
    void reset() { springJitter = heightJitter = 0, steps = 0; }
    void onPhysicsStep() override {
        auto* vehicle = object().get<VehicleController>();
        const float spring = vehicle->contact(0).compression;
        const float height = object().position().y;
        if (steps > 0) {
            springJitter = std::max(springJitter, static_cast<double>(std::abs(spring - lastSpring_)));
            heightJitter = std::max(heightJitter, static_cast<double>(std::abs(height - lastHeight_)));
        }
        lastSpring_ = spring, lastHeight_ = height;
        integrated += static_cast<double>(vehicle->body().get()->velocity().z) * Time::fixedDelta();
        ++steps;
    }

private:
    float lastSpring_ = 0, lastHeight_ = 0;
};

struct Stretch {
    double springJitter, heightJitter;
    double worstTrafficError;  ///< metres a traffic vehicle's step was off its speed × frame time
};

class HighwayLongRun : public GameFixture {
protected:
    void SetUp() override {
        // Traffic on the inner two lanes, the car in the outer one: it can run on for ever.
        engine->registerScene(3, "highway", [] {
            buildHighwayScene();
            findObject("Highway").get<PlateSpawn>()->Use2Lane = true;
            for (ObjectRef car : findObjectsWithTag("Player")) car.setPosition({HighwayPlate::laneX(3), 0, 10});
        });
        ASSERT_TRUE(engine->loadNow(3));
        frames(3);
        ASSERT_NE(driveInLane(HighwayPlate::laneX(3), kSpeed), nullptr);
        ride = &PlateSpawn::CurrentCar.add<RideLog>();
        origin = findObject("Highway").get<OriginShift>();
        spawn = findObject("Highway").get<PlateSpawn>();
    }

    /// Drives on until the distance reaches metres, keeping the counts and the positions in check.
    void driveTo(double metres) {
        while (spawn->distance() < metres && !HasFailure()) {
            frames(60);
            mostPlates = std::max(mostPlates, livePlates());
            mostObjects = std::max(mostObjects, engine->world().objectCount());
            farthest = std::max(farthest, static_cast<double>(std::abs(PlateSpawn::CurrentCar.position().z)));
            ASSERT_EQ(run("get CarCrash#0.Crashed"), "ok false") << "met the traffic at " << spawn->distance() << " m";
        }
    }
    static std::size_t livePlates() {
        std::size_t n = 0;
        for (ObjectRef plate : findObjectsWithTag("Plate")) n += !plate.destroying();
        return n;
    }

    /// Ten seconds of riding, with the traffic's steps checked frame by frame.
    Stretch measure() {
        ride->reset();
        double worst = 0;
        for (int frame = 0; frame < 600; ++frame) {
            std::vector<std::pair<ObjectRef, Vec3>> before;
            for (ObjectRef plate : findObjectsWithTag("Plate"))
                for (ObjectRef v : plate.children())
                    if ((v.name() == "AIcar" || v.name() == "AIbike") && v.shown()) before.emplace_back(v, v.position());
            const double shiftedBefore = origin->shifted();
            frames(1);
            const double jump = origin->shifted() - shiftedBefore;  // a frame with a shift moves everything back
            for (const auto& [v, at] : before) {
                if (!v.alive() || !v.shown()) continue;
                const auto* ahead = v.get<MoveForward>();
                const auto* oncoming = v.get<MoveBackward>();
                const double speed = ahead ? ahead->speed : -oncoming->speed;
                const double step = static_cast<double>(v.position().z - at.z) + jump;
                worst = std::max(worst, std::abs(step - speed / 60.0));
            }
        }
        return {ride->springJitter, ride->heightJitter, worst};
    }

    static constexpr float kSpeed = 200;  // km/h
    RideLog* ride = nullptr;
    OriginShift* origin = nullptr;
    PlateSpawn* spawn = nullptr;
    std::size_t mostPlates = 0, mostObjects = 0;
    double farthest = 0;
};

TEST_F(HighwayLongRun, AfterAHundredKilometresTheCarAndTrafficRunAsInTheFirstAndTheDistanceIsExact) {
    driveTo(1000);
    const Stretch first = measure();
    const std::size_t objectsEarly = engine->world().objectCount();
    driveTo(100000);
    const Stretch far = measure();

    EXPECT_GT(origin->shifted(), 99000.0) << "the world moved back under the car";
    EXPECT_LT(farthest, 9.0 * HighwayPlate::kLength) << "the car never got far from the origin";
    // A float position 100 km out moves in steps of 8 mm: the ride and the traffic would show it.
    EXPECT_LT(far.springJitter, first.springJitter * 1.5 + 0.002);
    EXPECT_LT(far.heightJitter, first.heightJitter * 1.5 + 0.002);
    EXPECT_LT(first.worstTrafficError, 1e-4);
    EXPECT_LT(far.worstTrafficError, 1e-4);

    // The distance: what the car covered by its own speed, and the shown and published figures.
    const double d = spawn->distance();
    EXPECT_NEAR(d, ride->integrated + 0.0, 2.0) << "no shift lost or counted twice";
    EXPECT_EQ(spawn->CarStartPos, static_cast<float>(origin->shifted() - 10)) << "whole metres, exactly";
    EXPECT_EQ(PlateSpawn::TotalDistanceTravelled, static_cast<std::int32_t>(std::trunc(d)));
    EXPECT_EQ(run("get PlateSpawn.CarDistance"), "ok Total Distance: " + std::to_string(std::llround(d)) + " KM");

    EXPECT_LE(mostPlates, 5u);
    EXPECT_LE(engine->world().objectCount(), objectsEarly + 200) << "nothing piles up";
    EXPECT_LE(mostObjects, objectsEarly + 200);
}

}  // namespace
}  // namespace rh::test
