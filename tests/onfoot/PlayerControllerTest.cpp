// The on-foot player's joysticks, their hand-over to the character, and the punch and shot.
#include <gtest/gtest.h>

#include "onfoot/MobileCharacterInput.h"
#include "onfoot/TPScontrol.h"
#include "onfoot/WalkJoystick.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/OnFootCharacter.h"
#include "platform/UiBuild.h"
#include "progress/ProgressStore.h"
#include "tests/onfoot/OnFootTestSupport.h"
#include "tests/support/CaseName.h"

namespace rh::test {
namespace {

// Drives the on-foot controls in small scenes built in code. Each fixture's build() loads a scene
// and keeps raw pointers to the components it adds, so a test must call build() before it touches
// them. The joystick tests call the pointer callbacks and read the vector, the knob and the walk;
// the character-input tests write the sticks' vectors and check what comes out in statics and
// character hooks. The action tests call the shot and punch methods, then step frames to see poses
// and camera change back.
class Joystick : public GameFixture {
protected:
    /// A 200-pixel joystick whose centre sits at screen (300, 300).
    void build(bool withSettings = true) {
        loadScene(50, [this, withSettings] {
            ObjectRef base = UiBuild::node({}, "Base", {.anchor = UiBuild::Anchor::kBottomLeft, .offset = {300, 300}, .size = {200, 200}});
            ObjectRef knob = UiBuild::node(base, "Knob", {.size = {80, 80}});
            stick = &base.add<WalkJoystick>();
            if (withSettings) {
                stick->backgroundSprite = UiRectRef(base.get<UiRect>());
                stick->handleSprite = UiRectRef(knob.get<UiRect>());
            }
            stick->WalkingSound = testSound(base, "Steps", true);
            stick->anim = AnimatorRef(base.add<Animator>());
            stick->CharacterMoveValue = 0.5f;
            knobRect = knob.get<UiRect>();
        });
        frames(1);
        // Without settings there is no background rectangle to ask, so the centre falls back to a
        // default vector instead of following an empty reference.
        centre = stick->backgroundSprite.get() ? stick->backgroundSprite.get()->screenPosition() : Vec2{};
    }
    // Takes an offset from the centre but passes on an absolute screen position, so it depends on
    // the centre that build() measured: {0, 50} is sent as (300, 350).
    void dragBy(Vec2 d) { stick->onDrag({centre + d, 0}); }
    [[nodiscard]] float forward() const { return stick->anim.get()->getFloat("Forward"); }

