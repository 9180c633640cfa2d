// The automation console's driving commands and the published values read through "state".
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/Console.h"
#include "platform/VehicleTypes.h"
#include "tests/vehicle/VehicleScene.h"

namespace rh::test {
namespace {

// Sends command lines to the automation console and checks both the reply text and what happened
// to the car, the person and the held input. The driving test follows the order the commands
// depend on: enter, drive, read the state, exit. The other test uses an empty scene, where only
// refusals are possible.
class VehicleConsoleTest : public VehicleFixture {
protected:
    VehicleConsoleTest() {
        declareVehicleTypes(TypeRegistry::instance());
        // The engine must already exist when the base constructor ends; gtest's SetUp() would be
        // too late for this.
        console = std::make_unique<Console>(*engine);
    }
    std::string run(std::string_view line) {
        std::ostringstream out;
        console->execute(line, out);
        std::string reply = out.str();
        // back() on an empty string is undefined, so the empty check comes first. Only one newline
        // is removed.
        if (!reply.empty() && reply.back() == '\n') reply.pop_back();
        return reply;
    }
    void buildScene() {
        loadScene(0, [&] {
            makeFlatGround(600);
            car = &makeTestCar("Car", {0, 0, 0});
            car->object().add<EnterExitVehicle>();
            person = createObject("Person");
            person.setPosition({-2.5f, 0, 0});
            person.add<OnFootCharacter>();
            person.add<EnterExitPlayer>();
        });
    }
    std::unique_ptr<Console> console;
    VehicleController* car = nullptr;
    ObjectRef person;
};

TEST_F(VehicleConsoleTest, EnterDriveStateAndExit) {
    buildScene();
    EXPECT_EQ(run("drive 1 0 0"), "error no player vehicle");
    EXPECT_EQ(run("exit"), "error not driving");
    EXPECT_EQ(run("enter"), "ok");
    EXPECT_EQ(run("enter"), "error already driving");

    EXPECT_EQ(run("drive 1 0 0"), "ok");
    run("frames 180");  // the input holds from one drive to the next
    float kmh = 0;
    const std::string speed = run("state StaticSpeed");
    // The assertion stops the test before substr(3), which throws on a reply shorter than three
    // characters.
    ASSERT_EQ(speed.rfind("ok ", 0), 0u) << speed;
    ASSERT_TRUE(parseNumber(speed.substr(3), kmh));
    EXPECT_GT(kmh, 20.0f);
    EXPECT_FLOAT_EQ(kmh, VehicleController::StaticSpeed);
    EXPECT_EQ(run("state IsDriftNow"), "ok false");

    EXPECT_EQ(run("drive -1 0 1"), "ok");  // brakes and handbrake to a stop
    run("frames 240");
    EXPECT_LT(car->speedKmh(), 1.0f);
    // All zeros release the held input instead of holding a neutral one.
    EXPECT_EQ(run("drive 0 0 0"), "ok");  // back to the devices
    EXPECT_FALSE(PlayerVehicle::heldInput());

    EXPECT_EQ(run("exit"), "ok");
    EXPECT_TRUE(person.shown());
    // The car is still known as the player vehicle after the exit, hence a different error from
    // the one before entering.
    EXPECT_EQ(run("drive 1 0 0"), "error the player vehicle is not under player control");
}

TEST_F(VehicleConsoleTest, DriveChecksItsArgumentsAndEnterNeedsAPlayer) {
    loadScene(0, [] {});
    EXPECT_EQ(run("enter"), "error no on-foot player");
    // There is no vehicle here either, so the arguments must be checked before the vehicle is
    // looked up. NaN needs care, because it is neither below -1 nor above 1.
    for (const char* bad : {"drive", "drive 1 0", "drive 2 0 0", "drive 0 -1.5 0", "drive 0 0 2", "drive 0 0 0.5",
                            "drive a b c", "drive 1 0 0 9", "drive nan 0 0"})
        EXPECT_EQ(run(bad), "error drive needs throttle -1..1, steer -1..1 and handbrake 0 or 1") << bad;
    EXPECT_FALSE(PlayerVehicle::heldInput());
}

}  // namespace
}  // namespace rh::test
