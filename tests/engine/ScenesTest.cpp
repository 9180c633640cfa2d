/*
 * Drives scene changes through the engine fixture and checks which scene is current, which objects
 * live on and what was logged. Scenes are builder functions registered under a build index;
 * loadScene runs one before it returns, while a Scenes::load request is carried out by a later
 * frames() call. engine->loadNow changes scene within the call and can build the same index again.
 */
#include <gtest/gtest.h>

#include "platform/Scenes.h"
#include "platform/Time.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

using EngineScenes = EngineFixture;

/// Asks for a scene load in its frame and notes which scene each frame ran in.
struct Loader : Component {
    // A negative target means no request, since 0 is a valid build index.
    int target = -1;
    std::vector<int>* ranIn = nullptr;
    void onFrame() override {
        // Noted before the request below, so the entry is the scene that this frame began in.
        ranIn->push_back(Scenes::current());
        if (target >= 0) Scenes::load(target);
    }
};

TEST_F(EngineScenes, LoadRequestedDuringAFrameTakesEffectAfterIt) {
    std::vector<int> ranIn;
    int oldFramesAfterRequest = 0;
    struct Watcher : Component {
        int* count = nullptr;
        void onFrame() override { ++*count; }
    };
    engine->registerScene(1, "menu", [] { createObject("menu root"); });
    loadScene(0, [&] {
        auto& l = createObject("loader").add<Loader>();
        l.target = 1;
        l.ranIn = &ranIn;
        createObject("watcher").add<Watcher>().count = &oldFramesAfterRequest;
    });
    frames(1);
    EXPECT_EQ(ranIn, (std::vector<int>{0}));
    EXPECT_EQ(oldFramesAfterRequest, 1);  // the rest of the old scene's frame still ran
    EXPECT_EQ(engine->currentScene(), 1);
    EXPECT_FALSE(findObject("loader"));
    EXPECT_TRUE(findObject("menu root"));
    EXPECT_DOUBLE_EQ(Time::sinceSceneLoad(), 0.0);
}

TEST_F(EngineScenes, UnknownBuildIndexIsRefusedWithALogLineAndTheSceneGoesOn) {
    std::vector<int> ranIn;
    loadScene(2, [&] {
        auto& l = createObject("loader").add<Loader>();
        l.target = 9;
        l.ranIn = &ranIn;
    });
    frames(3);
    EXPECT_EQ(engine->currentScene(), 2);
    // The loader asks for scene 9 in each of the three frames, so the three entries show that it
    // outlived every refusal.
    EXPECT_EQ(ranIn, (std::vector<int>{2, 2, 2}));
    EXPECT_TRUE(logged("no scene has build index 9; staying in scene 2"));
}

TEST_F(EngineScenes, PersistentObjectsSurviveLoadsAndOthersDoNot) {
    ObjectRef keeper, child, plain;
    engine->registerScene(1, "other", [] {});
    loadScene(0, [&] {
        keeper = createObject("Tamso_QuantaScripts");
        child = keeper.createChild("connection");
        plain = createObject("plain");
    });
    keeper.setPersistent();
    Scenes::load(1);
    frames(1);
    EXPECT_TRUE(keeper.alive());
    EXPECT_TRUE(child.alive());
    EXPECT_FALSE(plain.alive());
    // Runs the scene 0 builder again, which points keeper, child and plain at the new objects; the
    // count below is what covers the first pair.
    engine->loadNow(0);  // a reload builds a fresh scene beside the kept object
    EXPECT_TRUE(keeper.alive());
    EXPECT_EQ(engine->world().objectCount(), 5u);  // the kept pair beside the scene's fresh three
}

TEST_F(EngineScenes, SceneListNamesEveryIndexInOrder) {
    engine->registerScene(4, "highway", [] {});
    engine->registerScene(0, "start", [] {});
    engine->registerScene(1, "menu", [] {});
    const auto list = engine->sceneList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (std::pair<int, std::string>{0, "start"}));
    // Position in the list is not the build index: 4 was registered first but sorts to position 2.
    EXPECT_EQ(list[2], (std::pair<int, std::string>{4, "highway"}));
}

}  // namespace
}  // namespace rh::test
