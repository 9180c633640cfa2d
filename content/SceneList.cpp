#include "content/GameContent.h"
#include "content/StartScene.h"

namespace rh {

std::vector<SceneDefinition> gameScenes() {
    return {
        {0, "start", buildStartScene},
    };
}

}  // namespace rh
