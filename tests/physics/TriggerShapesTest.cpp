// The closed-form distance that trigger pairs of capsules and boxes go by, against the distance
// of points taken densely along the segment.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/physics/ClosestApproach.h"

namespace rh::test {
namespace {

using physics_internal::segmentBoxDistanceSq;

float pointBoxDistance(Vec3 p, Vec3 h) {
    const float out[3] = {std::abs(p.x) - h.x, std::abs(p.y) - h.y, std::abs(p.z) - h.z};
    float sum = 0;
    for (const float o : out)
        if (o > 0) sum += o * o;
    return std::sqrt(sum);
}

TEST(TriggerShapes, SegmentToBoxDistanceIsTheLeastAlongTheSegment) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-6, 6), size(0.05f, 4);
    constexpr int kSamples = 8000;
    int touching = 0;
    for (int n = 0; n < 2000; ++n) {
        const Vec3 h{size(random), size(random), size(random)};
        const Vec3 a{place(random), place(random), place(random)};
        // Every fifth segment lies along an axis, as an upright capsule in an unturned zone.
        Vec3 d{place(random), place(random), place(random)};
        if (n % 5 == 0) d = {0, d.y, 0};
        float sampled = pointBoxDistance(a, h);
        for (int k = 1; k <= kSamples; ++k)
            sampled = std::min(sampled, pointBoxDistance(a + d * (float(k) / kSamples), h));
        const float exact = std::sqrt(segmentBoxDistanceSq(a, d, h));
        touching += exact == 0;
        // Samples can only miss the closest point, by at most half a sample's length.
        EXPECT_LE(exact, sampled + 1e-5f) << "segment " << n;
        EXPECT_GE(exact, sampled - d.length() / kSamples - 1e-5f) << "segment " << n;
    }
    EXPECT_GT(touching, 100) << "segments that cross the box are among those tried";
    EXPECT_LT(touching, 1900) << "so are segments that miss it";
}

}  // namespace
}  // namespace rh::test
