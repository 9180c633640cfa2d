/*
 * Makes the shared meshes and materials of a scene's scenery and places trees and houses with
 * them. A scene calls kit() once and passes the result on: treesAlong and woods place through
 * tree, and backdrop places through house. Each of these three starts its own dice from the
 * caller's seed, so calling one does not shift the layout of another. Within one of them, though,
 * adding, removing or reordering a roll changes what follows it for the same seed.
 */
#include "content/Scenery.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/LayoutDice.h"
#include "content/ModelParts.h"
#include "platform/Meshes.h"

namespace rh::Scenery {
namespace {

/// Scenery's own dice, so where a tree stands never depends on the game's seed.
LayoutDice sceneryDice(std::uint32_t seed) { return LayoutDice(0x9e3779b97f4a7c15ull ^ seed); }

// Hashes a position rounded to thousandths, so corners that coincide get the same value even when
// stored as separate vertices. For example, 0.5 becomes 500 and -0.001 becomes -1, which wraps to
// 0xffffffff. The products and the wrap are in unsigned arithmetic, where overflow is well
// defined.
std::uint32_t pointHash(Vec3 p) {
    const auto q = [](float v) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 1000.0f))); };
    std::uint32_t h = q(p.x) * 73856093u ^ q(p.y) * 19349663u ^ q(p.z) * 83492791u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

/// Each corner pushed in or out along its direction from the centre, the same amount wherever
/// the corner is shared, so the solid stays closed: a knobbly crown instead of a ball.
MeshRef lumpy(const MeshRef& round, float amount, std::string name) {
    // Works on a copy, since the source ball is shared by several lumps.
    Mesh m = *round;
    m.name = std::move(name);
    for (Vec3& p : m.positions) {
        // The low 16 bits of the hash map to -1..1, so f lies in 1 - amount to 1 + amount. With
        // amount 0.14, bits of 0 give 0.86 and 65535 gives 1.14.
        const float f = 1.0f + amount * (static_cast<float>(pointHash(p) & 0xffff) / 65535.0f * 2.0f - 1.0f);
        p = p * f;
    }
    // Moving the corners made the old normals stale. Each triangle writes its face normal to its
    // three vertices; where triangles share a vertex, the last one written wins.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        const Vec3 n = cross(b - a, c - a).normalized();
        for (int k = 0; k < 3; ++k) m.normals[m.indices[i + static_cast<std::size_t>(k)]] = n;
    }
    return std::make_shared<const Mesh>(std::move(m));
}

// Distance on the ground plane, with heights ignored. A line of fewer than two points has no
// segments and gives 1e9, which counts as far from everything.
float distanceToLine(Vec3 p, const std::vector<Vec3>& line) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 a{line[i].x, 0, line[i].z}, b{line[i + 1].x, 0, line[i + 1].z};
        const Vec3 ab = b - a;
        // t is the nearest point's place along the segment, held to its ends. For a segment from z
        // 0 to z 10 and a point at x 3, z 14, t is 140 / 100, clamped to 1, and the distance is 5.
        // The floor under the divisor keeps two equal points from dividing by zero.
        const float t = std::clamp(dot(Vec3{p.x, 0, p.z} - a, ab) / std::max(dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        best = std::min(best, distance(Vec3{p.x, 0, p.z}, a + ab * t));
    }
    return best;
}

struct TreeShape {
    Vec3 trunk;  // radius scale, height, radius scale
};
// Indexed by TreeKind, so the rows must keep the order of the enum.
constexpr TreeShape kShapes[kTreeKinds] = {{{0.42f, 2.6f, 0.42f}}, {{0.32f, 1.8f, 0.32f}}, {{0.3f, 2.2f, 0.3f}}};

}  // namespace

// Each call makes a new material, so sharing one means keeping the returned reference, as the kit
// does.
MaterialRef surface(std::string name, unsigned rgb, std::string texture) {
    return std::make_shared<Material>(Material{std::move(name), Color::hex(rgb), std::move(texture)});
}

const char* facadeTexture(Facade kind) {
    switch (kind) {
        case Facade::Shops: return "facade-shops";
        case Facade::Flats: return "facade-flats";
        case Facade::Office: return "facade-office";
    }
    // Reached only by a value outside the enum.
    return "facade-flats";
}

