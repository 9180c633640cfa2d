#include "app/OnlineSettings.h"

#include <charconv>
#include <fstream>
#include <string>

namespace rh {

bool setServerAddress(MultiplayerSettings& settings, std::string_view text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    unsigned port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto r = std::from_chars(first, last, port);
    if (r.ec != std::errc() || r.ptr != last || port == 0 || port > 65535) return false;
    settings.serverHost = std::string(text.substr(0, colon));
    settings.port = static_cast<std::uint16_t>(port);
    return true;
}

MultiplayerSettings readOnlineSettings(const std::filesystem::path& file,
                                       const std::function<void(std::string_view)>& log) {
    MultiplayerSettings settings;
    std::ifstream in(file);
    if (!in) return settings;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        const std::size_t begin = line.find_first_not_of(" \t\r");
        if (begin == std::string::npos) continue;
        const std::size_t keyEnd = line.find_first_of(" \t", begin);
        const std::string key = line.substr(begin, keyEnd - begin);
        std::string value;
        if (keyEnd != std::string::npos) {
            const std::size_t v = line.find_first_not_of(" \t", keyEnd);
            const std::size_t e = line.find_last_not_of(" \t\r");
            if (v != std::string::npos) value = line.substr(v, e - v + 1);
        }
        bool ok = false;
        if (key == "server") {
            ok = setServerAddress(settings, value);
        } else if (key == "application") {
            ok = !value.empty() && value.size() <= net::kMaxApplicationIdBytes;
            if (ok) settings.applicationId = value;
        } else if (key == "version") {
            std::uint32_t version = 0;
            const auto r = std::from_chars(value.data(), value.data() + value.size(), version);
            ok = r.ec == std::errc() && r.ptr == value.data() + value.size() && !value.empty();
            if (ok) settings.protocolVersion = version;
        }
        if (!ok)
            log("APP: " + file.filename().string() + " line " + std::to_string(number) + " is not a setting: " + line);
    }
    return settings;
}

}  // namespace rh
