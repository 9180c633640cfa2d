#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace rh {

/// One row of the automation console's command table: the word that starts the line, how the
/// line is written, and what answers it. The answer is the whole reply line ("ok ..." or
/// "error <reason>"); a command that prints lines before its answer writes them to before.
struct ConsoleCommand {
    std::string name;
    std::string usage;
    std::function<std::string(std::string_view arguments, std::ostream& before)> answer;
};

/// The text without spaces, tabs or carriage returns at either end.
inline std::string_view trimSpace(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

/// Splits off the first word of a console line; rest keeps what follows, trimmed.
inline std::string_view nextWord(std::string_view& rest) {
    rest = trimSpace(rest);
    const std::size_t end = rest.find_first_of(" \t");
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : trimSpace(rest.substr(end));
    return word;
}

}  // namespace rh
