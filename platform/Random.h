#pragma once

// One seedable source for the whole game, so that a seed repeats a run.
namespace rh::Random {

/// A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
[[nodiscard]] int range(int minInclusive, int maxExclusive);
/// A number in [min, max].
[[nodiscard]] float range(float min, float max);
/// A number in [0, 1].
[[nodiscard]] float value();

}  // namespace rh::Random
