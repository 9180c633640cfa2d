// Every scene of the game loads with every button bound to an operation its target declares.
#include <gtest/gtest.h>

#include <string>

#include "content/SceneTable.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

class SceneBindings : public GameFixture {};

TEST_F(SceneBindings, EverySceneLoadsWithNoBadButtonBinding) {
    registerGameScenes();
    for (const SceneRow& row : sceneTable()) {
        logLines.clear();
        ASSERT_EQ(run("load " + std::to_string(row.buildIndex)), "ok scene " + std::to_string(row.buildIndex));
        run("frames 2");
        for (const std::string& line : logLines) EXPECT_FALSE(line.starts_with("UI:")) << row.name << ": " << line;
    }
}

}  // namespace
}  // namespace rh::test
