// What a car shows as it drives: lights, tyre marks and smoke, the engine note, the camera's shake.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Physics.h"
#include "platform/TyreTraces.h"
#include "platform/VehicleFeedback.h"
#include "tests/vehicle/VehicleScene.h"

namespace rh::test {
namespace {

// Drives simulated cars through scripted inputs and checks the feedback computed from their
// motion, with one engine-free test of the tyre mark ring. The driving tests build a scene, set an
// input, let frames run at 60 to the second, then read the car's VehicleFeedback. Each phase
// starts from the speed and state the previous one left, so the order of the steps matters.
// Counters such as marksLaid keep running totals, while liveMarks and livePuffs tell what is still
// showing, which is why the slide test reads both kinds.
class VehicleFeedbackTest : public VehicleFixture {
protected:
    /// The test car with tail and reverse light models, as the game's cars have them.
    VehicleController& carWithLights(Vec3 at) {
        ObjectRef car = createObject("Lit Car");
        car.setPosition(at);
        for (const char* name : {"Tail Lights", "Reverse Lights"}) {
            auto& r = car.createChild(name).add<Renderer>();
            r.mesh = Meshes::box({0.4f, 0.1f, 0.05f});
            // Each light gets a Material of its own, so one lamp's emission can change without the
            // other's; glow reads that same shared material back.
            r.sharedMaterial = std::make_shared<Material>(Material{name, Color::hex(0x802020), {}});
        }
        ObjectRef body = car.createChild("Body");
        body.setLocalPosition({0, 0.8f, 0});
        body.add<Renderer>().mesh = Meshes::box({1.8f, 0.8f, 4.2f});
        const char* wheels[4] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
        const Vec3 corners[4] = {{-0.85f, 0.35f, 1.35f}, {0.85f, 0.35f, 1.35f}, {-0.85f, 0.35f, -1.35f}, {0.85f, 0.35f, -1.35f}};
        for (int i = 0; i < 4; ++i) car.createChild(wheels[i]).setLocalPosition(corners[i]);
        return makeDrivable(car);
    }
    static VehicleFeedback& feedbackOf(VehicleController& car) { return *car.object().get<VehicleFeedback>(); }
    static float glow(const RendererRef& r) { return r.get()->sharedMaterial->emission; }
};

TEST_F(VehicleFeedbackTest, BrakeLightsGlowWhileBrakingAndReverseLightsInReverse) {
    VehicleController* car = nullptr;
    loadScene(0, [&] {
        makeFlatGround();
        car = &carWithLights({0, 0, -200});
    });
    VehicleFeedback& fb = feedbackOf(*car);
    // glow goes straight through these references, so a car whose lights were not found must end
    // the test here.
    ASSERT_TRUE(fb.tailLights && fb.reverseLights);
    struct Step {
        const char* what;
        float throttle;
        float seconds;
        bool brake, reverse;
    };
    // The steps run in order on one car, and the same throttle means different things by motion:
    // -1 brakes while the car rolls ahead and reverses once it has stopped. The last step lasts
    // 0.15 s, 9 frames, so the car is still rolling back when both pairs of lights are checked.
    // Lengthening it could let the car stop and pull away forwards.
    const Step steps[] = {
        {"standing", 0, 0.5f, false, false},
        {"driving ahead", 1, 3, false, false},
        {"braking while rolling ahead", -1, 0.3f, true, false},
        {"coasting", 0, 0.3f, false, false},
        {"braked to a stop, then reversing", -1, 6, false, true},
        {"rolling back, pressing ahead brakes", 1, 0.15f, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        car->input.throttle = s.throttle;
        seconds(s.seconds);
        EXPECT_EQ(fb.braking, s.brake);
        EXPECT_EQ(fb.reversing, s.reverse);
        EXPECT_EQ(glow(fb.tailLights), s.brake ? 1.0f : 0.0f);
        EXPECT_EQ(glow(fb.reverseLights), s.reverse ? 1.0f : 0.0f);
    }
    EXPECT_LT(car->forwardSpeed(), -1.0f) << "it did back up";
    // A parked car (nobody can drive it) holds its brakes without showing brake lights.
    car->canControl = false;
    // The throttle is still 1 from the last step and both pairs of lights were lit, so these two
    // frames have to switch them off.
    frames(2);
    EXPECT_EQ(glow(fb.tailLights), 0.0f);
    EXPECT_EQ(glow(fb.reverseLights), 0.0f);
}

TEST_F(VehicleFeedbackTest, TyresMarkAndSmokeOnlyWhileSlidingAndTheRingsStayTheirSize) {
    VehicleSettings::selectDrivingBehaviour(VehicleSettings::kDrift);
    VehicleController* car = nullptr;
    loadScene(0, [&] {
        makeFlatGround();
        car = &makeTestCar("Car", {0, 0, -400});
    });
    const TyreTraces& traces = *feedbackOf(*car).traces.get();
    car->input.throttle = 0.5f;
    ASSERT_TRUE(within(20, [&] { return car->speedKmh() > 60; }));
    // The totals are kept as a baseline, so the cruise is judged by what it adds and not by what
    // the launch left.
    const int launchMarks = traces.marksLaid(), launchPuffs = traces.puffsMade();  // a pull away may spin the wheels
    car->input.throttle = 0.2f;  // a cruise: the tyres only roll
    // Slide is tested on each of the 180 frames, so a single frame of slip fails even if the tyres
    // grip again by the end.
    EXPECT_TRUE(holdsFor(3, [&] { return feedbackOf(*car).slide == 0.0f; }));
    EXPECT_EQ(traces.marksLaid(), launchMarks);
    EXPECT_EQ(traces.puffsMade(), launchPuffs);

    // The fields are throttle, steer and handbrake. The handbrake breaks the rear loose for a
    // second, then the next input releases it and keeps throttle and full lock to hold the slide.
    car->input = {0.8f, 1, 1};  // handbrake turn into a long power slide
    seconds(1);
    car->input = {0.8f, 1, 0};
    ASSERT_TRUE(within(1, [&] { return feedbackOf(*car).slide > 0.5f; }));
    EXPECT_GT(traces.liveMarks(), 0);
    EXPECT_GT(traces.livePuffs(), 0);
    seconds(40);  // far more slide than the rings hold
    // Totals above the capacities prove that the rings have wrapped; without that, the size checks
    // below would say nothing about overwriting.
    EXPECT_GT(traces.marksLaid(), static_cast<int>(TyreTraces::kMarkCapacity));
    EXPECT_GT(traces.puffsMade(), static_cast<int>(TyreTraces::kPuffCapacity));
    EXPECT_EQ(traces.marks().size(), TyreTraces::kMarkCapacity);
    EXPECT_EQ(traces.puffs().size(), TyreTraces::kPuffCapacity);
    EXPECT_EQ(traces.marks().capacity(), TyreTraces::kMarkCapacity) << "the rings never grow";
    EXPECT_EQ(traces.puffs().capacity(), TyreTraces::kPuffCapacity);

    car->input = {0, 0, 1};  // handbrake to a stand
    ASSERT_TRUE(within(20, [&] { return car->speedKmh() < 0.5f; })) << car->speedKmh();
    car->input = {};
    // Taken once the car is below 0.5 km/h, so marks from the handbrake stop are already in the
    // totals and any rise afterwards is a fault of standing still.
    const int laid = traces.marksLaid(), made = traces.puffsMade();
    seconds(3);
    EXPECT_EQ(traces.marksLaid(), laid) << "standing still";
    EXPECT_EQ(traces.puffsMade(), made);
    EXPECT_EQ(traces.livePuffs(), 0) << "the smoke has gone";
    // Marks outlast smoke: puffs must be gone after the first 3 s, marks after 23 s in all.
    seconds(20);
    EXPECT_EQ(traces.liveMarks(), 0) << "the marks have faded";
}

TEST(TyreTracesRing, AWheelsMarkGrowsToASegmentThenRunsOnWithoutAGap) {
    TyreTraces t;
    t.mark(0, {0, 0, 0}, Vec3::up(), 0.2f, 1);
    t.mark(0, {0, 0, 0.3f}, Vec3::up(), 0.2f, 1);  // shorter than a segment: the same stretch grows
    ASSERT_EQ(t.marks().size(), 1u);
    EXPECT_FLOAT_EQ(t.marks()[0].to.z, 0.3f);
    t.mark(0, {0, 0, 0.7f}, Vec3::up(), 0.2f, 1);  // past a segment: a new stretch from its end
    ASSERT_EQ(t.marks().size(), 2u);
    // The new stretch starts at 0.7, the point just given, and not at 0.3, where the first one
    // ended before this call.
    EXPECT_FLOAT_EQ(t.marks()[1].from.z, 0.7f);
    t.endMark(0);
    t.mark(0, {5, 0, 5}, Vec3::up(), 0.2f, 1);  // after a lift: a fresh start, no band across the gap
    ASSERT_EQ(t.marks().size(), 3u);
    EXPECT_EQ(t.marks()[2].from, (Vec3{5, 0, 5}));
    // Ageing by one whole markLife in a single step is enough to expire even the newest stretch.
    t.age(t.markLife);
    EXPECT_EQ(t.liveMarks(), 0);
}

TEST_F(VehicleFeedbackTest, TheEngineNoteRisesWithTheRevsAndAHardHitShakesTheCamera) {
    VehicleController* car = nullptr;
    ChaseCamera* camera = nullptr;
    loadScene(0, [&] {
        makeFlatGround();
        car = &makeTestCar("Car", {0, 0, -60});
        ObjectRef wall = createObject("Wall");
        // Centred at 1.5 m and 3 m high, the wall stands on the ground. Its near face is at z =
        // 19.5, about 77 m from the car's nose, which leaves room to rev for 1.5 s before the hit.
        wall.setPosition({0, 1.5f, 20});
        wall.add<BoxCollider>().size = {30, 3, 1};
        ObjectRef cam = createObject("Camera");
        cam.add<Camera>();
        camera = &cam.add<ChaseCamera>();
        PlayerVehicle::setCamera(*camera);
    });
    PlayerVehicle::registerVehicle(*car);
    PlayerVehicle::enableControl(*car);
    PlayerVehicle::cameraFollow(car->object());
    frames(30);
    VehicleFeedback& fb = feedbackOf(*car);
    const float idle = fb.enginePitch;
    EXPECT_TRUE(fb.engineSound.isPlaying()) << "the player's engine runs";
    PlayerVehicle::holdInput({1, 0, 0});
    seconds(1.5f);
    EXPECT_GT(fb.enginePitch, idle + 0.3f) << "revving at " << car->engineRpm() << " in gear " << car->gear();
    EXPECT_EQ(camera->shakeAmount, 0.0f);
    // Stops on the first frame that reports a hit, so the shake is read below before it has had
    // time to die away.
    ASSERT_TRUE(within(10, [&] { return fb.lastHitSpeed > 0; })) << "into the wall at " << car->speedKmh();
    EXPECT_GT(fb.lastHitSpeed, fb.hardHitSpeed);
    EXPECT_GT(camera->shakeAmount, 0.1f);
    PlayerVehicle::holdInput({0, 0, 0});
    seconds(2);
    EXPECT_LT(camera->shakeAmount, 0.01f) << "the shake dies away";
    PlayerVehicle::disableControl(*car);
    frames(2);
    EXPECT_FALSE(fb.engineSound.isPlaying()) << "a car nobody drives is silent";
}

}  // namespace
}  // namespace rh::test
