// The on-screen driving controls, the player's input they make, the information label and
// the chase camera.
#include <gtest/gtest.h>

#include "platform/InfoLabel.h"
#include "platform/InputControls.h"
#include "platform/Time.h"
#include "tests/vehicle/VehicleScene.h"

namespace rh::test {
namespace {

// Plays pointer events and device axes against driving controls built in a loaded scene, then
// reads the result as raw Input axes and as the PlayerVehicle input made from them. Tests of the
// controls call buildControls() first, because the name lookups and the car need that scene. The
// label and camera tests share the base fixture but load smaller scenes of their own. Axes,
// settings and the time scale are reached through static calls, so a test that writes an axis or
// the time scale directly puts it back at its end.
class InputControlsTest : public VehicleFixture {
protected:
    /// The whole set of controls on the canvas, in a scene with a car the player drives.
    void buildControls() {
        loadScene(0, [&] {
            makeFlatGround(400);
            car = &makeTestCar("Car", {0, 0, 0});
            controls = &VehicleControls::build();
        });
        PlayerVehicle::registerVehicle(*car);
        // Without a car under player control the pedals stay hidden, so this comes before the
        // frame that updates the controls.
        PlayerVehicle::enableControl(*car);
        frames(1);
    }
    static Vec2 centreOf(std::string_view name) { return findObject(name).get<UiRect>()->screenRect().center(); }
    static void press(std::string_view name) { Ui::pointerDown(findObject(name), {centreOf(name), 0}); }
    static void lift(std::string_view name) { Ui::pointerUp(findObject(name), {centreOf(name), 0}); }
    // Both pointers are null until buildControls() has run.
    VehicleController* car = nullptr;
    VehicleControls* controls = nullptr;
};

TEST_F(InputControlsTest, EachMobileControllerTypeShowsItsOwnSteeringWithThePedals) {
    buildControls();
    // The order must match the controller type numbers, since the loop compares index with type:
    // type 2 expects the steering wheel and nothing else.
    const ObjectRef layouts[4] = {controls->touchButtons, controls->tilt, controls->steeringWheel, controls->joystick};
    for (int type = 0; type < 4; ++type) {
        VehicleSettings::selectMobileController(type);
        frames(1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(layouts[i].shown(), i == type) << type << " " << i;
        EXPECT_TRUE(controls->pedals.shown());
    }
    VehicleSettings::selectMainController(VehicleSettings::kKeyboard);  // keys and gamepads only
    frames(1);
    for (const ObjectRef& l : layouts) EXPECT_FALSE(l.shown());
    EXPECT_FALSE(controls->pedals.shown());
    // Back to mobile first, so that the hidden pedals below can only come from losing control of
    // the car and not from the keyboard setting.
    VehicleSettings::selectMainController(VehicleSettings::kMobile);
    PlayerVehicle::disableControl(*car);  // on foot: no driving controls
    frames(1);
    EXPECT_FALSE(controls->pedals.shown());
}

TEST_F(InputControlsTest, PedalsArrowsHandbrakeAndHornDriveTheAxesTheCarReads) {
    buildControls();
    press("Throttle");
    // No frame runs between the press and this read, so the pointer event itself has to write the
    // axis.
    EXPECT_FLOAT_EQ(Input::axis(Input::kVertical), 1.0f);
    EXPECT_FLOAT_EQ(PlayerVehicle::input().throttle, 1.0f);
    lift("Throttle");
    press("Brake");
    EXPECT_FLOAT_EQ(PlayerVehicle::input().throttle, -1.0f);
    lift("Brake");
    EXPECT_FLOAT_EQ(Input::axis(Input::kVertical), 0.0f);

    // Both arrows held cancel out; letting one go steers the other way at once.
    press("Steer Left");
    // Left counts -1 and right +1, and the axis is their sum: -1, then 0 with both held, +1 once
    // left is lifted, and 0 again.
    EXPECT_FLOAT_EQ(PlayerVehicle::input().steer, -1.0f);
    press("Steer Right");
    EXPECT_FLOAT_EQ(PlayerVehicle::input().steer, 0.0f);
    lift("Steer Left");
    EXPECT_FLOAT_EQ(PlayerVehicle::input().steer, 1.0f);
    lift("Steer Right");
    EXPECT_FLOAT_EQ(PlayerVehicle::input().steer, 0.0f);

    press("Handbrake");
    EXPECT_FLOAT_EQ(PlayerVehicle::input().handbrake, 1.0f);
    lift("Handbrake");
    press("Horn");
    EXPECT_FLOAT_EQ(Input::axis("CarHorn"), 1.0f);
    lift("Horn");
    EXPECT_FLOAT_EQ(Input::axis("CarHorn"), 0.0f);

    // Held through the physics steps, the throttle drives the player's car.
    press("Throttle");
    // No further pointer events arrive in these two seconds, so the axis has to keep its value
    // until the lift.
    seconds(2);
    EXPECT_GT(car->speedKmh(), 10.0f);
    lift("Throttle");
}

TEST_F(InputControlsTest, AKeyHeldMeanwhileIsNotOverwrittenByControlsThatDoNotChange) {
    buildControls();
    // A wheel that wrote its centred 0 on every frame would wipe out this 1, so controls may write
    // the axis only when their own value changes.
    Input::setAxis(Input::kHorizontal, 1);  // the keyboard's D
    VehicleSettings::selectMobileController(VehicleSettings::kSteeringWheel);
    seconds(0.5f);  // the wheel sits still at the centre
    EXPECT_FLOAT_EQ(Input::axis(Input::kHorizontal), 1.0f);
    Input::setAxis(Input::kHorizontal, 0);
}

TEST_F(InputControlsTest, SteeringWheelTurnsWithTheFingerAndSpringsBack) {
    buildControls();
    VehicleSettings::selectMobileController(VehicleSettings::kSteeringWheel);
    frames(1);
    ObjectRef wheel = findObject("Steering Wheel");
    const Ui::Rect r = wheel.get<UiRect>()->screenRect();
    const Vec2 c = r.center();
    // The finger moves on a circle inside the wheel's edge, which lies at 0.5 of the width.
    const float radius = r.size().x * 0.4f;
    Ui::pointerDown(wheel, {{c.x, c.y + radius}, 0});  // at the top
    // 0.7071 is the sine and cosine of 45 degrees, so this point lies on the same circle, halfway
    // to the quarter turn.
    Ui::drag(wheel, {{c.x + radius * 0.7071f, c.y + radius * 0.7071f}, 0});
    Ui::drag(wheel, {{c.x + radius, c.y}, 0});  // a quarter turn clockwise
    frames(1);
    // 90 degrees out of 180 gives 0.5.
    EXPECT_NEAR(Input::axis(Input::kHorizontal), 0.5f, 0.01f);  // of a half turn to full lock
    Ui::drag(wheel, {{c.x, c.y - radius}, 0});
    // The turn has to be summed from drag to drag: 270 degrees in all, or 1.5 half turns, clamped
    // to 1. The finger's position alone would read as a quarter turn to the left.
    Ui::drag(wheel, {{c.x - radius, c.y}, 0});  // on round: three quarters, past full lock
    frames(1);
    EXPECT_FLOAT_EQ(Input::axis(Input::kHorizontal), 1.0f);
    Ui::pointerUp(wheel, {{c.x - radius, c.y}, 0});
    seconds(0.5f);
    // EXPECT_FLOAT_EQ leaves practically no tolerance around 0, so the spring must land on the
    // centre and not just approach it.
    EXPECT_FLOAT_EQ(Input::axis(Input::kHorizontal), 0.0f);
    EXPECT_FLOAT_EQ(wheel.get<SteeringWheelControl>()->angle(), 0.0f);
}

TEST_F(InputControlsTest, JoystickSteersByItsSidewaysDeflectionInsideItsRim) {
    buildControls();
    VehicleSettings::selectMobileController(VehicleSettings::kJoystick);
    frames(1);
    ObjectRef stick = findObject("Steer Joystick");
    const Ui::Rect r = stick.get<UiRect>()->screenRect();
    const Vec2 c = r.center();
    // Half the width is the full deflection, so a press at half this radius reads 0.5.
    const float radius = r.size().x * 0.5f;
    Ui::pointerDown(stick, {{c.x - radius * 0.5f, c.y}, 0});
    EXPECT_NEAR(Input::axis(Input::kHorizontal), -0.5f, 1e-3f);
    // The offset (3, 3) radii is about 4.24 long; pulled back to length 1 in the same direction it
    // becomes (0.7071, 0.7071), and only x steers.
    Ui::drag(stick, {{c.x + radius * 3, c.y + radius * 3}, 0});  // far out: on the rim
    EXPECT_NEAR(Input::axis(Input::kHorizontal), 0.7071f, 1e-3f);
    // The handle's position is in the rect's own units, so the expected value uses its size and
    // not the screen radius.
    EXPECT_NEAR(stick.child("Handle").get<UiRect>()->position.x, 0.7071f * stick.get<UiRect>()->size.x * 0.5f, 0.1f);
    Ui::pointerUp(stick, {{c.x + radius * 3, c.y}, 0});
    EXPECT_FLOAT_EQ(Input::axis(Input::kHorizontal), 0.0f);
    EXPECT_FLOAT_EQ(stick.child("Handle").get<UiRect>()->position.x, 0.0f);
}

TEST_F(InputControlsTest, TiltingTheDeviceSteersPastADeadZone) {
    buildControls();
    VehicleSettings::selectMobileController(VehicleSettings::kTilt);
    // 0.03 is inside the dead zone of 0.05.
    Input::setAxis(InputControls::kTilt, 0.03f);
    frames(1);
    EXPECT_FLOAT_EQ(Input::axis(Input::kHorizontal), 0.0f);
    Input::setAxis(InputControls::kTilt, -0.3f);
    frames(1);
    // The dead zone is taken off and the rest rescaled before the gain: (0.3 - 0.05) / 0.95 * 1.6
    // is about 0.42, with the sign of the tilt.
    EXPECT_NEAR(Input::axis(Input::kHorizontal), -0.25f / 0.95f * 1.6f, 1e-3f);
    // 0.85 / 0.95 * 1.6 is about 1.43, which is clamped to 1.
    Input::setAxis(InputControls::kTilt, 0.9f);
    frames(1);
    EXPECT_FLOAT_EQ(Input::axis(Input::kHorizontal), 1.0f);
    // The tilt axis still reads 0.9, so a steering value of 0 can only come from the hidden
    // control letting go.
    VehicleSettings::selectMobileController(VehicleSettings::kTouchButtons);  // hidden: it lets go
    frames(2);
    EXPECT_FLOAT_EQ(Input::axis(Input::kHorizontal), 0.0f);
    Input::setAxis(InputControls::kTilt, 0);
}

TEST_F(InputControlsTest, AHeldInputStandsInForTheDevicesUntilReleased) {
    buildControls();
    // The device axis is set against the held throttle, so the sign of the reading tells which
    // source was used.
    Input::setAxis(Input::kVertical, -1);
    PlayerVehicle::holdInput({1, 0.5f, 0});
    EXPECT_FLOAT_EQ(PlayerVehicle::input().throttle, 1.0f);
    EXPECT_FLOAT_EQ(PlayerVehicle::input().steer, 0.5f);
    PlayerVehicle::releaseInput();
    EXPECT_FLOAT_EQ(PlayerVehicle::input().throttle, -1.0f);
    Input::setAxis(Input::kVertical, 0);
}

using InfoLabelTest = VehicleFixture;

TEST_F(InfoLabelTest, ShowsATextAndHidesItAfterAFewSecondsKeepingTheText) {
    loadScene(0, [] {});
    EXPECT_EQ(InfoLabel::current(), nullptr);
    InfoLabel::show("Entering to lobby");  // a scene without a label gets one
    InfoLabel* label = InfoLabel::current();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->showing());
    EXPECT_EQ(label->label.text(), "Entering to lobby");
    seconds(2);
    InfoLabel::show("Creating / Joining Random Room");  // a new message starts the time again
    // Four seconds after the first message but two after the second: the label would be gone by
    // now if the second had not restarted its time.
    seconds(2);
    EXPECT_TRUE(label->showing());
    EXPECT_EQ(label->label.text(), "Creating / Joining Random Room");
    // This makes 3.5 seconds since the second message, so the display time must lie between 2 and
    // 3.5 seconds.
    seconds(1.5f);
    EXPECT_FALSE(label->showing());
    EXPECT_EQ(label->text, "Creating / Joining Random Room");
    Time::setScale(0);  // the label keeps real time: a paused game still clears it
    InfoLabel::show("Paused");
    seconds(3.5f);
    EXPECT_FALSE(label->showing());
    Time::setScale(1);
}

using ChaseCameraTest = VehicleFixture;

TEST_F(ChaseCameraTest, FollowsBehindAndAboveItsVehicleEasingIntoPlace) {
    VehicleController* car = nullptr;
    ChaseCamera* chase = nullptr;
    loadScene(0, [&] {
        makeFlatGround(600);
        car = &makeTestCar("Car", {0, 0, 0});
        chase = &createObject("Main Camera").add<ChaseCamera>();
    });
    frames(1);
    EXPECT_EQ(PlayerVehicle::camera(), chase);  // the first one starts as the player camera
    PlayerVehicle::cameraFollow(car->object());
    frames(1);
    const Vec3 behind = car->object().position() - car->object().forward() * chase->distance + Vec3::up() * chase->height;
    EXPECT_LT(distance(chase->object().position(), behind), 0.01f);  // placed at once
    // This car was never put under player control, so its input field is written directly.
    car->input = {1, 0.3f, 0};
    seconds(3);
    const Vec3 now = car->object().position() - car->object().forward() * chase->distance + Vec3::up() * chase->height;
    const float lag = distance(chase->object().position(), now);
    // The lower bound fails a camera fixed rigidly to the car, the upper one a camera that falls
    // behind.
    EXPECT_GT(lag, 0.05f);  // eases, so it trails a moving car
    EXPECT_LT(lag, 4.0f);
    const Vec3 toCar = (car->object().position() - chase->object().position()).normalized();
    // A cosine of 0.95 allows about 18 degrees between the view direction and the car.
    EXPECT_GT(dot(toCar, chase->object().forward()), 0.95f);  // and looks at it
}

}  // namespace
}  // namespace rh::test
