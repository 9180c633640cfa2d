#pragma once
#include <cstdint>
#include <limits>

// Scores, counters and coin balances hold at the ends of their 32 bits instead of wrapping:
// a total that would pass 2147483647 stays 2147483647, so the store never gets a wrapped value.
namespace rh {

/// a + b, held between the smallest and the largest 32-bit whole number.
[[nodiscard]] constexpr std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    const std::int64_t sum = std::int64_t{a} + std::int64_t{b};
    return static_cast<std::int32_t>(sum > kMax ? kMax : sum < kMin ? kMin : sum);
}

/// a − b, held between the smallest and the largest 32-bit whole number.
[[nodiscard]] constexpr std::int32_t saturatingSubtract(std::int32_t a, std::int32_t b) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    const std::int64_t difference = std::int64_t{a} - std::int64_t{b};
    return static_cast<std::int32_t>(difference > kMax ? kMax : difference < kMin ? kMin : difference);
}

}  // namespace rh
