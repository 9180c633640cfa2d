#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "headless/HeadlessBackend.h"

namespace rh::test {

/// A live headless engine for one test, with its log captured.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() {
        EngineOptions options;
        options.seed = 1234;
        options.backend = &backend;
        engine = std::make_unique<Engine>(std::move(options));
        engine->log().addSink([this](std::string_view line) { logLines.emplace_back(line); });
    }
    ~EngineFixture() override { engine.reset(); }

    /// Registers a scene under index and loads it at once.
    void loadScene(int index, std::function<void()> build, std::string name = "test") {
        engine->registerScene(index, std::move(name), std::move(build));
        ASSERT_TRUE(engine->loadNow(index));
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->step(dt);
    }
    [[nodiscard]] bool logged(std::string_view part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> journal;  // for Recorder components; outlives the engine
    HeadlessBackend backend;
    std::unique_ptr<Engine> engine;
    std::vector<std::string> logLines;
};

}  // namespace rh::test
