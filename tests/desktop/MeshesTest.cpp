/*
 * Measures meshes built by Meshes instead of comparing them with stored vertex lists. Volume, open
 * edges, normals and bounds are computed from the indexed triangles, so a generator may reorder or
 * split vertices without touching these tests. The helpers take a finished Mesh and keep no state.
 * The tests apply them to single solids, to a flat plane and to combined models, and also check
 * which requests give equal meshes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "platform/Meshes.h"

namespace rh::test {
namespace {

// Volume by the divergence theorem: positive only when every face winds outwards.
double signedVolume(const Mesh& m) {
    double v = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        // Each triangle forms a tetrahedron with the origin, whose signed volume is a·(b×c)/6. On
        // a closed mesh the parts outside the solid cancel, so the origin may lie anywhere: a 2 by
        // 1 by 4 box gives 8, or -8 if wound inwards.
        v += dot(a, cross(b, c)) / 6.0;
    }
    return v;
}

using Key = std::tuple<long, long, long>;
// Corners are matched by place, not index, because faces with their own normals repeat vertices.
// Rounding to 1/10000 absorbs float error: 0.50001 and 0.5 both become 5000.
Key quantize(Vec3 p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

// Each directed edge must be met once by its reverse: closed, and consistently wound.
int unmatchedEdges(const Mesh& m) {
    std::map<std::pair<Key, Key>, int> edges;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int e = 0; e < 3; ++e) {
            const Key a = quantize(m.positions[m.indices[i + e]]);
            const Key b = quantize(m.positions[m.indices[i + (e + 1) % 3]]);
            // Matched edges stay in the map with a count of 0, so finding the key is not enough.
            // Two neighbours wound opposite ways store the same directed edge twice and leave 2
            // open.
            if (auto it = edges.find({b, a}); it != edges.end() && it->second > 0)
                --it->second;
            else
                ++edges[{a, b}];
        }
    int open = 0;
    // A lone triangle gives 3. One collapsed to a, a, c gives 1, as its a-to-a edge has no
    // partner.
    for (const auto& [edge, count] : edges) open += count;
    return open;
}

void expectWellFormed(const Mesh& m) {
    ASSERT_EQ(m.indices.size() % 3, 0u) << m.name;
    ASSERT_EQ(m.normals.size(), m.positions.size()) << m.name;
    ASSERT_FALSE(m.indices.empty()) << m.name;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        // Must precede the reads of positions below; the equal sizes asserted above make the same
        // index valid for normals.
        for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + k], m.positions.size()) << m.name;
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        const Vec3 face = cross(b - a, c - a).normalized();
        const Vec3 n = m.normals[m.indices[i]];
        ASSERT_NEAR(n.length(), 1.0f, 1e-4f) << m.name;
        // A dot product of 0.999 allows about 2.6 degrees, so round solids need face normals too,
        // at least at each triangle's first corner, which is the one tested.
        ASSERT_GT(dot(face, n), 0.999f) << m.name << " triangle " << i / 3 << " winds against its normal";
    }
}

struct SolidCase {
    const char* what;
    std::function<MeshRef()> build;
    Vec3 size;         // expected bounds
    double minVolume;  // the faceted solid lies inside the true one
    double maxVolume;
};

TEST(Meshes, SolidsAreClosedOutwardWoundAndSized) {
    const double pi = 3.14159265358979;
    // A 24-sided cylinder fills about 98.9% of the true one, above the 95% floor. The coarse
    // sphere is two three-sided pyramids, about 0.87 in volume, and its triangular waist is 1.5 by
    // 1.732 across.
    const SolidCase cases[] = {
        {"box", [] { return Meshes::box({2, 1, 4}); }, {2, 1, 4}, 8 - 1e-3, 8 + 1e-3},
        {"wedge", [] { return Meshes::wedge({2, 1, 4}); }, {2, 1, 4}, 4 - 1e-3, 4 + 1e-3},
        {"cylinder", [] { return Meshes::cylinder(0.5f, 2, 24); }, {1, 2, 1}, 0.95 * pi * 0.25 * 2, pi * 0.25 * 2},
        {"sphere", [] { return Meshes::sphere(1, 24, 16); }, {2, 2, 2}, 0.9 * 4 / 3.0 * pi, 4 / 3.0 * pi},
        {"capsule", [] { return Meshes::capsule(0.5f, 3, 24, 12); }, {1, 3, 1},
         0.9 * (pi * 0.25 * 2 + 4 / 3.0 * pi * 0.125), pi * 0.25 * 2 + 4 / 3.0 * pi * 0.125},
        {"coarse sphere", [] { return Meshes::sphere(1, 3, 2); }, {1.5f, 2, 1.7320508f}, 0.1, 4 / 3.0 * pi},
    };
    for (const SolidCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MeshRef m = c.build();
        expectWellFormed(*m);
        EXPECT_EQ(unmatchedEdges(*m), 0);
        const double v = signedVolume(*m);
        EXPECT_GE(v, c.minVolume);
        EXPECT_LE(v, c.maxVolume);
        const Meshes::Bounds b = Meshes::bounds(*m);
        EXPECT_NEAR(b.size().x, c.size.x, 1e-3f);
        EXPECT_NEAR(b.size().y, c.size.y, 1e-3f);
        EXPECT_NEAR(b.size().z, c.size.z, 1e-3f);
        // Only y is checked: the coarse sphere's waist reaches 1 one way along x but 0.5 the
        // other.
        EXPECT_NEAR(b.center().y, 0, 1e-3f);
    }
}

TEST(Meshes, PlaneFacesUpAtGroundLevel) {
    // A plane is an open sheet, so the edge and volume checks do not apply.
    const MeshRef m = Meshes::plane({20, 10});
    expectWellFormed(*m);
    for (Vec3 n : m->normals) EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    const Meshes::Bounds b = Meshes::bounds(*m);
    EXPECT_NEAR(b.size().x, 20, 1e-4f);
    EXPECT_NEAR(b.size().z, 10, 1e-4f);
    EXPECT_EQ(b.size().y, 0);
}

TEST(Meshes, SameSizesShareOneMeshSoRenderersDrawInstanced) {
    const MeshRef a = Meshes::box({1, 2, 3});
    EXPECT_EQ(a, Meshes::box({1, 2, 3}));
    EXPECT_NE(a, Meshes::box({1, 2, 3.5f}));
    EXPECT_EQ(Meshes::cylinder(0.3f, 0.2f, 12), Meshes::cylinder(0.3f, 0.2f, 12));
    // Side count matters as well as size.
    EXPECT_NE(Meshes::cylinder(0.3f, 0.2f, 12), Meshes::cylinder(0.3f, 0.2f, 16));
}

TEST(Meshes, BadSizesFallBackToDefaultsInsteadOfBreakingTheMesh) {
    // Each bad component is replaced by 1 on its own. NaN needs care, since it compares false with
    // everything, including "<= 0".
    EXPECT_EQ(Meshes::box({-1, 0, NAN}), Meshes::box({1, 1, 1}));
    const MeshRef thin = Meshes::capsule(1, 0.5f);  // shorter than its width: a sphere
    EXPECT_NEAR(Meshes::bounds(*thin).size().y, 2, 1e-3f);
    EXPECT_EQ(unmatchedEdges(*Meshes::cylinder(0.5f, 1, 1)), 0);  // sides clamped to 3
}

TEST(Meshes, CombinedModelPlacesPartsAndKeepsMirroredPartsOutward) {
    const MeshRef body = Meshes::box({2, 1, 4});
    const MeshRef wheel = Meshes::cylinder(0.4f, 0.3f, 12);
    const MeshRef car = Meshes::combine(
        "car", {{body, {0, 1, 0}, {}, Vec3::one()},
                {wheel, {-1.2f, 0.4f, 1.5f}, Quat::euler(0, 0, 90), Vec3::one()},
                {wheel, {1.2f, 0.4f, 1.5f}, Quat::euler(0, 0, 90), {1, -1, 1}},  // mirrored copy
                {nullptr, {}, {}, Vec3::one()}});
    EXPECT_EQ(car->name, "car");
    expectWellFormed(*car);
    EXPECT_EQ(unmatchedEdges(*car), 0);
    EXPECT_EQ(car->positions.size(), body->positions.size() + 2 * wheel->positions.size());
    const double wheelVolume = signedVolume(*wheel);
    // Mirroring by -1 reverses winding. Unless combine turns those triangles back, the second
    // wheel counts as negative and the total falls from about 8.288 to 8.
    EXPECT_NEAR(signedVolume(*car), 8 + 2 * wheelVolume, 1e-3);
    const Meshes::Bounds b = Meshes::bounds(*car);
    EXPECT_NEAR(b.min.x, -1.35f, 1e-3f);  // wheel axle along X after the roll
    EXPECT_NEAR(b.max.x, 1.35f, 1e-3f);
    EXPECT_NEAR(b.min.y, 0.0f, 1e-3f);
    EXPECT_NEAR(b.max.y, 1.5f, 1e-3f);

    // A stretched box keeps normals perpendicular to its faces.
    const MeshRef slab = Meshes::combine("slab", {{Meshes::sphere(1, 8, 6), {}, Quat::euler(0, 30, 0), {4, 1, 1}}});
    // A sphere's slanted faces expose wrongly scaled normals; a box stretched along its own axes
    // would not. Stretching x by 4 needs the normal's x divided by 4, then renormalized.
    expectWellFormed(*slab);
}

}  // namespace
}  // namespace rh::test