Kit kit() {
    Kit k;
    k.trunk = Meshes::cylinder(0.5f, 1.0f, 6);
    const MeshRef ball = Meshes::sphere(1.0f, 7, 5);
    // Crown parts are placed in the tree's own space, with the foot at 0. The large lump is
    // centred at 4.3 with a vertical scale of 1.9, so its underside is near 2.4, below the trunk's
    // top at 2.6, and no gap shows between them.
    k.crowns[0] = Meshes::combine("broadleaf crown",
                                  {{lumpy(ball, 0.14f, "crown lump"), {0, 4.3f, 0}, {}, {2.3f, 1.9f, 2.3f}},
                                   {lumpy(ball, 0.18f, "crown lump small"), {0.9f, 3.7f, 0.6f}, {}, {1.4f, 1.2f, 1.4f}}});
    k.crowns[1] = Meshes::combine("conifer crown", {{Meshes::cone(2.1f, 3.2f, 8), {0, 1.4f, 0}, {}},
                                                    {Meshes::cone(1.6f, 2.8f, 7), {0, 3.0f, 0}, Quat::euler(0, 20, 0)},
                                                    {Meshes::cone(1.05f, 2.5f, 6), {0, 4.6f, 0}, Quat::euler(0, 40, 0)}});
    k.crowns[2] = Meshes::combine("poplar crown", {{lumpy(ball, 0.12f, "crown lump"), {0, 5.0f, 0}, {}, {1.25f, 3.4f, 1.25f}}});
    k.bark = surface("bark", 0x6b4a2f, "bark");
    k.leaves = {surface("leaves", 0x4f8f3a, "leaves"), surface("pine needles", 0x2f6b43, "leaves"),
                surface("poplar leaves", 0x78a040, "leaves")};
    // Each kind needs all three looks filled in, because backdrop picks among them with a roll of
    // three.
    k.facades[static_cast<int>(Facade::Shops)] = {surface("shop brick red", 0xb8664f, "facade-shops"),
                                                  surface("shop brick sand", 0xd9b98a, "facade-shops"),
                                                  surface("shop brick brown", 0x8f5a44, "facade-shops")};
    k.facades[static_cast<int>(Facade::Flats)] = {surface("flats cream", 0xf1e6cc, "facade-flats"),
                                                  surface("flats mint", 0xa9d6ba, "facade-flats"),
                                                  surface("flats sky", 0xa9c9e2, "facade-flats")};
    k.facades[static_cast<int>(Facade::Office)] = {surface("office slate", 0x8a96a4, "facade-office"),
                                                   surface("office sand", 0xd8cdb6, "facade-office"),
                                                   surface("office white", 0xeceae4, "facade-office")};
    k.fields = surface("fields", 0x7fae55, "lawn");
    return k;
}

// The root carries position, turn and scale, so trunk and crown grow together from the foot. The
// names "Trunk" and "Crown" are looked up again by woods.
ObjectRef tree(ObjectRef parent, const Kit& kit, TreeKind kind, Vec3 foot, float scale, float yawDegrees) {
    const auto i = static_cast<std::size_t>(kind);
    ObjectRef root = parent.createChild("Tree");
    root.setPosition(foot);
    root.setRotation(Quat::euler(0, yawDegrees, 0));
    root.setLocalScale({scale, scale, scale});
    const Vec3 t = kShapes[i].trunk;
    // The trunk is lifted by half its height to stand on the foot: a broadleaf's 2.6 puts its
    // middle at 1.3.
    ObjectRef trunk = ModelParts::part(root, "Trunk", {0, t.y / 2, 0}, kit.trunk, kit.bark);
    trunk.setLocalScale(t);
    ModelParts::part(root, "Crown", {}, kit.crowns[i], kit.leaves[i]);
    return root;
}

ObjectRef house(ObjectRef parent, const std::string& name, Vec3 foot, Vec3 size, MaterialRef facade) {
    ObjectRef o = parent.createChild(name);
    // The house object sits at mid-height: one 10 high on ground at 0 has its centre at 5.
    o.setPosition(foot + Vec3{0, size.y / 2, 0});
    ObjectRef front = o.createChild("Facade");
    // Only the child is stretched to the size, so the house object keeps its scale for anything
    // else put under it.
    front.setLocalScale(size);
    ModelParts::addRenderer(front, Meshes::box(), std::move(facade));
    return o;
}

