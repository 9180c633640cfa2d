#pragma once
#include <cstdint>

namespace rh {

/// A scene layout's own dice: where a building or a tree stands never depends on the game's
/// seed, so the same scene comes out on every run.
class LayoutDice {
public:
    explicit LayoutDice(std::uint64_t seed = 0x5eed'c17eull) : state_(seed) {}
    float between(float lo, float hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(unit() * static_cast<float>(n)) % n; }

private:
    float unit() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
    }
    std::uint64_t state_;
};

}  // namespace rh
