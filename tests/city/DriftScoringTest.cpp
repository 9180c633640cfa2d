// Drift points and drift coins, frame by frame, from the values the car publishes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/Console.h"
#include "city/DriftControl.h"
#include "city/DriftPointScriptNormal.h"
#include "platform/Time.h"
#include "platform/Vehicle.h"
#include "progress/ProgressStore.h"
#include "onfoot/TPScontrol.h"
#include "tests/support/EngineFixture.h"
#include "tests/vehicle/VehicleScene.h"

namespace rh::test {
namespace {

// Makes a named object with a UiText on it and wraps that in the reference type the scoring
// components hold. The fixtures call it inside their scene builders, so the text belongs to the
// scene being built.
TextRef makeText(const char* name) { return TextRef(createObject(name).add<UiText>()); }

// Base for the scoring tests that need no car: they write the static values a car would publish,
// run frames, and read back the store and the texts. The derived fixtures each build a scene
// around one scoring component.
class DriftScoring : public EngineFixture {
protected:
    // The time scale is global and some tests slow or stop it. Restoring it here covers a test
    // that ends early as well, so the next one runs at full speed.
    ~DriftScoring() override { Time::setScale(1); }

    /// Runs frames with the car drifting or not.
    void drive(bool drifting, int count) {
        // The flag keeps its value after the call, so later frames go on drifting until a call
        // with false.
        VehicleController::IsDriftNow = drifting;
        frames(count);
    }
};

// Scene with a single DriftControl wired to stand-alone texts and objects, starting from 1000
// saved points and with its speed panel threshold at 80 km/h.
class DriftControlTest : public DriftScoring {
protected:
    void SetUp() override {
        engine->store().setInt("DriftPoints", 1000);
        // The builder captures this and assigns drift anew, so the pointer follows the new
        // component if the scene is built again, as the test that reloads scene 2 needs.
        loadScene(2, [this] {
            drift = &createObject("drift scoring").add<DriftControl>();
            drift->DriftPoints = makeText("drift points");
            drift->DriftText = createObject("drift text");
            drift->TotalPointsText = makeText("total points");
            drift->DriftPointSound = createObject("drift sound");
            drift->SpeedTrigger = createObject("speed panel");
            drift->SpeedDisplay = makeText("speed");
            drift->HighestSpeedText = makeText("highest speed");
            drift->SpeedTrackerOn = 80;
        });
    }
    DriftControl* drift = nullptr;
};

// The scene score grows by 25 a drifting frame and a tenth of it, rounded down, is earned: 25
// gives 2, 50 gives 5, 75 gives 7. The break in the middle does not reset it, so the fourth
// drifting frame earns 10 and the score ends at 6 x 25 = 150.
TEST_F(DriftControlTest, EachDriftingFrameEarnsATenthOfTheSceneScoreSoFar) {
    std::vector<int> gains;
    int before = engine->store().getInt("DriftPoints");
    // The value in before carries over from one batch to the next, so points earned during the
    // break would show up in the fourth gain and fail the comparison.
    const auto driftFrames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            drive(true, 1);
            const int now = engine->store().getInt("DriftPoints");
            gains.push_back(now - before);
            before = now;
        }
    };
    driftFrames(3);
    drive(false, 5);
    EXPECT_FALSE(drift->DriftText.shown());
    EXPECT_FALSE(drift->DriftPointSound.shown());
    driftFrames(3);
    EXPECT_EQ(gains, (std::vector<int>{2, 5, 7, 10, 12, 15}));
    EXPECT_EQ(drift->DriftPoints.text(), "x150");
    EXPECT_TRUE(drift->DriftText.shown());
    EXPECT_TRUE(drift->DriftPointSound.shown());
    // The total shown is the one from before this frame's gain.
    EXPECT_EQ(drift->TotalPointsText.text(), std::to_string(1000 + 2 + 5 + 7 + 10 + 12));
}

