#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace rh::net {

/// True when text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
[[nodiscard]] bool validUtf8(std::string_view text);

/// A nickname, room name or chat line as the server keeps it: valid UTF-8 with no control characters,
/// trimmed to at most maxBytes at a character boundary; nothing when the text is not acceptable.
[[nodiscard]] std::optional<std::string> cleanName(std::string_view text, std::size_t maxBytes);

}  // namespace rh::net
