#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace rh {

/// A failure the test ad service plays on purpose, for tests and QA.
enum class TestAdFailure {
    None,              ///< nothing fails beyond the fill rate
    NoFill,            ///< every load (banner too) finds no advertisement
    Network,           ///< the service cannot be reached: initialising, loads and shows fail
    InvalidPlacement,  ///< the service knows none of the game's placements
    Show,              ///< loads work, every full-screen show fails to play
};

/// How the test ad service behaves: the `--ads fill=F,latency=S,fail=KIND` option and the same
/// keys under "ads." in the data folder's settings file.
struct TestAdSettings {
    static constexpr std::string_view kTestGameId = "roadhaven-test";

    float fill = 1.0f;     ///< chance that a load finds an advertisement, 0 to 1
    float latency = 0.5f;  ///< real seconds from a load request to its result
    TestAdFailure fail = TestAdFailure::None;
    std::string gameId;    ///< the game identifier scenes start from; empty: the build's or the test one
    bool supported = true; ///< whether the service says it serves this platform

    /// Sets one key ("fill", "latency", "fail", "game-id", "supported"); false with a reason.
    [[nodiscard]] bool set(std::string_view key, std::string_view value, std::string& error);
    /// Applies "key=value,key=value"; false with a reason at the first bad pair.
    [[nodiscard]] bool apply(std::string_view list, std::string& error);
};

[[nodiscard]] std::string_view failureName(TestAdFailure failure);
[[nodiscard]] std::optional<TestAdFailure> failureNamed(std::string_view name);

}  // namespace rh
