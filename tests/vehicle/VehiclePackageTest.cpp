// What the vehicle package keeps between calls goes with the engine: the next engine (a
// test's, or a second one in the same process) starts with none of it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/InfoLabel.h"
#include "platform/InputControls.h"
#include "tests/vehicle/VehicleScene.h"

namespace rh::test {
namespace {

class VehiclePackageLifetime : public VehicleFixture {
protected:
    void nextEngine() {
        engine.reset();
        EngineOptions options;
        options.seed = 1234;
        options.backend = &backend;
        engine = std::make_unique<Engine>(std::move(options));
    }
};

TEST_F(VehiclePackageLifetime, ASecondEngineStartsWithNothingTheFirstLeftBehind) {
    // The first engine leaves everything the package keeps in use: a player vehicle driven by
    // a held input, a chase camera, door and start hooks, on-foot input, a label, a control's
    // share of the throttle that was never withdrawn, and the enter-exit key held down.
    VehicleController* car = nullptr;
    loadScene(0, [&] {
        makeFlatGround(100);
        car = &makeTestCar("Car", {0, 0, 0});
        ObjectRef camera = createObject("Main Camera");
        PlayerVehicle::setCamera(camera.add<ChaseCamera>());
        createObject("Person").add<EnterExitPlayer>();
        InfoLabel::build();
    });
    PlayerVehicle::registerVehicle(*car);
    PlayerVehicle::enableControl(*car);
    PlayerVehicle::holdInput({1, 0.5f, 0});
    EnterExit::hooks().useDoorSounds = [] { return true; };
    EnterExit::hooks().startVehicle = [] { return static_cast<EnterExitVehicle*>(nullptr); };
    OnFootCharacter::input().move = [] { return Vec2{0, 1}; };
    InputControls::contribute(ComponentId{9999, 9999}, Input::kVertical, 1);
    Input::setAxis(Input::kEnterExit, 1);
    frames(2);
    ASSERT_EQ(PlayerVehicle::controlled(), car);
    ASSERT_NE(PlayerVehicle::camera(), nullptr);
    ASSERT_NE(EnterExitPlayer::current(), nullptr);
    ASSERT_NE(InfoLabel::current(), nullptr);
    ASSERT_TRUE(PlayerVehicle::heldInput().has_value());

    nextEngine();
    loadScene(0, [] { makeFlatGround(100); });

    EXPECT_EQ(PlayerVehicle::current(), nullptr);
    EXPECT_EQ(PlayerVehicle::controlled(), nullptr);
    EXPECT_EQ(PlayerVehicle::camera(), nullptr);
    EXPECT_EQ(EnterExitPlayer::current(), nullptr);
    EXPECT_EQ(InfoLabel::current(), nullptr);
    EXPECT_FALSE(PlayerVehicle::heldInput().has_value());
    EXPECT_FLOAT_EQ(PlayerVehicle::input().throttle, 0.0f);  // the devices, not the old hold
    EXPECT_FALSE(EnterExit::hooks().useDoorSounds);
    EXPECT_FALSE(EnterExit::hooks().startVehicle);
    EXPECT_FALSE(OnFootCharacter::input().move);

    // A control's share is its own: nothing of the first engine's throttle is added to it, and
    // the axis is written although the first engine's controls had written that total.
    InputControls::contribute(ComponentId{9998, 9998}, Input::kVertical, 1);
    EXPECT_FLOAT_EQ(Input::axis(Input::kVertical), 1.0f);
    InputControls::contribute(ComponentId{9998, 9998}, Input::kVertical, 0.5f);
    EXPECT_FLOAT_EQ(Input::axis(Input::kVertical), 0.5f);

    // The enter-exit key pressed in the new engine is a press, whatever the old one last saw.
    Input::setAxis(Input::kEnterExit, 1);
    frames(1);
    EXPECT_TRUE(EnterExit::takePress());
}

}  // namespace
}  // namespace rh::test
