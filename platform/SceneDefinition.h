#pragma once
#include <functional>
#include <string>
#include <vector>

namespace rh {

/// A scene of the game: its build index, its name and the code that builds its content.
struct SceneDefinition {
    int buildIndex;
    std::string name;
    std::function<void()> build;
};

}  // namespace rh
