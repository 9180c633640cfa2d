/*
 * Converts rotations between quaternions, axis and angle, Euler degrees and look directions. Look
 * directions and Euler angles pass through a 3x3 matrix whose columns are the rotated x, y and z
 * axes. Composing and reading Euler angles must use the same axis order, so euler and eulerAngles
 * have to change together.
 */
#include "platform/Math.h"

#include <algorithm>

namespace rh {
namespace {

struct Mat3 {
    float m[3][3];
};

// Expects a unit quaternion; eulerAngles normalizes before calling.
Mat3 toMatrix(Quat q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
             {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
             {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// Each branch divides by four times one component, chosen to be well away from zero. A half turn
// about x has the diagonal 1, -1, -1 and trace -1, so the second branch takes s = 4 and x = 1.
Quat fromMatrix(const Mat3& a) {
    const float trace = a.m[0][0] + a.m[1][1] + a.m[2][2];
    Quat q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(a.m[2][1] - a.m[1][2]) / s, (a.m[0][2] - a.m[2][0]) / s, (a.m[1][0] - a.m[0][1]) / s, 0.25f * s};
    } else if (a.m[0][0] > a.m[1][1] && a.m[0][0] > a.m[2][2]) {
        const float s = std::sqrt(1.0f + a.m[0][0] - a.m[1][1] - a.m[2][2]) * 2;
        q = {0.25f * s, (a.m[0][1] + a.m[1][0]) / s, (a.m[0][2] + a.m[2][0]) / s, (a.m[2][1] - a.m[1][2]) / s};
    } else if (a.m[1][1] > a.m[2][2]) {
        const float s = std::sqrt(1.0f + a.m[1][1] - a.m[0][0] - a.m[2][2]) * 2;
        q = {(a.m[0][1] + a.m[1][0]) / s, 0.25f * s, (a.m[1][2] + a.m[2][1]) / s, (a.m[0][2] - a.m[2][0]) / s};
    } else {
        const float s = std::sqrt(1.0f + a.m[2][2] - a.m[0][0] - a.m[1][1]) * 2;
        q = {(a.m[0][2] + a.m[2][0]) / s, (a.m[1][2] + a.m[2][1]) / s, 0.25f * s, (a.m[1][0] - a.m[0][1]) / s};
    }
    return q.normalized();
}

// Maps into 0 up to but not including 360: -90 becomes 270. A tiny negative angle can round up to
// exactly 360 after the addition, hence the second test.
float wrapDegrees(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    return r >= 360.0f || r == 0.0f ? 0.0f : r;  // no -0 in what the console prints
}

}  // namespace

Quat Quat::angleAxis(float angleDeg, Vec3 axis) {
    const Vec3 n = axis.normalized();
    const float half = angleDeg * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// Rightmost applies first: roll about z, then pitch about x, then heading about y.
Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
}

Quat Quat::lookRotation(Vec3 dir, Vec3 up) {
    const Vec3 f = dir.normalized();
    if (f == Vec3::zero()) return identity();
    Vec3 r = cross(up, f);
    if (r.length() < 1e-6f) r = cross(Vec3::forward(), f);  // looking straight up or down
    r = r.normalized();
    const Vec3 u = cross(f, r);
    return fromMatrix({{{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}}});
}

Vec3 Quat::eulerAngles() const {
    const Mat3 a = toMatrix(normalized());
    // Rounding can push the entry just past 1, where asin would give NaN.
    const float sx = std::clamp(-a.m[1][2], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(a.m[0][2], a.m[2][2]);
        z = std::atan2(a.m[1][0], a.m[1][1]);
    } else {  // gimbal lock: fold the roll into the heading
        y = std::atan2(-a.m[2][0], a.m[0][0]);
        z = 0;
    }
    return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

Quat Quat::normalized() const {
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return identity();
    return {x / len, y / len, z / len, w / len};
}

float angleBetween(Quat a, Quat b) {
    // atan2 of the difference keeps small angles exact where acos of a dot product near 1 cannot.
    const Quat d = a.normalized().inverse() * b.normalized();
    const float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The absolute value treats q and -q as the same rotation, so the answer stays within 0 to
    // 180.
    return 2.0f * std::atan2(v, std::abs(d.w)) * kRadToDeg;
}

}  // namespace rh
