/*
 * Builds triangle meshes for simple solids and merges meshes into one. A shape function first
 * replaces unusable sizes and clamps its counts, then makes a text key from the results and asks
 * the cache; only on a miss does a Builder run. The Builder turns each triangle away from an
 * interior point, so shape code can list corners without minding the winding, but that point must
 * not lie in the plane of a face. Finished meshes are shared and const, since several holders may
 * have the same one.
 */
#include "platform/Meshes.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace rh::Meshes {
namespace {

// Flat shading: every triangle has its own three vertices with the face normal.
class Builder {
public:
    explicit Builder(std::string name) { mesh_.name = std::move(name); }

    /// Adds a triangle facing away from interior (a point inside the solid, or below a sheet).
    void tri(Vec3 a, Vec3 b, Vec3 c, Vec3 interior) {
        // The cross product's length is twice the area. It is compared with the longest edge
        // squared, so the test works alike for tiny and huge shapes; three equal points give 0 <=
        // 0 and return before the division.
        Vec3 n = cross(b - a, c - a);
        const float len = n.length();
        const float scale = std::max({(b - a).length(), (c - a).length(), (c - b).length()});
        if (len <= 1e-6f * scale * scale) return;  // a pole's collapsed quad half
        n = n / len;
        // A negative dot means the normal points towards the interior. Swapping two corners and
        // negating the normal together keeps winding and normal in agreement.
        if (dot(n, (a + b + c) / 3.0f - interior) < 0) {
            std::swap(b, c);
            n = -n;
        }
        for (Vec3 p : {a, b, c}) {
            // The index is read before the position is pushed, so it names the vertex about to be
            // added.
            mesh_.indices.push_back(static_cast<std::uint32_t>(mesh_.positions.size()));
            mesh_.positions.push_back(p);
            mesh_.normals.push_back(n);
        }
    }
    // Corners must run around the outline, since the quad is split along the diagonal from a to c.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 interior) {
        tri(a, b, c, interior);
        tri(a, c, d, interior);
    }
    // Moves the mesh out, so it is the last call on a builder.
    MeshRef done() { return std::make_shared<const Mesh>(std::move(mesh_)); }

private:
    Mesh mesh_;
};

// Gives for instance "box 1 2 0.5". %g keeps six significant digits, so sizes that differ only
// beyond that share a key, and with it the mesh built first.
std::string key(const char* kind, std::initializer_list<float> values) {
    std::string k = kind;
    char buf[32];
    for (float v : values) {
        std::snprintf(buf, sizeof buf, " %g", static_cast<double>(v));
        k += buf;
    }
    return k;
}

// Meshes in use are shared by their builder key; a mesh nobody holds is built again.
template <class Build>
MeshRef cached(const std::string& k, Build build) {
    // Statics in a template exist once per instantiation, and every caller passes its own lambda
    // type. Each shape therefore has a separate cache and mutex.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::weak_ptr<const Mesh>> cache;
    // Held while building too, so two threads asking for the same key cannot both build it. A
    // build function must not ask for its own shape again, as the mutex is not recursive.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(k); it != cache.end())
        if (MeshRef live = it->second.lock()) return live;
    // Sweeps out entries whose mesh is gone. Live ones stay, so the map can still grow beyond 256.
    if (cache.size() > 256) std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
    MeshRef m = build();
    // Assignment, because an expired entry may still sit under this key.
    cache[k] = m;
    return m;
}

// Zero, negative, infinite and NaN sizes take the fallback, one dimension at a time: a box of 2,
// -1, 0 becomes 2, 1, 1.
float positive(float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }

