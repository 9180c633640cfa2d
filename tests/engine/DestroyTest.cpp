/*
 * Checks how objects leave the world and what handles to them do afterwards. A destroy request
 * marks an object and its children, which stay readable until the end of the frame, when the
 * hidden and destroyed callbacks run and the slots become free. Delayed requests count game time,
 * and the earliest one decides. Other tests cover instances made from templates, and components
 * added to an object that is going or gone. Most of them ask for a removal, run frames and then
 * look at handles, journal or log.
 */
#include <gtest/gtest.h>

#include "platform/ComponentRef.h"
#include "platform/Template.h"
#include "tests/engine/Recorder.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

using EngineDestroy = EngineFixture;

TEST_F(EngineDestroy, DestroyTakesEffectAtTheEndOfTheFrameAndTakesChildren) {
    ObjectRef parent, child;
    ComponentRef<Recorder> recorder;
    loadScene(0, [&] {
        parent = createObject("parent");
        child = parent.createChild("child");
        recorder = &child.add<Recorder>(journal, "child");
    });
    frames(1);
    EXPECT_EQ(engine->world().destroyingCount(), 0u);
    parent.destroy();
    EXPECT_TRUE(child.alive());  // still readable until the safe point
    EXPECT_TRUE(child.destroying());
    EXPECT_FALSE(findObject("child"));
    // The count is of marked objects. The child created next is not marked, so three objects are
    // removed while the count may fall by two. Taking one off for it as well would wrap the count
    // below zero.
    EXPECT_EQ(engine->world().destroyingCount(), 2u) << "both on their way out";
    ObjectRef late = parent.createChild("late");  // goes with its parent, unmarked
    journal.clear();
    frames(1);
    // Hidden comes before destroyed, and there is no further frame callback in between.
    EXPECT_EQ(journal, (std::vector<std::string>{"child:hidden", "child:destroyed"}));
    EXPECT_FALSE(parent.alive());
    EXPECT_FALSE(child.alive());
    EXPECT_FALSE(late.alive());
    EXPECT_EQ(recorder.get(), nullptr);
    EXPECT_EQ(engine->world().destroyingCount(), 0u) << "none left marked, and no count wrapped";
}

TEST_F(EngineDestroy, ObjectDestroyedByAnEarlierComponentGetsNoFurtherFrame) {
    struct Killer : Component {
        ObjectRef victim;
        void onFrame() override { victim.destroy(); }
    };
    struct Victim : Component {
        int* frames = nullptr;
        void onFrame() override { ++*frames; }
    };
    int victimFrames = 0;
    loadScene(0, [&] {
        ObjectRef v = createObject("victim");
        auto& k = createObject("killer").add<Killer>();  // added first, so it runs first
        // The victim object was created before the killer, but its component is added after the
        // killer's. The order of frames follows the components, so the victim is already marked
        // when its turn comes in the first frame.
        v.add<Victim>().frames = &victimFrames;
        k.victim = v;
    });
    frames(3);
    EXPECT_EQ(victimFrames, 0);
    EXPECT_FALSE(findObject("victim"));
}

TEST_F(EngineDestroy, ComponentDestroyingItsOwnObjectInsideACallbackIsSafe) {
    struct SelfDestruct : Component {
        int* frames = nullptr;
        void onFrame() override {
            ++*frames;
            object().destroy();
            object().destroy();  // a second request changes nothing
            object().hide();     // neither does hiding a dying object
        }
        // Asks again while the teardown is under way. This must neither start a second teardown
        // nor upset the object count, which has to end at 0.
        void onDestroyed() override { object().destroy(); }
    };
    int count = 0;
    loadScene(0, [&] { createObject("s").add<SelfDestruct>().frames = &count; });
    frames(3);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(engine->world().objectCount(), 0u);
}

// One set of requests with the frame in which the object must be gone. The name becomes part of
// the test's name.
struct DelayCase {
    const char* name;
    std::vector<float> requests;  // seconds, in the order asked
    int goneAfterFrames;          // at 60 frames a second
    friend void PrintTo(const DelayCase& c, std::ostream* out) { *out << c.name; }
};

class EngineDestroyDelay : public EngineFixture, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(EngineDestroyDelay, EarliestRequestWins) {
    ObjectRef o;
    loadScene(0, [&] { o = createObject("o"); });
    for (float s : GetParam().requests) o.destroy(s);
    // One frame short of the limit. For a limit of 1 this runs no frame at all, and the object
    // must still be alive straight after the request.
    frames(GetParam().goneAfterFrames - 1);
    EXPECT_TRUE(o.alive());
    frames(1);
    EXPECT_FALSE(o.alive());
}

// The shorter delay decides in either order: 2 s then 1 s gives 60 frames and not 120, and a later
// request for 3 s does not extend a delay of 1 s.
INSTANTIATE_TEST_SUITE_P(Requests, EngineDestroyDelay,
                         ::testing::Values(DelayCase{"OneSecond", {1.0f}, 60},
                                           DelayCase{"TwoSecondsThenOne", {2.0f, 1.0f}, 60},
                                           DelayCase{"OneSecondThenThree", {1.0f, 3.0f}, 60},
                                           DelayCase{"HalfASecondThenNow", {0.5f, 0.0f}, 1}),
                         CaseName());

TEST_F(EngineDestroy, TimeScaleZeroHoldsADelayedDestroy) {
    ObjectRef o;
    loadScene(0, [&] { o = createObject("o"); });
    o.destroy(0.5f);
    engine->time().setScale(0);
    // Four times the 30 frames that half a second takes, yet none of them counts at scale zero.
    // The full 30 are still needed afterwards.
    frames(120);
    EXPECT_TRUE(o.alive());
    engine->time().setScale(1);
    frames(30);
    EXPECT_FALSE(o.alive());
}

