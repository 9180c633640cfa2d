#pragma once
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/Console.h"
#include "content/GameContent.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {

/// An engine with the whole game declared and the automation console driven in process. The
/// shared values start as a fresh launch has them: every engine puts them back when it goes.
class GameFixture : public EngineFixture {
protected:
    GameFixture() {
        declareGameTypes(TypeRegistry::instance());
        console = std::make_unique<Console>(*engine);
    }

    /// Registers every scene of the game.
    void registerGameScenes() {
        for (auto& s : gameScenes()) engine->registerScene(s.buildIndex, s.name, s.build);
    }

    /// The console's answer to one command line, without the last newline.
    std::string run(std::string_view line) {
        std::ostringstream out;
        console->execute(line, out);
        std::string text = out.str();
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    std::unique_ptr<Console> console;
};

}  // namespace rh::test
