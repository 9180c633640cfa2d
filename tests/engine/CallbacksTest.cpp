/*
 * Checks when and in what order the engine calls a component's callbacks. Most tests build a small
 * scene, run a number of frames and compare the journal, to which the recorders add entries such
 * as "a:start", with the expected sequence. Creation comes first for the whole scene, then shown,
 * start and the repeated physics and frame steps. Hiding an object or its parent holds those steps
 * back, and a scaled clock changes how many physics steps a frame brings.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/Recorder.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

using EngineCallbacks = EngineFixture;

// Picks the entries of one recorder and cuts off its name, so "a:start" becomes "start" for who
// "a". rfind with position 0 matches at the beginning of the entry and nowhere else.
std::vector<std::string> eventsOf(const std::vector<std::string>& journal, const std::string& who) {
    std::vector<std::string> out;
    for (const auto& e : journal)
        if (e.rfind(who + ":", 0) == 0) out.push_back(e.substr(who.size() + 1));
    return out;
}

TEST_F(EngineCallbacks, SceneComponentsAreAllCreatedBeforeAnyStarts) {
    loadScene(3, [&] {
        for (const char* name : {"a", "b", "c"}) createObject(name).add<Recorder>(journal, name);
    });
    frames(2);
    const auto firstStart = std::find(journal.begin(), journal.end(), "a:start");
    ASSERT_NE(firstStart, journal.end());
    for (const char* who : {"a", "b", "c"}) {
        const auto created = std::find(journal.begin(), journal.end(), std::string(who) + ":created");
        EXPECT_LT(created, firstStart) << who;
        EXPECT_EQ(eventsOf(journal, who),
                  (std::vector<std::string>{"created", "shown", "start", "physics", "frame", "physics", "frame"}));
    }
}

TEST_F(EngineCallbacks, SettingsFilledByTheBuildAreSeenWhenCreated) {
    int seenInCreated = -1;
    struct Reader : Component {
        int value = 0;
        int* out = nullptr;
        void onCreated() override { *out = value; }
    };
    loadScene(0, [&] {
        auto& r = createObject("r").add<Reader>();
        // Set after add has returned. If onCreated ran inside add, out would still be null there
        // and value still 0, so the callback has to wait until the build is done.
        r.out = &seenInCreated;
        r.value = 42;
    });
    EXPECT_EQ(seenInCreated, 42);
}

TEST_F(EngineCallbacks, HiddenParentHidesChildrenAndStopsTheirCallbacks) {
    ObjectRef parent, child;
    loadScene(0, [&] {
        parent = createObject("parent");
        child = parent.createChild("child");
        child.add<Recorder>(journal, "child");
    });
    frames(1);
    parent.hide();
    EXPECT_TRUE(child.shown());
    EXPECT_FALSE(child.shownInScene());
    journal.clear();
    frames(3);
    EXPECT_TRUE(journal.empty());

    parent.show();
    frames(1);
    // There is no second "start": being shown again brings the shown callback, but a component
    // starts once.
    EXPECT_EQ(journal, (std::vector<std::string>{"child:shown", "child:physics", "child:frame"}));
}

TEST_F(EngineCallbacks, ObjectHiddenFromTheStartStartsWhenFirstShown) {
    ObjectRef o;
    loadScene(0, [&] {
        o = createObject("late");
        o.add<Recorder>(journal, "late");
        o.hide();
    });
    frames(2);
    // Creation does not wait for the object to be visible, whereas shown and start do.
    EXPECT_EQ(journal, (std::vector<std::string>{"late:created"}));
    o.show();
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"late:created", "late:shown", "late:start", "late:physics", "late:frame"}));
}

// The mask names the step callbacks a class overrides, worked out from the type alone without an
// instance. An empty class gives 0.
TEST_F(EngineCallbacks, OnlyOverriddenStepCallbacksAreTaken) {
    struct FrameOnly : Component {
        void onFrame() override {}
    };
    struct Nothing : Component {};
    EXPECT_EQ(Component::callbacksOverriddenBy<FrameOnly>(), Component::kFrame);
    EXPECT_EQ(Component::callbacksOverriddenBy<Nothing>(), 0u);
    EXPECT_EQ(Component::callbacksOverriddenBy<Recorder>(), Component::kFrame | Component::kPhysicsStep);
}

TEST_F(EngineCallbacks, PhysicsStepsFollowScaledTime) {
    struct Counter : Component {
        int steps = 0;
        void onPhysicsStep() override { ++steps; }
    };
    Counter* c = nullptr;
    loadScene(0, [&] { c = &createObject("c").add<Counter>(); });
    frames(60);
    EXPECT_EQ(c->steps, 60);
    engine->time().setScale(0.5f);
    frames(60);
    // Half speed brings one step every second frame, so 60 frames add 30 to the first 60.
    EXPECT_EQ(c->steps, 90);
    engine->time().setScale(0);
    frames(60);
    EXPECT_EQ(c->steps, 90);
}

}  // namespace
}  // namespace rh::test
