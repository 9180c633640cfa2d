#pragma once
#include <string>
#include <string_view>

// How many people and traffic cars the free-roam city keeps moving. The city reads it when it
// is built and its spawners and traffic follow it while it runs, so it can be changed in play.
namespace rh::CrowdSize {

inline constexpr int kDefaultPeople = 300;
inline constexpr int kDefaultCars = 30;
inline constexpr int kMostPeople = 20000;
inline constexpr int kMostCars = 600;

[[nodiscard]] int people();
[[nodiscard]] int cars();
/// Clamped to 0 .. the most of each.
void set(int people, int cars);

/// The console's "crowd <people> [cars]": sets the people (and the cars), answers "ok".
[[nodiscard]] std::string answer(std::string_view arguments);

}  // namespace rh::CrowdSize
