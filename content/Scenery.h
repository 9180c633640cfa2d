#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Renderer.h"

// The scenes' shared scenery, built in code: textured looks, trees of three kinds, houses with
// façades, and a far-off town with fields that carries the ground to the horizon. Meshes and
// looks come from one kit per scene, so every tree of a kind and every house of a façade
// draws in one instanced call.
namespace rh::Scenery {

/// A material of one colour (0xRRGGBB) tinting a procedural texture.
MaterialRef surface(std::string name, unsigned rgb, std::string texture);

enum class TreeKind : std::uint8_t { Broadleaf, Conifer, Poplar };
inline constexpr int kTreeKinds = 3;

/// Building kinds by their fronts: shops of brick under flats, plastered flats, glass offices.
enum class Facade : std::uint8_t { Shops, Flats, Office };
inline constexpr int kFacades = 3;
[[nodiscard]] const char* facadeTexture(Facade kind);

struct Kit {
    MeshRef trunk;   ///< a unit-high trunk, stretched to each tree's height
    std::array<MeshRef, kTreeKinds> crowns;
    MaterialRef bark;
    std::array<MaterialRef, kTreeKinds> leaves;
    std::array<std::array<MaterialRef, 3>, kFacades> facades;  ///< three colours of each kind
    MaterialRef fields;
};
/// Builds the kit's meshes and looks; call once per scene build.
[[nodiscard]] Kit kit();

/// A tree of `scale` (1 is about 6 m) standing at foot in world space, without a collider.
ObjectRef tree(ObjectRef parent, const Kit& kit, TreeKind kind, Vec3 foot, float scale, float yawDegrees);

/// A house of size standing on foot (the middle of its footprint) in world space, drawn with
/// its façade material; the object is the house, the drawn box its child "Facade".
ObjectRef house(ObjectRef parent, const std::string& name, Vec3 foot, Vec3 size, MaterialRef facade);

/// Outside a square of half side `half` round `centre`: rows of town houses and trees from
/// `from` to `from + depth` further out, and fields under them reaching past the fog. Nothing
/// out there collides; the same seed places the same town.
void backdrop(ObjectRef parent, const Kit& kit, Vec3 centre, float half, float from, float depth, std::uint32_t seed);

/// Trees along a road's centre line (points on the ground), between `near` and `far` metres
/// to either side and never nearer than `near` to any part of the road; no colliders.
void treesAlong(ObjectRef parent, const Kit& kit, const std::vector<Vec3>& line, float near, float far, float spacing,
                std::uint32_t seed);

/// Trees scattered over a ring between `inner` and `outer` half sides round centre, on ground
/// at height y; no colliders.
void woods(ObjectRef parent, const Kit& kit, Vec3 centre, float inner, float outer, int count, std::uint32_t seed);

}  // namespace rh::Scenery