    WalkJoystick* stick = nullptr;
    UiRect* knobRect = nullptr;
    Vec2 centre;
};

// One drag and the value it must give. The offset is divided by 100 pixels, half the base's width,
// and a result longer than 1 is shortened to 1 in the same direction: {0, -400} gives (0, -4),
// which becomes (0, -1).
struct DragCase {
    const char* name;
    Vec2 by;        ///< pixels from the centre
    Vec2 expected;  ///< the joystick's value
};

class JoystickDrag : public Joystick, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrag, GivesAValueInsideTheUnitCircleAndMovesTheKnob) {
    build();
    dragBy(GetParam().by);
    EXPECT_NEAR(stick->inputVector.x, GetParam().expected.x, 1e-5f);
    EXPECT_NEAR(stick->inputVector.y, GetParam().expected.y, 1e-5f);
    // The knob moves by the limited value times 100 pixels. A finger at (60, 80) has the knob
    // right under it, while one 400 pixels down leaves the knob at -100, on the rim.
    EXPECT_NEAR(knobRect->position.x, GetParam().expected.x * 100, 1e-3f);
    EXPECT_NEAR(knobRect->position.y, GetParam().expected.y * 100, 1e-3f);
}

// The offset (60, 80) is exactly 100 pixels long, since 36 + 64 = 100 in squared tenths, so it
// tests that a value on the rim passes through unshortened.
INSTANTIATE_TEST_SUITE_P(Drags, JoystickDrag,
                         ::testing::Values(DragCase{"HalfwayRight", {50, 0}, {0.5f, 0}},
                                           DragCase{"ExactlyOnTheRim", {60, 80}, {0.6f, 0.8f}},
                                           DragCase{"FarBeyondTheRim", {0, -400}, {0, -1}},
                                           DragCase{"AtTheCentre", {0, 0}, {0, 0}}),
                         CaseName());

TEST_F(Joystick, ReleaseSnapsBackAndTheWalkFollowsWalkNow) {
    build();
    dragBy({0, 50});
    stick->onPointerUp({centre, 0});
    EXPECT_EQ(stick->inputVector, (Vec2{0, 0}));
    EXPECT_EQ(knobRect->position, (Vec2{0, 0}));

    // Pushed with "WalkNow" held: the footsteps start once and keep going, the stride at 0.86.
    dragBy({0, 50});
    Input::setAxis("WalkNow", 1);
    frames(30);
    const Sound* steps = stick->WalkingSound.get();
    EXPECT_TRUE(steps->isPlaying());
    // One start after 30 held frames shows that the sound is not started again on each frame; it
    // goes on because build() made it a looping one.
    EXPECT_EQ(steps->timesStarted(), 1u);
    EXPECT_FLOAT_EQ(forward(), 0.86f);
    // Back to exactly 0: stopped in the same frame, even with the stick still pushed up.
    Input::setAxis("WalkNow", 0);
    frames(1);
    EXPECT_FALSE(steps->isPlaying());
    EXPECT_FLOAT_EQ(forward(), 0);
    // The walk has stopped, yet the static still carries the stick's push of 50 / 100 = 0.5, as
    // releasing the axis does not clear the stick.
    EXPECT_FLOAT_EQ(WalkJoystick::MobileInputY, 0.5f) << "published every frame";
}

TEST_F(Joystick, WithoutItsRectanglesItSaysSoAndStaysStill) {
    build(false);
    EXPECT_TRUE(logged("WalkJoystick: the scene has no backgroundSprite, handleSprite"));
    // With its sprites this drag would give (0.5, 0). Without them the callback must return with
    // the vector unchanged.
    dragBy({50, 0});
    EXPECT_EQ(stick->inputVector, (Vec2{0, 0}));
}

// Two sticks feeding one input component, with the look stick on the same object and the walk
// stick on a child. The sticks get no sprites; tests write their vectors directly instead of
// dragging.
class CharacterInput : public GameFixture {
protected:
    void build() {
        loadScene(51, [this] {
            ObjectRef o = createObject("Input");
            look = &o.add<WalkJoystick>();
            walk = &o.createChild("Walk").add<WalkJoystick>();
            input = &o.add<MobileCharacterInput>();
            input->mouseJoystick = look;
            input->moveJoystick = walk;
            input->InsideCar = testSound(o, "Ambience", true);
            marker = createObject("In Car Marker");
            // The marker is left shown, so the ambience is expected to play from the start with no
            // further set-up.
            input->InsideCarCheck = marker;
        });
    }
    WalkJoystick* look = nullptr;
    WalkJoystick* walk = nullptr;
    MobileCharacterInput* input = nullptr;
    ObjectRef marker;
};

TEST_F(CharacterInput, LooksOnlySidewaysWalksByTheMoveStickAndFeedsTheCharacter) {
    build();
    frames(1);
    look->inputVector = {0.4f, 0.9f};
    walk->inputVector = {-0.3f, 0.7f};
    frames(1);
    EXPECT_EQ(MobileCharacterInput::mouse, (Vec2{0.4f, 0}));
    EXPECT_FLOAT_EQ(MobileCharacterInput::MobileInputX, 0.4f);
    // The look stick's 0.9 must vanish in three places: the shared vector, this static and the
    // stick itself. The walk stick keeps both of its components.
    EXPECT_FLOAT_EQ(MobileCharacterInput::MobileInputY, 0);
    EXPECT_FLOAT_EQ(look->inputVector.y, 0) << "the look stick's own y is cleared";
    EXPECT_EQ(MobileCharacterInput::move, (Vec2{-0.3f, 0.7f}));
    // The on-foot character reads the same two vectors through its hooks.
    EXPECT_EQ(OnFootCharacter::input().move(), (Vec2{-0.3f, 0.7f}));
    EXPECT_EQ(OnFootCharacter::input().look(), (Vec2{0.4f, 0}));
}

TEST_F(CharacterInput, TheInCarAmbiencePlaysWithTheMarkerAndResumesWhereItPaused) {
    build();
    frames(10);
    const Sound* ambience = input->InsideCar.get();
    EXPECT_TRUE(ambience->isPlaying());
    marker.hide();
    frames(1);
    // Being paused is checked, rather than just silent, because a stopped sound would have to be
    // started again and the count below would then be 2.
    EXPECT_TRUE(ambience->isPaused());
    marker.show();
    frames(1);
    EXPECT_TRUE(ambience->isPlaying());
    EXPECT_EQ(ambience->timesStarted(), 1u) << "resumed, not started again";
}

// A person with four pose objects, a camera and counted templates for bullets and smoke, so a test
// can tell what an action made by counting tags and which pose it chose by what is shown.
class PlayerActions : public GameFixture {
protected:
    void build() {
        loadScene(52, [this] {
            ObjectRef person = createObject("Kiwi_TPSController (1)");
            control = &person.add<TPScontrol>();
            // Pairs a pointer to each pose field with a name, so one loop fills all four. Only the
            // walk pose stays shown, which is the resting state the actions return to.
            for (auto [field, name] : {std::pair{&control->FistMode1, "Punch 1"}, std::pair{&control->FistMode2, "Punch 2"},
                                        std::pair{&control->GunShootMode, "Shoot"}, std::pair{&control->WalkMode, "Walk"}}) {
                *field = person.createChild(name);
                if (field != &control->WalkMode) field->hide();
            }
            ObjectRef camera = createObject("Camera");
            control->TPSCamera = CameraRef(camera.add<Camera>());
            control->bulletSpawnPoint1 = person.createChild("Muzzle");
            // The person is not turned, so the muzzle's forward is the world's +z, which the
            // bullet's velocity check relies on.
            control->bulletSpawnPoint1.setLocalPosition({0, 1, 1});
            control->bulletPrefab = countedTemplate("Bullet", "Gun");
            control->SmokeSpawnPoint = control->bulletSpawnPoint1;
            control->SmokePrefab = countedTemplate("Smoke", "Smoke");
            control->GunSound = testSound(person, "Shot");
            control->FistSound = testSound(person, "Punch");
            control->PlayerPos = person;
            control->CurrentCoins = TextRef(UiBuild::text({}, "Coins", "", {}, UiBuild::boldText(30)).get<UiText>());
        });
    }
    TPScontrol* control = nullptr;
};

TEST_F(PlayerActions, TwoShotsFireTwoBulletsAndTheWalkPoseReturnsHalfASecondAfterTheFirst) {
    build();
    frames(1);
    EXPECT_EQ(run("get TPScontrol.CurrentCoins"), "ok 0") << "no coins key reads 0";
    control->GunShoot();
    EXPECT_FLOAT_EQ(control->TPSCamera.fieldOfView(), 58);
    EXPECT_TRUE(control->GunShootMode.shown());
    EXPECT_FALSE(control->WalkMode.shown());
    frames(18);  // 0.3 s
    control->GunShoot();
    EXPECT_EQ(countTagged("Gun"), 2);
    EXPECT_EQ(countTagged("Smoke"), 2);
    EXPECT_EQ(control->GunSound.get()->timesStarted(), 2u);
    // framesFor(0.2) is 13 frames, so 31 have passed since the first shot (about 0.52 s) but only
    // 13 since the second (about 0.22 s). If the second shot put off the return, the walk pose
    // would still be hidden here.
    frames(framesFor(0.2));
    EXPECT_TRUE(control->WalkMode.shown()) << "the first shot's routine ends at 0.5 s";
    EXPECT_FALSE(control->GunShootMode.shown());
    // The bullet flies at 50 m/s along the muzzle's forward.
    const Rigidbody* body = findObjectsWithTag("Gun").front().get<Rigidbody>();
    // The template turns gravity off, so the speed is unchanged after the frames in between.
    EXPECT_NEAR(body->velocity().z, 50, 1e-3f);
}

TEST_F(PlayerActions, APunchShowsItsTwoPosesInTurnWithAShortCameraKick) {
    build();
    frames(1);
    control->FistPunch();
    EXPECT_TRUE(control->FistMode1.shown());
    EXPECT_FLOAT_EQ(control->TPSCamera.fieldOfView(), 58);
    // The waits add up to 7, 11 and 21 frames, or about 0.12, 0.18 and 0.35 s after the punch:
    // first the camera is back at 60, then the second pose replaces the first, then the walk pose
    // returns.
    frames(framesFor(0.1));
    EXPECT_FLOAT_EQ(control->TPSCamera.fieldOfView(), 60);
    frames(framesFor(0.05));
    EXPECT_FALSE(control->FistMode1.shown());
    EXPECT_TRUE(control->FistMode2.shown());
    EXPECT_FALSE(control->WalkMode.shown());
    frames(framesFor(0.15));
    EXPECT_FALSE(control->FistMode2.shown());
    EXPECT_TRUE(control->WalkMode.shown());
}

TEST_F(PlayerActions, TheCoinTextShowsTheSavedBalanceAndTheSharedValuesArePublished) {
    // Saved before the scene is built, because the text and the shared value are read after a
    // single frame of it.
    ProgressStore::write(ProgressStore::kCoins, 4321);
    build();
    frames(1);
    EXPECT_EQ(run("get TPScontrol.CurrentCoins"), "ok 4321");
    EXPECT_EQ(TPScontrol::PlayerPosStatic, control->PlayerPos);
    EXPECT_EQ(run("state TPScontrol.Coins"), "ok 4321");
}

}  // namespace
}  // namespace rh::test
