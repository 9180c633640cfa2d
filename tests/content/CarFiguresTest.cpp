// The garage's cars drive as their kinds do and the driving behaviours keep their order of
// feel, measured on the road through the vehicle package; the garage's bars agree with it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bench/CarTrials.h"
#include "content/CarModels.h"
#include "platform/Physics.h"
#include "platform/Vehicle.h"
#include "platform/VehicleSettings.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

enum Car { kCoupe, kPickup, kMuscle, kSuv, kHatchback, kVan };

class CarFigures : public EngineFixture {
protected:
    /// What the car weighs on its springs, standing still: the wheels' loads over g.
    float weighOnSprings(int car) {
        VehicleController* vehicle = nullptr;
        loadScene(980, [&] {
            ObjectRef road = createObject("Road");
            road.setPosition({0, -0.5f, 0});
            auto& box = road.add<BoxCollider>();
            box.size = {50, 1, 50};
            box.navigation = NavContribution::None;
            vehicle = &makeDrivable(CarModels::build(car, {}), CarModels::drivable(car));
        });
        frames(120);
        float load = 0;
        for (std::size_t w = 0; w < vehicle->wheels.size(); ++w) load += vehicle->contact(w).load;
        return load / Physics::gravity().length();
    }
};

TEST_F(CarFigures, EachCarDrivesAsItsKindAndItsBarsSaySo) {
    std::array<CarTrials::Figures, CarModels::kCount> f;
    std::array<float, CarModels::kCount> weight{};
    for (int car = 0; car < CarModels::kCount; ++car) {
        f[car] = CarTrials::measure(*engine, car, VehicleSettings::kStandard);
        weight[car] = weighOnSprings(car);
        SCOPED_TRACE(std::string(CarModels::info(car).name));
        EXPECT_GT(f[car].zeroTo100, 0) << "every car reaches 100 km/h";
        EXPECT_GT(f[car].braking100, 0);
        EXPECT_GT(f[car].cornering, 0.5f);
    }
    for (int car = 0; car < CarModels::kCount; ++car) {
        SCOPED_TRACE(std::string(CarModels::info(car).name));
        if (car != kCoupe) {
            // The coupe: the fastest, the quickest off the line, the shortest to stop and the
            // grippiest.
            EXPECT_GT(f[kCoupe].topSpeed, f[car].topSpeed + 5);
            EXPECT_LT(f[kCoupe].zeroTo100, f[car].zeroTo100);
            EXPECT_LT(f[kCoupe].braking100, f[car].braking100);
            EXPECT_GT(f[kCoupe].cornering, f[car].cornering);
        }
        if (car != kVan) {
            // The van: the slowest, the longest to stop and the least grippy.
            EXPECT_LT(f[kVan].topSpeed, f[car].topSpeed - 5);
            EXPECT_GT(f[kVan].zeroTo100, f[car].zeroTo100);
            EXPECT_GT(f[kVan].braking100, f[car].braking100);
            EXPECT_LT(f[kVan].cornering, f[car].cornering);
        }
        // The pickup weighs the most; the SUV takes a sudden full lock the most calmly.
        if (car != kPickup) {
            EXPECT_GT(weight[kPickup], weight[car] + 100);
        }
        if (car != kSuv) {
            EXPECT_LT(f[kSuv].swerveSlip, f[car].swerveSlip);
        }
    }
    // The muscle car pulls harder than the heavier cars, the hatchback is lightest of all.
    EXPECT_LT(f[kMuscle].zeroTo100, f[kSuv].zeroTo100);
    EXPECT_LT(f[kMuscle].zeroTo100, f[kPickup].zeroTo100);
    for (int car = 0; car < CarModels::kCount; ++car) {
        if (car != kHatchback) {
            EXPECT_LT(weight[kHatchback], weight[car]);
        }
    }

    // The garage's bars rank the cars as the road does, wherever the road tells them apart.
    for (int a = 0; a < CarModels::kCount; ++a)
        for (int b = 0; b < CarModels::kCount; ++b) {
            SCOPED_TRACE(std::string(CarModels::info(a).name) + " against " + std::string(CarModels::info(b).name));
            const CarModels::Ratings ra = CarModels::ratings(a), rb = CarModels::ratings(b);
            if (f[a].topSpeed > f[b].topSpeed + 5) {
                EXPECT_GT(ra.speed, rb.speed);
            }
            if (f[a].zeroTo100 + 0.3f < f[b].zeroTo100) {
                EXPECT_GT(ra.acceleration, rb.acceleration);
            }
            if (f[a].cornering > f[b].cornering + 0.03f) {
                EXPECT_GT(ra.handling, rb.handling);
            }
        }
}

TEST_F(CarFigures, BehavioursKeepTheirOrderOfFeel) {
    // The garage's first car under each behaviour.
    std::array<CarTrials::Figures, VehicleSettings::kDrivingBehaviours> f;
    for (int b = 0; b < VehicleSettings::kDrivingBehaviours; ++b) f[b] = CarTrials::measure(*engine, kCoupe, b);
    const auto &standard = f[VehicleSettings::kStandard], &sport = f[VehicleSettings::kSport],
               &drift = f[VehicleSettings::kDrift], &arcade = f[VehicleSettings::kSemiArcade];
    // Sport pulls harder and corners harder than standard.
    EXPECT_LT(sport.zeroTo100, standard.zeroTo100 - 0.1f);
    EXPECT_GT(sport.cornering, standard.cornering);
    // Drift is the loosest: the least grip and the tail out on a sudden lock.
    for (const CarTrials::Figures* other : {&standard, &sport, &arcade}) {
        EXPECT_LT(drift.cornering, other->cornering);
        EXPECT_GT(drift.swerveSlip, other->swerveSlip + 0.1f);
    }
    // Semi-arcade forgives the most: the most grip, the calmest on a sudden lock, the
    // shortest stop.
    for (const CarTrials::Figures* other : {&standard, &sport, &drift}) {
        EXPECT_GT(arcade.cornering, other->cornering);
        EXPECT_LE(arcade.swerveSlip, other->swerveSlip);
        EXPECT_LE(arcade.braking100, other->braking100);
    }
}

}  // namespace
}  // namespace rh::test
