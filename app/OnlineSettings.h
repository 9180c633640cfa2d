#pragma once
#include <filesystem>
#include <functional>
#include <string_view>

#include "engine/net/MultiplayerClient.h"

namespace rh {

/// Online play's stored settings from the data folder's "online.cfg": lines "server HOST:PORT",
/// "application ID" and "version N" ("#" starts a comment). A missing file gives the defaults;
/// a line that cannot be read is logged and skipped.
MultiplayerSettings readOnlineSettings(const std::filesystem::path& file,
                                       const std::function<void(std::string_view)>& log);

/// HOST:PORT with a port of 1 to 65535 into the settings; false when it is not that.
bool setServerAddress(MultiplayerSettings& settings, std::string_view hostAndPort);

}  // namespace rh