TEST_F(EngineDestroy, HandleToADestroyedObjectNeverMatchesALaterOne) {
    loadScene(0, [] {});
    ObjectRef first = createObject("first");
    first.destroy();
    frames(1);
    ObjectRef second = createObject("second");  // likely reuses the slot
    // Makes sure the slot really was reused. With different slots, the checks that follow would
    // prove nothing about telling the old handle from the new object.
    EXPECT_EQ(first.id().index, second.id().index);
    EXPECT_FALSE(first.alive());
    EXPECT_EQ(first.name(), "");
    first.setName("renamed");  // harmless on an absent object
    EXPECT_EQ(second.name(), "second");
}

TEST_F(EngineDestroy, TemplateInstancesAreIndependentTrees) {
    auto bullet = makeTemplate("Bullet", [&](ObjectRef root) {
        root.setTag("Gun");
        ObjectRef trail = root.createChild("Trail");
        trail.setLocalPosition({0, 0, -1});
        trail.add<Recorder>(journal, "trail").setting = 7;
    });
    loadScene(0, [] {});
    ObjectRef a = instantiate(bullet, {10, 0, 0}, Quat::euler(0, 90, 0));
    ObjectRef b = instantiate(bullet, {0, 5, 0}, Quat::identity());
    EXPECT_EQ(journal, (std::vector<std::string>{"trail:created", "trail:shown", "trail:created", "trail:shown"}));
    EXPECT_EQ(a.tag(), "Gun");
    // The quarter turn about y carries the local offset (0, 0, -1) to (-1, 0, 0), and added to the
    // position (10, 0, 0) this gives x = 9. The second instance is not turned, so its offset is
    // simply added.
    const Vec3 ta = a.child("Trail").position();
    EXPECT_NEAR(ta.x, 9, 1e-5);  // the trail sits one metre behind the turned bullet
    EXPECT_NEAR(ta.z, 0, 1e-5);
    EXPECT_EQ(b.child("Trail").position(), (Vec3{0, 5, -1}));
    a.destroy();
    frames(1);
    EXPECT_FALSE(a.alive());
    EXPECT_TRUE(b.child("Trail").alive());
    EXPECT_EQ(b.child("Trail").get<Recorder>()->setting, 7);
}

/// Adds a recorder to its own object from that object's teardown.
struct AddsWhileGoing : Component {
    // Both pointers lead to variables of the test, because the component itself no longer exists
    // when the results are checked.
    std::vector<std::string>* journal = nullptr;
    int* setting = nullptr;
    void onDestroyed() override {
        Recorder& late = object().add<Recorder>(*journal, "late");
        late.setting = 5;
        *setting = late.setting;
        // Adds an entry only if the recorder is attached after all, so an empty journal at the end
        // rules that out too.
        if (late.object()) journal->push_back("late:on an object");
    }
};

struct AddCase {
    const char* name;
    bool tornDown;  // else destroy() was only asked for this frame
    friend void PrintTo(const AddCase& c, std::ostream* out) { *out << c.name; }
};

class EngineAddToRemoved : public EngineFixture, public ::testing::WithParamInterface<AddCase> {};

TEST_P(EngineAddToRemoved, GivesADetachedComponentThatGetsNoCallbacksAndLogsOnce) {
    ObjectRef gone;
    loadScene(0, [&] { gone = createObject("Rifle Pickup"); });
    gone.destroy();
    // One frame carries out the removal. Without it the object is still alive and merely marked,
    // and add has to refuse in both states.
    if (GetParam().tornDown) frames(1);
    // Cleared right before the add, so that the count of one below covers nothing but its message.
    logLines.clear();
    Recorder& r = gone.add<Recorder>(journal, "late");
    r.setting = 42;  // settings may still be filled in: the component is not freed
    EXPECT_EQ(r.setting, 42);
    EXPECT_FALSE(r.object()) << "it is on no object";
    EXPECT_EQ(gone.get<Recorder>(), nullptr);
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_TRUE(logged("Component not added")) << ::testing::PrintToString(logLines);
    // Gives any callback wrongly queued for the detached recorder time to show up in the journal.
    frames(3);
    EXPECT_EQ(journal, std::vector<std::string>{}) << "no created, start, frame or destroyed";
    EXPECT_FALSE(gone.alive());
}

INSTANTIATE_TEST_SUITE_P(Removed, EngineAddToRemoved,
                         ::testing::Values(AddCase{"TornDown", true}, AddCase{"BeingDestroyed", false}),
                         CaseName());

TEST_F(EngineDestroy, AddingToTheOwnObjectFromItsTeardownIsSafe) {
    int setting = 0;
    loadScene(0, [&] {
        auto& adds = createObject("Gun Hand").add<AddsWhileGoing>();
        adds.journal = &journal;
        adds.setting = &setting;
    });
    frames(1);
    findObject("Gun Hand").destroy();
    // The first frame tears the object down and adds the late recorder. The second would bring
    // that recorder's callbacks if it had been registered.
    frames(2);
    EXPECT_EQ(setting, 5);
    EXPECT_EQ(journal, std::vector<std::string>{}) << "the late recorder is on no object and hears nothing";
    EXPECT_TRUE(logged("Component not added: Gun Hand is being destroyed"));
}

}  // namespace
}  // namespace rh::test
