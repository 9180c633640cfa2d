/*
 * Turns setting text into values, checking each one in full before storing it, so a false return
 * leaves the settings as they were. setOnlineSetting() picks the check by key and passes addresses
 * on to setServerAddress(); it fills in why only when it returns false.
 */
#include "app/OnlineSettings.h"

#include <charconv>

namespace rh {

bool setServerAddress(MultiplayerSettings& settings, std::string_view text) {
    // The last colon splits the text, so a host may hold colons itself: "::1:5000" gives host
    // "::1" and port 5000.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    unsigned port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto r = std::from_chars(first, last, port);
    // The r.ptr test refuses trailing text such as "80x". The range test must come before the cast
    // to 16 bits, which would turn 65537 into 1.
    if (r.ec != std::errc() || r.ptr != last || port == 0 || port > 65535) return false;
    settings.serverHost = std::string(text.substr(0, colon));
    settings.port = static_cast<std::uint16_t>(port);
    return true;
}

bool setOnlineSetting(MultiplayerSettings& settings, std::string_view key, std::string_view value, std::string& why) {
    if (key == "server") {
        if (setServerAddress(settings, value)) return true;
        why = "online.server is HOST:PORT, the port 1 to 65535";
    } else if (key == "application") {
        if (!value.empty() && value.size() <= net::kMaxApplicationIdBytes) {
            settings.applicationId = std::string(value);
            return true;
        }
        why = "online.application is 1 to " + std::to_string(net::kMaxApplicationIdBytes) + " characters";
    } else if (key == "version") {
        std::uint32_t version = 0;
        const auto r = std::from_chars(value.data(), value.data() + value.size(), version);
        // Parsing into an unsigned type refuses a minus sign, and a number too big for 32 bits
        // sets r.ec.
        if (!value.empty() && r.ec == std::errc() && r.ptr == value.data() + value.size()) {
            settings.protocolVersion = version;
            return true;
        }
        why = "online.version is a whole number";
    } else {
        why = "unknown key \"online." + std::string(key) + "\"";
    }
    return false;
}

}  // namespace rh