Vec3 ringPoint(float radius, float angle, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

// A sphere-like solid: rings of latitude from the south pole to the north pole; the upper
// half is lifted by halfGap and the lower half lowered by it (a capsule's straight middle).
MeshRef roundSolid(std::string name, float radius, float halfGap, int segments, int rings) {
    Builder b(std::move(name));
    // Bands per hemisphere, with odd counts rounded down: 5 rings give 2 in each half.
    const int half = std::max(1, rings / 2);
    struct Ring {
        float radius, y;
    };
    std::vector<Ring> lat;
    for (int i = 0; i <= half; ++i) {  // south pole to equator
        const float phi = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(half);
        // The pole's radius is set to exactly 0, as the cosine would leave a tiny remainder. Its
        // points then coincide, and tri drops the empty half of each quad there.
        lat.push_back({i == 0 ? 0.0f : radius * std::cos(phi), radius * std::sin(phi) - halfGap});
    }
    // With 4 rings a sphere gets 3 + 2 = 5 latitudes. A capsule gets 3 + 3 = 6, and the band
    // between its two equators is the straight side.
    for (int i = (halfGap > 0 ? 0 : 1); i <= half; ++i) {  // equator (again, when lifted) to north pole
        const float phi = (kPi / 2) * static_cast<float>(i) / static_cast<float>(half);
        lat.push_back({i == half ? 0.0f : radius * std::cos(phi), radius * std::sin(phi) + halfGap});
    }
    // The solid is convex around the origin, so the centre serves as interior point for all its
    // faces.
    const Vec3 centre{};
    for (std::size_t r = 0; r + 1 < lat.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
            b.quad(ringPoint(lat[r].radius, a0, lat[r].y), ringPoint(lat[r].radius, a1, lat[r].y),
                   ringPoint(lat[r + 1].radius, a1, lat[r + 1].y), ringPoint(lat[r + 1].radius, a0, lat[r + 1].y),
                   centre);
        }
    }
    return b.done();
}

}  // namespace

MeshRef box(Vec3 size) {
    const Vec3 s{positive(size.x, 1), positive(size.y, 1), positive(size.z, 1)};
    const std::string k = key("box", {s.x, s.y, s.z});
    return cached(k, [&] {
        Builder b(k);
        const Vec3 h = s * 0.5f;
        // Half extents along each axis. A face is centred at the end of one and spanned by the
        // other two; both sides list corners in the same order and leave the turning to tri.
        const Vec3 axes[3] = {{h.x, 0, 0}, {0, h.y, 0}, {0, 0, h.z}};
        for (int a = 0; a < 3; ++a) {
            const Vec3 n = axes[a], u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            for (float side : {1.0f, -1.0f}) {
                const Vec3 c = n * side;
                b.quad(c - u - v, c + u - v, c + u + v, c - u + v, {});
            }
        }
        return b.done();
    });
}