TEST_F(DriftControlTest, TwelveAndAHalfMinutesOfDriftingInOneSceneHoldTheSavedPointsAtTheLimit) {
    // The scene's score never resets, so the n-th drifting frame gains 25n/10 and the total
    // grows with the square of the drifting time: it reaches 2147483647 after about 41,450
    // frames, and stays there.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    // Mirrors the saved total in 64 bits, from the 1000 set in SetUp, so the expected value can
    // pass the 32-bit limit without overflowing and is then clamped for the comparison.
    std::int64_t unbounded = 1000;
    int framesAtTheLimit = 0;
    for (std::int64_t n = 1; n <= 45000; ++n) {
        drive(true, 1);
        unbounded += 25 * n / 10;
        const std::int32_t saved = engine->store().getInt("DriftPoints");
        // An assertion, not an expectation, so that a mismatch stops at the first wrong frame
        // instead of reporting thousands that follow from it.
        ASSERT_EQ(saved, std::min(unbounded, kLimit)) << "drifting frame " << n;
        if (saved == kLimit) ++framesAtTheLimit;
    }
    // The limit is reached near frame 41,450 of 45,000, which leaves about 3,550 frames on which
    // the total must hold still.
    EXPECT_GT(framesAtTheLimit, 3000);
    EXPECT_EQ(drift->DriftPoints.text(), "x1125000");
    drive(false, 1);
    EXPECT_EQ(drift->TotalPointsText.text(), "2147483647");
}