void backdrop(ObjectRef parent, const Kit& kit, Vec3 centre, float half, float from, float depth, std::uint32_t seed) {
    LayoutDice dice = sceneryDice(seed);
    ObjectRef town = parent.createChild("Far Town");
    // No row starts further out than this. With half 100, from 20 and depth 80 it is 200, and the
    // fields are 2800 wide, running 1200 past it on every side.
    const float reach = half + from + depth;
    ObjectRef fields = ModelParts::part(town, "Fields", {}, Meshes::plane({2 * reach + 2400, 2 * reach + 2400}), kit.fields);
    // Slightly below the centre's height, so the fields don't flicker against ground lying at that
    // height.
    fields.setPosition(centre + Vec3{0, -0.08f, 0});
    fields.get<Renderer>()->castShadows = false;
    int n = 0;
    for (int side = 0; side < 4; ++side) {
        // Along each side, rows of houses growing taller further out: the skyline at the end of
        // every street.
        for (float row = 0; row < depth; row += dice.between(22.0f, 34.0f)) {
            const float out = half + from + row;
            for (float along = -out; along < out;) {
                // Height grows with the distance of the row: at row 60, 12 to 42 is added to a
                // base of 8 to 18.
                const Vec3 size{dice.between(10, 24), dice.between(8, 18) + row * dice.between(0.2f, 0.7f), dice.between(10, 18)};
                const float gap = dice.between(2, 9);
                const float mid = along + size.x / 2;
                // Moves on before the skip below, so a house left out leaves its full width open
                // and the loop still advances.
                along += size.x + gap;
                if (dice.below(5) == 0) continue;  // a gap in the row
                // Height picks the front: 14 gives shops, 15 flats and 31 an office.
                const Facade kind = size.y > 30 ? Facade::Office : size.y > 14 ? Facade::Flats : Facade::Shops;
                const MaterialRef& look = kit.facades[static_cast<int>(kind)][static_cast<std::size_t>(dice.below(3))];
                // The near face lies on the row's line and the house's depth extends outwards from
                // there.
                const float depthIn = out + size.z / 2;
                Vec3 at;
                Vec3 s = size;
                // Turns the same layout a quarter further for each side. With mid 50 and depthIn
                // 200 the sides give (50, 200), (200, -50), (-50, -200) and (-200, 50) in x and z.
                // On sides 1 and 3 the row runs along z, so width and depth swap.
                switch (side) {
                    case 0: at = {mid, 0, depthIn}; break;
                    case 1: at = {depthIn, 0, -mid}; s = {size.z, size.y, size.x}; break;
                    case 2: at = {-mid, 0, -depthIn}; break;
                    default: at = {-depthIn, 0, mid}; s = {size.z, size.y, size.x}; break;
                }
                ObjectRef h = house(town, "Far House " + std::to_string(n++), centre + at, s, look);
                // The renderer is on the "Facade" child that house makes, not on the house object.
                h.child("Facade").get<Renderer>()->castShadows = false;
            }
        }
    }
}

// Walks each leg of the line, trying one tree on either side at every step. Spacing must be above
// zero, or the walk would never reach the end of a leg.
void treesAlong(ObjectRef parent, const Kit& kit, const std::vector<Vec3>& line, float near, float far, float spacing,
                std::uint32_t seed) {
    LayoutDice dice = sceneryDice(seed);
    ObjectRef row = parent.createChild("Roadside Trees");
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 a = line[i], b = line[i + 1];
        const float len = distance(a, b);
        // Also keeps a pair of equal points from dividing by zero below.
        if (len < 1) continue;
        const Vec3 d = (b - a) / len;
        // A quarter turn of d on the ground: heading (0, 0, 1) gives (1, 0, 0).
        const Vec3 right{d.z, 0, -d.x};
        // The start is random within one spacing and the steps vary: a spacing of 9 gives steps of
        // 5.4 to 12.6.
        for (float s = dice.between(0, spacing); s < len; s += spacing * dice.between(0.6f, 1.4f)) {
            for (float side : {-1.0f, 1.0f}) {
                const Vec3 at = a + d * s + right * (side * dice.between(near, far));
                const auto kind = static_cast<TreeKind>(dice.below(kTreeKinds));
                const float scale = dice.between(0.8f, 1.3f), yaw = dice.between(0, 360);
                // Tested after the rolls for kind, scale and yaw, so a rejected tree uses up as
                // many as a planted one and the later trees stay where they were.
                if (distanceToLine(at, line) < near) continue;  // another leg passes close
                tree(row, kit, kind, {at.x, a.y, at.z}, scale, yaw);
            }
        }
    }
}

void woods(ObjectRef parent, const Kit& kit, Vec3 centre, float inner, float outer, int count, std::uint32_t seed) {
    LayoutDice dice = sceneryDice(seed);
    ObjectRef wood = parent.createChild("Woods");
    for (int i = 0; i < count; ++i) {
        // b is the distance out from the centre on the chosen side and a runs across it. Since b
        // is never below inner, the inner square stays clear: with inner 45 and outer 140, a =
        // -100 and b = 60 on side 2 give (-100, 0, -60).
        const float a = dice.between(-outer, outer), b = dice.between(inner, outer);
        const int side = dice.below(4);
        const Vec3 at = side == 0 ? Vec3{a, 0, b} : side == 1 ? Vec3{b, 0, a} : side == 2 ? Vec3{a, 0, -b} : Vec3{-b, 0, a};
        const auto kind = static_cast<TreeKind>(dice.below(kTreeKinds));
        ObjectRef t = tree(wood, kit, kind, centre + at, dice.between(0.8f, 1.4f), dice.between(0, 360));
        // These must match the child names that tree gives its parts.
        for (ObjectRef part : {t.child("Trunk"), t.child("Crown")})
            if (auto* r = part.get<Renderer>()) r->castShadows = false;
    }
}

}  // namespace rh::Scenery