MeshRef plane(Vec2 size) {
    const float w = positive(size.x, 10), d = positive(size.y, 10);
    const std::string k = key("plane", {w, d});
    return cached(k, [&] {
        Builder b(k);
        const float x = w / 2, z = d / 2;
        // The interior point one unit below makes the sheet face up. It has one side only, and
        // size.y is its depth along z.
        b.quad({-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {0, -1, 0});
        return b.done();
    });
}

MeshRef cylinder(float radius, float height, int sides) {
    const float r = positive(radius, 0.5f), h = positive(height, 1);
    const int n = std::clamp(sides, 3, 128);
    // Made from the cleaned values, so asking for 1 side and for 3 sides finds the same mesh.
    const std::string k = key("cylinder", {r, h, static_cast<float>(n)});
    return cached(k, [&] {
        Builder b(k);
        const float y = h / 2;
        for (int i = 0; i < n; ++i) {
            const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(n);
            const Vec3 p0 = ringPoint(r, a0, -y), p1 = ringPoint(r, a1, -y);
            const Vec3 q0 = ringPoint(r, a0, y), q1 = ringPoint(r, a1, y);
            // Each step adds a side quad and one slice of each cap, four triangles in all, so 12
            // sides make 48.
            b.quad(p0, p1, q1, q0, {});
            b.tri({0, y, 0}, q0, q1, {});
            b.tri({0, -y, 0}, p0, p1, {});
        }
        return b.done();
    });
}

MeshRef cone(float radius, float height, int sides) {
    const float r = positive(radius, 0.5f), h = positive(height, 1);
    const int n = std::clamp(sides, 3, 128);
    const std::string k = key("cone", {r, h, static_cast<float>(n)});
    return cached(k, [&] {
        Builder b(k);
        // The base lies at y = 0, so the origin would be in its plane and could not tell up from
        // down. A third of the way up the axis is inside the solid.
        const Vec3 tip{0, h, 0}, inside{0, h / 3, 0};
        for (int i = 0; i < n; ++i) {
            const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(n);
            const Vec3 p0 = ringPoint(r, a0, 0), p1 = ringPoint(r, a1, 0);
            b.tri(p0, p1, tip, inside);
            b.tri(p0, p1, {0, 0, 0}, inside);
        }
        return b.done();
    });
}

MeshRef sphere(float radius, int segments, int rings) {
    const float r = positive(radius, 0.5f);
    const int s = std::clamp(segments, 3, 128), n = std::clamp(rings, 2, 64);
    const std::string k = key("sphere", {r, static_cast<float>(s), static_cast<float>(n)});
    return cached(k, [&] { return roundSolid(k, r, 0, s, n); });
}

MeshRef capsule(float radius, float height, int segments, int rings) {
    const float r = positive(radius, 0.5f);
    // The height includes both round ends and cannot be less than the diameter. Radius 0.5 with
    // height 0.6 becomes height 1, which leaves no straight middle.
    const float h = std::max(positive(height, 2), 2 * r);
    const int s = std::clamp(segments, 3, 128), n = std::clamp(rings, 2, 64);
    const std::string k = key("capsule", {r, h, static_cast<float>(s), static_cast<float>(n)});
    return cached(k, [&] { return roundSolid(k, r, h / 2 - r, s, n); });
}

MeshRef wedge(Vec3 size) {
    const Vec3 s{positive(size.x, 1), positive(size.y, 1), positive(size.z, 1)};
    const std::string k = key("wedge", {s.x, s.y, s.z});
    return cached(k, [&] {
        Builder b(k);
        const float x = s.x / 2, y = s.y / 2, z = s.z / 2;
        // The origin lies on the slope itself, so the interior point is moved down and towards the
        // high end.
        const Vec3 inside{0, -y / 2, z / 2};
        const Vec3 bl{-x, -y, -z}, br{x, -y, -z}, fl{-x, -y, z}, fr{x, -y, z}, tl{-x, y, z}, tr{x, y, z};
        b.quad(bl, br, fr, fl, inside);  // underside
        b.quad(fl, fr, tr, tl, inside);  // the high end
        b.quad(bl, br, tr, tl, inside);  // the slope
        b.tri(bl, fl, tl, inside);
        b.tri(br, fr, tr, inside);
        return b.done();
    });
}

// Bakes each part's scale, rotation and position, in that order, into one new mesh. Parts without
// a mesh are skipped, and the result does not enter the cache.
MeshRef combine(std::string name, const std::vector<Part>& parts) {
    Mesh out;
    out.name = std::move(name);
    for (const Part& p : parts) {
        if (!p.mesh) continue;
        const Mesh& m = *p.mesh;
        // An odd number of negative scales mirrors the part and reverses its winding, so two
        // corners are swapped back below. Scale -1, 1, 1 is mirrored; -1, -1, 1 is only a half
        // turn.
        const bool mirrored = p.scale.x * p.scale.y * p.scale.z < 0;
        // A part's indices start at 0, so they are shifted by the number of vertices already
        // written.
        const auto base = static_cast<std::uint32_t>(out.positions.size());
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            out.positions.push_back(p.position + p.rotation * scaled(p.scale, m.positions[i]));
            const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3::up();
            // Normals take the inverse scale so they stay perpendicular to stretched faces.
            const Vec3 inv{p.scale.x != 0 ? n.x / p.scale.x : n.x, p.scale.y != 0 ? n.y / p.scale.y : n.y,
                           p.scale.z != 0 ? n.z / p.scale.z : n.z};
            out.normals.push_back((p.rotation * inv).normalized());
        }
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            out.indices.insert(out.indices.end(), {base + a, base + (mirrored ? c : b), base + (mirrored ? b : c)});
        }
    }
    return std::make_shared<const Mesh>(std::move(out));
}

Bounds bounds(const Mesh& mesh) {
    if (mesh.positions.empty()) return {};
    // Starts from a real vertex; starting from zero would stretch the box to the origin for a mesh
    // that lies away from it.
    Bounds b{mesh.positions.front(), mesh.positions.front()};
    for (Vec3 p : mesh.positions) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

}  // namespace rh::Meshes
