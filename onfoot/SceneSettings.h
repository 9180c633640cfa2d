#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Log.h"

namespace rh::SceneSettings {

/// A setting a component needs and whether the scene gave it.
using Needed = std::pair<std::string_view, bool>;

/// True when every needed setting is there; otherwise one line names the component and what
/// it lacks, and the caller sits still rather than act on half a setup.
inline bool present(std::string_view component, std::initializer_list<Needed> settings) {
    std::string missing;
    for (const auto& [name, given] : settings)
        if (!given) missing += (missing.empty() ? "" : ", ") + std::string(name);
    if (missing.empty()) return true;
    logLine(std::string(component) + ": the scene has no " + missing);
    return false;
}

}  // namespace rh::SceneSettings
