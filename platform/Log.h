#pragma once
#include <string_view>

namespace rh {

/// Writes one plain text line to the game's diagnostic log.
void logLine(std::string_view line);

}  // namespace rh
