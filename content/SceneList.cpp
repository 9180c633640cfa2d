/*
 * Turns each row of the scene table into a scene definition, in table order.
 */
#include "content/GameContent.h"
#include "content/PlaceholderScene.h"
#include "content/SceneTable.h"

namespace rh {

std::vector<SceneDefinition> gameScenes() {
    std::vector<SceneDefinition> scenes;
    for (const SceneRow& row : sceneTable()) {
        std::function<void()> build = row.build;
        // A null builder leaves the function empty; the fallback captures its own copy of the
        // title.
        if (!build) build = [title = std::string(row.title)] { buildComingSoonScene(title); };
        scenes.push_back({row.buildIndex, std::string(row.name), std::move(build)});
    }
    return scenes;
}

}  // namespace rh
