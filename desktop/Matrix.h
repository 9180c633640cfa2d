#pragma once
#include <cmath>

#include "platform/Math.h"

namespace rh::gfx {

/// Column-major 4×4 matrix, as OpenGL reads it: m[column * 4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    [[nodiscard]] float& at(int row, int col) { return m[col * 4 + row]; }
    [[nodiscard]] float at(int row, int col) const { return m[col * 4 + row]; }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
                r.m[c * 4 + row] = s;
            }
        return r;
    }
    [[nodiscard]] Vec3 transformPoint(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    /// x, y, z and w of the product with (p, 1).
    void transform(Vec3 p, float out[4]) const {
        for (int r = 0; r < 4; ++r) out[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
    }
};

/// Translation × rotation × scale: how an object's placement maps its local space to its parent's.
inline Mat4 trs(Vec3 t, Quat q, Vec3 s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r;
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = 2 * (xy + wz) * s.x;
    r.m[2] = 2 * (xz - wy) * s.x;
    r.m[3] = 0;
    r.m[4] = 2 * (xy - wz) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = 2 * (yz + wx) * s.y;
    r.m[7] = 0;
    r.m[8] = 2 * (xz + wy) * s.z;
    r.m[9] = 2 * (yz - wx) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

/// World to eye space for a viewer at position with rotation: the game looks along +Z, OpenGL
/// along -Z, so the forward axis is negated (which also mirrors the winding on screen).
inline Mat4 viewFrom(Vec3 position, Quat rotation) {
    const Vec3 r = rotation * Vec3::right(), u = rotation * Vec3::up(), f = rotation * Vec3::forward();
    Mat4 v;
    v.m[0] = r.x, v.m[4] = r.y, v.m[8] = r.z, v.m[12] = -dot(r, position);
    v.m[1] = u.x, v.m[5] = u.y, v.m[9] = u.z, v.m[13] = -dot(u, position);
    v.m[2] = -f.x, v.m[6] = -f.y, v.m[10] = -f.z, v.m[14] = dot(f, position);
    v.m[3] = 0, v.m[7] = 0, v.m[11] = 0, v.m[15] = 1;
    return v;
}

inline Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    const float f = 1.0f / std::tan(fovYDeg * kDegToRad * 0.5f);
    Mat4 p;
    p.m[0] = f / aspect;
    p.m[5] = f;
    p.m[10] = (farZ + nearZ) / (nearZ - farZ);
    p.m[11] = -1;
    p.m[14] = 2 * farZ * nearZ / (nearZ - farZ);
    p.m[15] = 0;
    return p;
}

inline Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Mat4 o;
    o.m[0] = 2 / (right - left);
    o.m[5] = 2 / (top - bottom);
    o.m[10] = -2 / (farZ - nearZ);
    o.m[12] = -(right + left) / (right - left);
    o.m[13] = -(top + bottom) / (top - bottom);
    o.m[14] = -(farZ + nearZ) / (farZ - nearZ);
    return o;
}

/// The six planes of a view-projection's frustum (a·x + b·y + c·z + d ≥ 0 inside).
struct Frustum {
    float planes[6][4];

    static Frustum of(const Mat4& vp) {
        Frustum f;
        for (int i = 0; i < 3; ++i)
            for (int sign = 0; sign < 2; ++sign) {
                float* p = f.planes[i * 2 + sign];
                const float s = sign ? -1.0f : 1.0f;
                for (int c = 0; c < 4; ++c) p[c] = vp.at(3, c) + s * vp.at(i, c);
                const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (int c = 0; c < 4; ++c) p[c] /= len;
            }
        return f;
    }
    [[nodiscard]] bool touchesSphere(Vec3 c, float radius) const {
        for (const auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
        return true;
    }
};

}  // namespace rh::gfx
