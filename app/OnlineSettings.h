#pragma once
#include <string>
#include <string_view>

#include "engine/net/MultiplayerClient.h"

namespace rh {

/// One of online play's stored settings, as the data folder's settings file names it without
/// its "online." prefix: "server" (HOST:PORT), "application" (an id) or "version" (a whole
/// number). False, and why, when the key or the value is not one.
bool setOnlineSetting(MultiplayerSettings& settings, std::string_view key, std::string_view value, std::string& why);

/// HOST:PORT with a port of 1 to 65535 into the settings; false when it is not that.
bool setServerAddress(MultiplayerSettings& settings, std::string_view hostAndPort);

}  // namespace rh
