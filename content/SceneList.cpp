#include "content/BuildIndex.h"
#include "content/GameContent.h"
#include "content/MenuScene.h"
#include "content/PlaceholderScene.h"
#include "content/StartScene.h"
#include "content/city/CityScene.h"

namespace rh {

std::vector<SceneDefinition> gameScenes() {
    std::vector<SceneDefinition> scenes{
        {BuildIndex::kStart, "start", buildStartScene},
        {BuildIndex::kMenu, "menu", buildMenuScene},
    };
    // Every gameplay scene that is not built yet shows a "Coming soon" panel with a way back;
    // a scene that lands takes its place here under the same build index.
    const auto built = [](int buildIndex) -> std::function<void()> {
        switch (buildIndex) {
            case BuildIndex::kCity: return buildCityScene;
            case BuildIndex::kCityDriftCoins: return buildDriftCoinsCityScene;
            default: return {};
        }
    };
    for (const BuildIndex::Mode& mode : BuildIndex::gameplayModes()) {
        std::function<void()> build = built(mode.buildIndex);
        if (!build) build = [title = std::string(mode.title)] { buildComingSoonScene(title); };
        scenes.push_back({mode.buildIndex, std::string(mode.sceneName), std::move(build)});
    }
    return scenes;
}

}  // namespace rh
