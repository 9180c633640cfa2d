#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ComponentRef.h"

namespace rh {

/// A surface look shared by every renderer that uses it: changing it changes them all.
struct Material {
    std::string name;
    Color color;
    std::string texture;  ///< name of a procedural texture; empty for plain colour
    /// 0..1: how much the surface glows with its own colour, lit or not (lamps, brake lights).
    float emission = 0;
};
using MaterialRef = std::shared_ptr<Material>;

/// Triangles in the object's local space, flat-shaded low-poly by default.
struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;
};
using MeshRef = std::shared_ptr<const Mesh>;

/// Draws a mesh with a shared material at its object's place.
class Renderer : public Component {
public:
    bool enabled = true;
    bool castShadows = true;
    MeshRef mesh;
    MaterialRef sharedMaterial;

    [[nodiscard]] std::string describe() const { return sharedMaterial ? sharedMaterial->name : "none"; }
};

using RendererRef = ComponentRef<Renderer>;

}  // namespace rh
