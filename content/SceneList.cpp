#include "content/BuildIndex.h"
#include "content/GameContent.h"
#include "content/MenuScene.h"
#include "content/PlaceholderScene.h"
#include "content/StartScene.h"

namespace rh {

std::vector<SceneDefinition> gameScenes() {
    std::vector<SceneDefinition> scenes{
        {BuildIndex::kStart, "start", buildStartScene},
        {BuildIndex::kMenu, "menu", buildMenuScene},
    };
    // Every gameplay scene that is not built yet shows a "Coming soon" panel with a way back;
    // a scene that lands takes its place here under the same build index.
    for (const BuildIndex::Mode& mode : BuildIndex::gameplayModes())
        scenes.push_back({mode.buildIndex, std::string(mode.sceneName),
                          [title = std::string(mode.title)] { buildComingSoonScene(title); }});
    return scenes;
}

}  // namespace rh
