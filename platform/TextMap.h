#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rh {

/// Hash that lets a map keyed by std::string be searched with a string_view, without a copy.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

}  // namespace rh
