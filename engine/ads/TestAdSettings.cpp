/*
 * Turns settings text into the fields of TestAdSettings. A list is cut at its commas into
 * key=value pairs, each pair is checked and then stored in its own field, and the first bad pair
 * ends the work with a reason in error. Failure kinds pass through one table, which serves both
 * directions between enum value and name.
 */
#include "engine/ads/TestAdSettings.h"

#include <cmath>

#include "platform/FieldText.h"

namespace rh {
namespace {

struct FailureName {
    TestAdFailure failure;
    std::string_view name;
};
// A kind without a row here reads as "none" and cannot be chosen by name. The message for a bad
// "fail" value spells these names out by hand, so it has to change with the table.
constexpr FailureName kFailures[] = {
    {TestAdFailure::None, "none"},
    {TestAdFailure::NoFill, "no-fill"},
    {TestAdFailure::Network, "network"},
    {TestAdFailure::InvalidPlacement, "invalid-placement"},
    {TestAdFailure::Show, "show"},
};

// Returns a view into the caller's text, valid only as long as that text. A carriage return is cut
// from the back alone, which is where a CRLF line ending leaves one.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string_view failureName(TestAdFailure failure) {
    for (const auto& f : kFailures)
        if (f.failure == failure) return f.name;
    return "none";
}

std::optional<TestAdFailure> failureNamed(std::string_view name) {
    for (const auto& f : kFailures)
        if (f.name == name) return f.failure;
    return std::nullopt;
}

// Each branch checks before it stores, so a refused value leaves its field as it was. On success
// error is not touched.
bool TestAdSettings::set(std::string_view key, std::string_view value, std::string& error) {
    key = trim(key);
    value = trim(value);
    if (key == "fill") {
        float f = 0;
        // NaN compares false with both limits and would slip through them, hence the isfinite
        // test.
        if (!parseNumber(value, f) || !std::isfinite(f) || f < 0 || f > 1) {
            error = "fill takes a number from 0 to 1";
            return false;
        }
        fill = f;
    } else if (key == "latency") {
        float s = 0;
        // An hour is far beyond any real service and keeps the clock arithmetic exact.
        if (!parseNumber(value, s) || !std::isfinite(s) || s < 0 || s > 3600) {
            error = "latency takes seconds from 0 to 3600";
            return false;
        }
        latency = s;
    } else if (key == "fail") {
        const auto f = failureNamed(value);
        if (!f) {
            error = "fail takes none, no-fill, network, invalid-placement or show";
            return false;
        }
        fail = *f;
    } else if (key == "game-id") {
        // An empty value is refused too, so this key cannot clear an id set earlier.
        const bool plain = !value.empty() && value.size() <= 100 &&
                           value.find_first_of(" ,=\t\"") == std::string_view::npos;
        if (!plain) {
            error = "game-id takes up to 100 characters without spaces, commas or quotes";
            return false;
        }
        gameId = std::string(value);
    } else if (key == "supported") {
        if (value != "true" && value != "false") {
            error = "supported takes true or false";
            return false;
        }
        supported = value == "true";
    } else {
        error = "unknown ads setting \"" + std::string(key) + "\" (fill, latency, fail, game-id, supported)";
        return false;
    }
    return true;
}

// Takes "fill=0.5,fail=show" as fill 0.5, then fail Show. Pairs before a bad one stay applied; a
// caller that needs all or nothing must work on a copy.
bool TestAdSettings::apply(std::string_view list, std::string& error) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view pair = list.substr(0, comma);
        // A trailing comma leaves an empty rest and ends the loop quietly, while a doubled comma
        // yields an empty pair, which has no '=' and fails.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos) {
            error = "ads settings are key=value pairs separated by commas";
            return false;
        }
        if (!set(pair.substr(0, eq), pair.substr(eq + 1), error)) return false;
    }
    return true;
}

}  // namespace rh
