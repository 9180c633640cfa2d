#include "engine/physics/ClosestApproach.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rh::physics_internal {

// Along the segment the distance is convex, and quadratic between the points where the segment
// crosses the planes of the box's faces, so the least of each piece's own least is the answer,
// exactly.
float segmentBoxDistanceSq(Vec3 from, Vec3 along, Vec3 half) {
    const float a[3] = {from.x, from.y, from.z}, d[3] = {along.x, along.y, along.z}, h[3] = {half.x, half.y, half.z};
    const auto at = [&](float t) {
        float sum = 0;
        for (int i = 0; i < 3; ++i) {
            const float out = std::abs(a[i] + t * d[i]) - h[i];
            if (out > 0) sum += out * out;
        }
        return sum;
    };
    float cuts[8] = {0, 1};
    int n = 2;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (const float face : {h[i], -h[i]})
            if (const float t = (face - a[i]) / d[i]; t > 0 && t < 1) cuts[n++] = t;
    }
    for (int k = 1; k < n; ++k)  // at most eight: put in order by hand
        for (int j = k; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    float best = std::min(at(0), at(1));
    for (int k = 0; k + 1 < n; ++k) {
        // On this piece each axis is inside its slab or beyond one face throughout.
        const float mid = (cuts[k] + cuts[k + 1]) / 2;
        float slope = 0, curve = 0;
        for (int i = 0; i < 3; ++i) {
            const float p = a[i] + mid * d[i];
            if (p > h[i] || p < -h[i]) {
                slope += d[i] * (a[i] - (p > 0 ? h[i] : -h[i]));
                curve += d[i] * d[i];
            }
        }
        const float t = curve > 0 ? std::clamp(-slope / curve, cuts[k], cuts[k + 1]) : mid;
        best = std::min(best, at(t));
    }
    return best;
}

}  // namespace rh::physics_internal
