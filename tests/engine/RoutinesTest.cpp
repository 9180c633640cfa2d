/*
 * Checks when routines resume and when they are abandoned. Small components start a coroutine from
 * onStart or onFrame, and the tests step an exact number of frames, sixty to the second, then look
 * at what the routine changed. A routine lives only as long as its owner is shown: hiding or
 * destroying the object drops it, and liveCount() tells how many remain.
 */
#include <gtest/gtest.h>

#include "platform/Time.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

using EngineRoutines = EngineFixture;

/// Shows five segments one second apart, as a loading bar does.
struct Segments : Component {
    // Filled during the scene build, before onStart. The loop in fill() keeps iterators into it
    // across each wait, so it must not be resized while the routine lives.
    std::vector<ObjectRef> bar;
    void onStart() override { start(fill()); }
    Routine fill() {
        for (ObjectRef segment : bar) {
            co_await seconds(1);
            segment.show();
        }
    }
};

TEST_F(EngineRoutines, WaitsInSecondsLandOnTheFrameThatReachesThem) {
    std::vector<ObjectRef> bar;
    loadScene(0, [&] {
        auto& s = createObject("loader").add<Segments>();
        for (int i = 0; i < 5; ++i) {
            bar.push_back(createObject("segment"));
            bar.back().hide();
        }
        s.bar = bar;
    });
    for (int second = 1; second <= 5; ++second) {
        // Each wait begins when the one before it ends, so segment 0 appears in frame 60 and
        // segment 1 in frame 120. A wait that ended late would push back all those after it.
        frames(59);
        EXPECT_FALSE(bar[second - 1].shown()) << "segment " << second - 1 << " early";
        frames(1);
        EXPECT_TRUE(bar[second - 1].shown()) << "segment " << second - 1 << " late";
    }
    EXPECT_EQ(engine->routines().liveCount(), 0u);
}

TEST_F(EngineRoutines, TimeScaleZeroHoldsAWaitAndSlowMotionStretchesIt) {
    std::vector<ObjectRef> bar;
    loadScene(0, [&] {
        auto& s = createObject("loader").add<Segments>();
        bar.push_back(createObject("segment"));
        bar.back().hide();
        s.bar = bar;
    });
    // At scale 0 no game time passes, so even ten seconds' worth of frames leave the wait
    // untouched. At 0.5 a frame adds 1/120 s, and the one-second wait takes 120 frames.
    engine->time().setScale(0);
    frames(600);
    EXPECT_FALSE(bar[0].shown());
    engine->time().setScale(0.5f);
    frames(119);
    EXPECT_FALSE(bar[0].shown());
    frames(1);
    EXPECT_TRUE(bar[0].shown());
}

TEST_F(EngineRoutines, NextFrameResumesOnceInTheFollowingFrame) {
    struct Ticker : Component {
        // Holds the frame number of each resumption, so a skipped or doubled one would show as a
        // gap or a repeat.
        std::vector<std::uint64_t> resumedAt;
        void onStart() override { start(tick()); }
        Routine tick() {
            for (int i = 0; i < 3; ++i) {
                co_await nextFrame();
                resumedAt.push_back(Time::frameCount());
            }
        }
    };
    Ticker* t = nullptr;
    loadScene(0, [&] { t = &createObject("t").add<Ticker>(); });
    frames(5);
    // Started before frame 1's time advances, so the first wait ends in frame 1.
    EXPECT_EQ(t->resumedAt, (std::vector<std::uint64_t>{1, 2, 3}));
}

// Counts the waits that run to their end, through a counter the test owns, so it can still be read
// after the component is destroyed.
struct Blinker : Component {
    int* finished = nullptr;
    void onStart() override { start(wait()); }
    Routine wait() {
        co_await seconds(1);
        ++*finished;
    }
};

TEST_F(EngineRoutines, HidingOrDestroyingTheOwnerAbandonsItsRoutines) {
    int finished = 0;
    ObjectRef hidden, destroyed, parent;
    loadScene(0, [&] {
        hidden = createObject("hidden");
        hidden.add<Blinker>().finished = &finished;
        destroyed = createObject("destroyed");
        destroyed.add<Blinker>().finished = &finished;
        parent = createObject("parent");
        parent.createChild("child").add<Blinker>().finished = &finished;
    });
    // Long enough for the three routines to start, far too short for their one-second waits to
    // end.
    frames(10);
    EXPECT_EQ(engine->routines().liveCount(), 3u);
    hidden.hide();
    destroyed.destroy();
    parent.hide();  // hiding a parent abandons its children's routines too
    // Checked with no frame in between: the routines must be dropped within the calls themselves,
    // not at the next step.
    EXPECT_EQ(engine->routines().liveCount(), 0u);
    // Showing the objects again neither resumes the old routines nor starts new ones, though 120
    // frames would be twice the time needed.
    hidden.show();
    parent.show();
    frames(120);
    EXPECT_EQ(finished, 0);
}

TEST_F(EngineRoutines, RoutineThatHidesItsOwnObjectEndsSafely) {
    struct Suicidal : Component {
        int* after = nullptr;
        void onStart() override { start(run()); }
        Routine run() {
            co_await seconds(0.1);
            // This call abandons the very routine that is running it. A coroutine may be destroyed
            // only while suspended, so its state has to last until the next co_await.
            object().hide();
            co_await seconds(0.1);  // never resumed: the routine was abandoned
            ++*after;
        }
    };
    int after = 0;
    ObjectRef o;
    loadScene(0, [&] {
        o = createObject("o");
        o.add<Suicidal>().after = &after;
    });
    frames(60);
    EXPECT_FALSE(o.shown());
    EXPECT_EQ(after, 0);
    EXPECT_EQ(engine->routines().liveCount(), 0u);
}

TEST_F(EngineRoutines, ManyRoutinesStartedEveryFrameEachEndOnTime) {
    // Like a close timer restarted every frame: each routine ends one second after its start.
    struct Restarter : Component {
        std::vector<std::uint64_t> ends;
        void onFrame() override { start(close()); }
        Routine close() {
            co_await seconds(1);
            ends.push_back(Time::frameCount());
        }
    };
    Restarter* r = nullptr;
    loadScene(0, [&] { r = &createObject("r").add<Restarter>(); });
    // A routine started in frame n ends in frame n + 60, so 65 frames see the ends of those from
    // frames 1 to 5. The 60 started in frames 6 to 65 are still waiting.
    frames(65);
    ASSERT_EQ(r->ends.size(), 5u);
    EXPECT_EQ(r->ends.front(), 61u);  // started in frame 1
    EXPECT_EQ(r->ends.back(), 65u);
    EXPECT_EQ(engine->routines().liveCount(), 60u);
}

}  // namespace
}  // namespace rh::test
