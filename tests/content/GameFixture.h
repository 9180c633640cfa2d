#pragma once
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "ads/AdsManager.h"
#include "app/Console.h"
#include "content/GameContent.h"
#include "menu/BodyColorControl.h"
#include "menu/MenuManager.h"
#include "menu/WheelColorControl.h"
#include "platform/VehicleSettings.h"
#include "progress/CityManagerShared.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {

/// Puts every process-wide value back to its start-of-process value, as a fresh launch has
/// them: tests share one process.
inline void resetSharedState() {
    CityManagerShared::CarSelect = 0;
    CityManagerShared::ShadowSelect = 0;
    MenuManager::HowManyTimesMenuLoaded = 0;
    AdsManager::GameCounter = 0;
    BodyColorControl::BDcolor = 0;
    WheelColorControl::BDcolor = 0;
    VehicleSettings::selectDrivingBehaviour(0);
    VehicleSettings::selectMobileController(VehicleSettings::kTouchButtons);
}

/// An engine with the whole game declared, a fresh launch's shared values, and the
/// automation console driven in process.
class GameFixture : public EngineFixture {
protected:
    GameFixture() {
        resetSharedState();
        declareGameTypes(TypeRegistry::instance());
        console = std::make_unique<Console>(*engine);
    }
    ~GameFixture() override { resetSharedState(); }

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