TEST_F(DriftControlTest, SavedPointsSetAtEitherLimitFromTheConsoleNeverWrap) {
    Console console(*engine);
    const auto run = [&](std::string_view line) {
        std::ostringstream out;
        console.execute(line, out);
        return out.str();
    };
    // One more than the largest 32-bit value, so it is refused; the next line sets the largest
    // itself.
    EXPECT_EQ(run("store set DriftPoints 2147483648"), "error store set needs a 32-bit whole number\n");
    EXPECT_EQ(run("store set DriftPoints 2147483647"), "ok\n");
    drive(true, 5);  // the scene starts on the top value
    EXPECT_EQ(engine->store().getInt("DriftPoints"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(drift->TotalPointsText.text(), "2147483647");

    drive(false, 1);  // a drifting frame would save the total again before the load
    EXPECT_EQ(run("store set DriftPoints -2147483648"), "ok\n");
    // The reload also starts the scene score afresh: after five drifting frames the next gain
    // would have been 15, but the gains begin again at 2.
    EXPECT_EQ(run("load 2"), "ok scene 2\n");
    drive(true, 3);  // from the bottom value up: 2, 5 and 7 points
    EXPECT_EQ(engine->store().getInt("DriftPoints"), std::numeric_limits<std::int32_t>::min() + 14);
}

TEST_F(DriftControlTest, SlowMotionAndPauseHoldScoreAndIndicators) {
    drive(true, 2);
    // Two drifting frames have earned 2 and 5, so this is 1007.
    const int saved = engine->store().getInt("DriftPoints");
    for (float scale : {0.3f, 0.0f}) {
        Time::setScale(scale);
        // At full speed, frames without drift would hide the text and silence the sound; at either
        // scale they must leave both alone.
        drive(false, 3);
        EXPECT_EQ(engine->store().getInt("DriftPoints"), saved) << scale;
        EXPECT_TRUE(drift->DriftText.shown()) << scale;
        EXPECT_TRUE(drift->DriftPointSound.shown()) << scale;
        // The total text still catches up while scoring is held: it trails the store by one frame,
        // so it read 1002 after the second drifting frame and reads 1007 here.
        EXPECT_EQ(drift->TotalPointsText.text(), std::to_string(saved)) << scale;
    }
    Time::setScale(1);
    drive(true, 1);
    EXPECT_EQ(drift->DriftPoints.text(), "x75");  // the third drifting frame of the scene
}

TEST_F(DriftControlTest, SpeedPanelFromTheThresholdAndAHighestThatNeverFalls) {
    struct Step {
        float speed;
        bool panel;
        const char* shown;
        const char* highest;
    };
    // Run in order, since the highest speed carries over from row to row. Speeds are rounded,
    // 121.6 to 122, and the panel shows from exactly 80. In the last row it hides while its text
    // keeps the 95 from the row before.
    const Step steps[] = {
        {79.9f, false, "", ""},
        {80.0f, true, "80 KM/H", "80 KM/H"},
        {121.6f, true, "122 KM/H", "122 KM/H"},
        {95.2f, true, "95 KM/H", "122 KM/H"},
        {40.0f, false, "95 KM/H", "122 KM/H"},
    };
    for (const Step& s : steps) {
        VehicleController::StaticSpeed = s.speed;
        frames(1);
        EXPECT_EQ(drift->SpeedTrigger.shown(), s.panel) << s.speed;
        EXPECT_EQ(drift->SpeedDisplay.text(), s.shown) << s.speed;
        EXPECT_EQ(drift->HighestSpeedText.text(), s.highest) << s.speed;
    }
}

// Scene with a single DriftPointScriptNormal, which pays drifts out as coins. There is no SetUp:
// each test calls build() with the text style and multiplier it needs.
class DriftCoinsTest : public DriftScoring {
protected:
    void build(bool use3DText, int multiplier) {
        engine->store().setInt("coins", 500);
        // Copies the two arguments, so the builder does not depend on this call's parameters
        // staying alive, and captures this to assign coins.
        loadScene(2, [=, this] {
            coins = &createObject("drift coins").add<DriftPointScriptNormal>();
            coins->Use3DText = use3DText;
            coins->DriftPoints3D = Text3DRef(createObject("drift points 3d").add<Text3D>());
            coins->DriftPoints = makeText("drift points");
            coins->DriftScoreMultiplier = multiplier;
            coins->DriftText = createObject("drift text");
            coins->TotalPointsText = makeText("total points");
            coins->DriftPointSound = createObject("drift sound");
        });
    }
    DriftPointScriptNormal* coins = nullptr;
};

// With a multiplier of 1 each drifting frame scores 1. A drift of 10 is lost and one of 11 is
// paid, taking 500 to 511. The second drift shows x11, not x21, so the dropped one leaves nothing
// behind.
TEST_F(DriftCoinsTest, ADriftOfMoreThanTenIsBankedWhenItEnds) {
    build(false, 1);
    drive(true, 10);
    drive(false, 1);
    EXPECT_EQ(engine->store().getInt("coins"), 500) << "a drift of 10 is dropped";
    EXPECT_FALSE(coins->DriftText.shown());
    EXPECT_FALSE(coins->DriftPointSound.shown());

    drive(true, 11);
    EXPECT_EQ(coins->DriftPoints.text(), "x11");
    EXPECT_EQ(engine->store().getInt("coins"), 500) << "nothing banks while drifting";
    drive(false, 1);
    EXPECT_EQ(engine->store().getInt("coins"), 511);
    EXPECT_EQ(DriftPointScriptNormal::TotalPoints, 511);
    // The on-foot counter gets the drift alone, without the 500 already in the balance.
    EXPECT_EQ(TPScontrol::Coins, 11);
    // The total text is a frame behind the banking, so it needs one more frame to show 511.
    drive(false, 1);
    EXPECT_EQ(coins->TotalPointsText.text(), "511");
    EXPECT_EQ(engine->store().getInt("coins"), 511) << "banked once";
}

TEST_F(DriftCoinsTest, ABankedDriftHoldsTheBalanceAndTheOnFootCoinsAtTheLimit) {
    build(false, 1);
    engine->store().setInt("coins", 2147483600);  // read when the component starts, at the next frame
    // Both balances start less than 100 below 2147483647, so the drift of 100 would carry either
    // one past the limit if it were not held there.
    TPScontrol::Coins = 2147483640;
    drive(true, 100);
    drive(false, 1);
    EXPECT_EQ(engine->store().getInt("coins"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(DriftPointScriptNormal::TotalPoints, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(TPScontrol::Coins, std::numeric_limits<std::int32_t>::max());
    drive(false, 1);
    EXPECT_EQ(coins->TotalPointsText.text(), "2147483647");
}

// Ten frames at 25 each score 250. The loop builds the scene once for each style, and only the
// on-screen text puts an x in front.
TEST_F(DriftCoinsTest, ScoreShowsAsDigitsIn3DOrBehindAnXOnScreen) {
    for (bool use3D : {true, false}) {
        build(use3D, 25);
        drive(true, 10);
        const ObjectRef text3D = findObject("drift points 3d");
        const std::string shown = use3D ? text3D.get<Text3D>()->text : coins->DriftPoints.text();
        EXPECT_EQ(shown, use3D ? "250" : "x250");
    }
}

TEST_F(DriftCoinsTest, PauseNeitherBanksNorResetsADriftUnderWay) {
    build(false, 5);
    drive(true, 3);
    Time::setScale(0);
    // The drift stands at 15, enough to be banked, so these frames would pay it out if the pause
    // did not hold them. Afterwards the fourth drifting frame brings it to 20 and the balance to
    // 520.
    drive(false, 4);
    EXPECT_EQ(engine->store().getInt("coins"), 500);
    EXPECT_TRUE(coins->DriftText.shown());
    Time::setScale(1);
    drive(true, 1);
    EXPECT_EQ(coins->DriftPoints.text(), "x20");
    drive(false, 1);
    EXPECT_EQ(engine->store().getInt("coins"), 520);
}

}  // namespace
}  // namespace rh::test

namespace rh::test {
namespace {

/// Drift points of a real car on flat ground, scored by the points city's component.
class DriftPointsOfACar : public VehicleFixture {
protected:
    struct Run {
        int points = 0;
        int slowDriftFrames = 0;  // drifting frames under 1 m/s, where a car creeps to its halt
        float endSpeed = 0;
    };
    /// Runs up to 55 km/h straight ahead, then holds `manoeuvre` for `seconds` (or, braking, until
    /// the car stops), then lets go.
    Run score(int behaviour, VehicleInput manoeuvre, float seconds) {
        // Chosen before the scene is built, so the car is made with this driving behaviour already
        // selected.
        VehicleSettings::selectDrivingBehaviour(behaviour);
        VehicleController* car = nullptr;
        // A fresh scene number for each run, so the score, which lasts as long as its scene,
        // starts from zero. The locals are captured by reference, and car is used as soon as this
        // returns.
        loadScene(behaviour + 10 * ++runs_, [&] {
            makeFlatGround();
            car = &makeTestCar("Car", {0, 0, -400});
            auto& drift = createObject("Drift").add<DriftControl>();
            drift.DriftPoints = makeText("points");
            drift.TotalPointsText = makeText("total");
            drift.SpeedDisplay = makeText("speed");
            drift.HighestSpeedText = makeText("best");
        });
        engine->store().setInt("DriftPoints", 0);
        car->input.throttle = 1;
        // An expectation, because GoogleTest's fatal assertions cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(within(15, [&] { return car->speedKmh() > 55; }));
        // Taken after the run-up, so points earned while gaining speed are not counted for the
        // manoeuvre.
        const int before = engine->store().getInt("DriftPoints");
        Run r;
        car->input = manoeuvre;
        const auto count = [&] {
            // 3.6 km/h is 1 m/s, the walking pace below which a drifting frame counts as slow.
            if (VehicleController::IsDriftNow && car->speedKmh() < 3.6f) ++r.slowDriftFrames;
        };
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            frames(1), count();
            if (manoeuvre.throttle < 0 && car->forwardSpeed() < 0.2f) break;  // halted: off the pedal
        }
        car->input = {};
        // Two more seconds with the controls released, still counted, so drift reported while the
        // car settles is caught. The end speed is read after them.
        for (int i = 0; i < 120; ++i) frames(1), count();
        r.points = engine->store().getInt("DriftPoints") - before;
        r.endSpeed = car->speedKmh();
        return r;
    }
    int runs_ = 0;
};

TEST_F(DriftPointsOfACar, SlidingToAHaltEarnsLittleAndNothingBelowWalkingPaceWhileARealDriftStillEarns) {
    struct Case {
        const char* what;
        int behaviour;
        VehicleInput input;
        float seconds;
    };
    const Case halts[] = {
        {"braking straight", VehicleSettings::kStandard, {-1, 0, 0}, 4},
        {"braking into a turn", VehicleSettings::kStandard, {-1, 0.3f, 0}, 4},
        {"braking hard into a turn", VehicleSettings::kStandard, {-1, 0.6f, 0}, 4},
        {"braking into a turn, drift style", VehicleSettings::kDrift, {-1, 0.4f, 0}, 4},
        {"braking into a turn, sport", VehicleSettings::kSport, {-1, 0.3f, 0}, 4},
    };
    // The yardstick for the halts: a real drift held for 90 frames. Each halt must earn less than
    // a fifth of its points.
    const Run drift = score(VehicleSettings::kDrift, {0.6f, 1, 1}, 1.5f);
    for (const Case& c : halts) {
        SCOPED_TRACE(c.what);
        const Run halt = score(c.behaviour, c.input, c.seconds);
        EXPECT_LT(halt.endSpeed, 3.0f) << "it came to a halt";
        EXPECT_EQ(halt.slowDriftFrames, 0);
        EXPECT_LT(halt.points, drift.points / 5);
    }
    // Keeps the yardstick itself honest, since a weak drift would make the comparison mean little.
    // At 25 a frame from a fresh score, it takes 49 drifting frames to pass 3000.
    EXPECT_GT(drift.points, 3000);
}

}  // namespace
}  // namespace rh::test
