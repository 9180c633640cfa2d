#pragma once
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace rh {

/// The back end with no window and no audio device: tests and servers. The engine keeps all
/// the state a frame would draw or play; this back end only records what would leave the game.
class HeadlessBackend final : public Backend {
public:
    void openLink(const std::string& url) override { links.push_back(url); }

    std::vector<std::string> links;
};

}  // namespace rh
