// The city's traffic cars among other cars: keeping a gap to the one ahead, and giving way as
// bodies when the player runs into one, then driving on from their own side of the road.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "content/city/StreetAreas.h"
#include "content/city/TrafficDriver.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/PlayerVehicle.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

float across(Vec3 a, Vec3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z)); }

class CityTraffic : public GameFixture {
protected:
    void SetUp() override {
        registerGameScenes();
        ASSERT_EQ(run("load 2"), "ok scene 2");
        run("frames 3");
    }
    std::string place(const std::string& object, Vec3 at, float heading) {
        std::ostringstream line;
        line << "place " << object << " " << at.x << " " << at.y << " " << at.z << " " << heading;
        return run(line.str());
    }
};

TEST_F(CityTraffic, CarsKeepRightAndPeopleKeepOffTheRoadButAtItsCrossings) {
    // Which way a lane's traffic runs.
    const auto laneWay = [](NavArea a) -> std::optional<Vec3> {
        switch (a) {
            case NavArea::RoadNorth: return Vec3{0, 0, 1};
            case NavArea::RoadSouth: return Vec3{0, 0, -1};
            case NavArea::RoadEast: return Vec3{1, 0, 0};
            case NavArea::RoadWest: return Vec3{-1, 0, 0};
            default: return std::nullopt;
        }
    };
    int carSamples = 0, personSamples = 0;
    for (int second = 0; second < 30; ++second) {
        run("frames 60");
        for (ObjectRef car : findObjectsWithTag("Car")) {
            if (car.name().rfind("Traffic Car ", 0) != 0) continue;
            const auto kind = Navigation::areaAt(car.position(), 0.5f);
            ASSERT_TRUE(kind) << car.name() << " off the mesh";
            EXPECT_TRUE(navAreaBit(*kind) & StreetAreas::kTraffic) << car.name() << " on kind " << static_cast<int>(*kind);
            if (const auto way = laneWay(*kind)) {
                const Vec3 facing = car.rotation() * Vec3::forward();
                EXPECT_GT(facing.x * way->x + facing.z * way->z, 0.0f) << car.name() << " against its lane";
            }
            ++carSamples;
        }
        for (ObjectRef person : findObjectsWithTag("AIPerson")) {
            if (person.name() != "Pedestrian") continue;
            const auto on = Navigation::nearestPoint(person.position(), 0.5f, StreetAreas::kWalkers);
            EXPECT_TRUE(on && across(*on, person.position()) < 0.3f)
                << "a person in the road at " << person.position().x << " " << person.position().z;
            ++personSamples;
        }
    }
    EXPECT_EQ(carSamples, 30 * 30);
    EXPECT_GT(personSamples, 30 * 32);
}

TEST_F(CityTraffic, ACarThatCatchesUpWithAnotherKeepsAGapAndFollows) {
    // The first two cars of the inner loop, both on its north street heading east; the second
    // is put half a car length behind the first's tail.
    const ObjectRef ahead = findObject("Traffic Car 10"), behind = findObject("Traffic Car 11");
    ASSERT_TRUE(ahead && behind);
    const Vec3 start = ahead.position();
    ASSERT_EQ(place("Traffic Car 11", start - Vec3{5.5f, 0, 0}, 90), "ok");
    float closest = 1e9f;
    for (int f = 0; f < 600; ++f) {
        run("frames 1");
        closest = std::min(closest, across(ahead.position(), behind.position()));
    }
    EXPECT_GT(closest, 5.0f) << "it never ran into the car ahead (4.8 m long)";
    const float gap = across(ahead.position(), behind.position()) - 4.8f;
    EXPECT_GT(gap, 3.0f) << "bumper to bumper once both drive";
    EXPECT_GT(behind.position().x - (start.x - 5.5f), 40.0f) << "and it follows on";
    EXPECT_LT(std::abs(behind.position().z - start.z), 0.75f) << "in the same lane";
}

TEST_F(CityTraffic, APlayerWhoRunsIntoACarPushesItAndItDrivesOnLater) {
    // Car 13 drives south down the inner loop's east street; the player comes at it head-on.
    const ObjectRef car = findObject("Traffic Car 13");
    VehicleController* player = PlayerVehicle::current();
    ASSERT_TRUE(car && player);
    const ObjectRef me = player->object();
    const Vec3 at = car.position();
    ASSERT_EQ(place("@car", at - Vec3{0, -0.3f, 30}, 0), "ok");
    ASSERT_EQ(run("velocity @car 0 0 25"), "ok");
    const Rigidbody* mine = me.get<Rigidbody>();
    const Rigidbody* its = car.get<Rigidbody>();
    ASSERT_TRUE(mine && its);
    int touched = -1;
    for (int f = 0; f < 180 && touched < 0; ++f) {
        run("frames 1");
        if (across(car.position(), me.position()) < 5.0f) touched = f;
    }
    ASSERT_GE(touched, 0) << "the two never met";
    run("frames 15");  // a quarter of a second
    EXPECT_EQ(its->type, BodyType::Dynamic) << "knocked loose";
    EXPECT_GT(mine->velocity().z, 5.0f) << "the player goes on forward, not bounced back as off a wall";
    EXPECT_GT(its->velocity().z, 3.0f) << "the traffic car is pushed back the way the player goes";

    // Out of the way, and the car comes to rest, is put back on the road and drives south again.
    ASSERT_EQ(place("@car", {0, 0.3f, -200}, 0), "ok");
    run("frames 900");
    EXPECT_EQ(its->type, BodyType::Kinematic);
    const auto* driver = car.get<TrafficDriver>();
    ASSERT_TRUE(driver);
    EXPECT_FALSE(driver->knocked());
    const Vec3 back = car.position();
    const auto ground = Navigation::areaAt(back, 1.0f);
    ASSERT_TRUE(ground);
    EXPECT_TRUE(*ground == NavArea::RoadSouth || *ground == NavArea::Road || *ground == NavArea::Crossing)
        << "on its own side of the road, kind " << static_cast<int>(*ground);
    run("frames 120");
    EXPECT_LT(car.position().z, back.z - 5.0f) << "driving south again";
}

}  // namespace
}  // namespace rh::test
