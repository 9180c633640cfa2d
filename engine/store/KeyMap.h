#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rh {

/// Transparent hash so lookups by std::string_view never build a std::string.
struct KeyHash {
    using is_transparent = void;
    /// Hash of the key's bytes; equal for std::string and std::string_view.
    [[nodiscard]] std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

/// Stored values by exact, case-sensitive key.
using KeyMap = std::unordered_map<std::string, std::int32_t, KeyHash, std::equal_to<>>;

}  // namespace rh
