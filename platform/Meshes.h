#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Renderer.h"

// Procedural low-poly meshes for scene content: flat-shaded, centred on the origin, in metres.
// Triangles wind so that cross(b - a, c - a) points out of the surface (clockwise as seen from
// outside in the game's left-handed world). The same builder called with the same sizes hands
// back the same mesh while it is in use, so renderers that share it are drawn instanced.
namespace rh::Meshes {

/// A box of the given size.
MeshRef box(Vec3 size = Vec3::one());
/// A flat rectangle in the XZ plane facing up (+Y), size.x across and size.y deep.
MeshRef plane(Vec2 size = {10, 10});
/// An upright cylinder along Y with caps; sides is clamped to 3..128.
MeshRef cylinder(float radius = 0.5f, float height = 1.0f, int sides = 16);
/// An upright cone on its base at y = 0 with its tip at height; sides is clamped to 3..128.
MeshRef cone(float radius = 0.5f, float height = 1.0f, int sides = 16);
/// A sphere; segments around (3..128) and rings from pole to pole (2..64).
MeshRef sphere(float radius = 0.5f, int segments = 16, int rings = 8);
/// An upright capsule along Y: height is tip to tip (at least 2 × radius).
MeshRef capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int rings = 8);
/// A ramp: size.x wide, rising from the bottom at -z to size.y high at +z over size.z.
MeshRef wedge(Vec3 size = Vec3::one());

/// One piece of a composed model, placed in the model's space.
struct Part {
    MeshRef mesh;
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
};

/// A low-poly model made of pieces (a car body from boxes, a lamp post from cylinders). Every
/// piece ends up in one mesh, so the model draws with one material; use several renderers on
/// child objects when parts need different materials.
MeshRef combine(std::string name, const std::vector<Part>& parts);

/// Axis-aligned bounds of a mesh's positions; empty meshes give a zero box at the origin.
struct Bounds {
    Vec3 min, max;
    [[nodiscard]] Vec3 center() const { return (min + max) * 0.5f; }
    [[nodiscard]] Vec3 size() const { return max - min; }
};
[[nodiscard]] Bounds bounds(const Mesh& mesh);

}  // namespace rh::Meshes
