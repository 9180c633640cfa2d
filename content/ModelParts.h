#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/Renderer.h"

// Small builders for the scenes' low-poly models: plain materials and drawn parts.
namespace rh::ModelParts {

/// A plain material of one colour (0xRRGGBB).
inline MaterialRef look(std::string name, unsigned rgb) {
    return std::make_shared<Material>(Material{std::move(name), Color::hex(rgb), {}});
}

/// Gives the object a renderer that draws mesh in material.
inline Renderer& addRenderer(ObjectRef o, MeshRef mesh, MaterialRef material) {
    auto& r = o.add<Renderer>();
    r.mesh = std::move(mesh);
    r.sharedMaterial = std::move(material);
    return r;
}

/// A child of parent at a local position, drawn with mesh in material.
inline ObjectRef part(ObjectRef parent, std::string_view name, Vec3 localAt, MeshRef mesh, MaterialRef material) {
    ObjectRef o = parent.createChild(name);
    o.setLocalPosition(localAt);
    addRenderer(o, std::move(mesh), std::move(material));
    return o;
}

/// A limb that swings about its top: a pivot at `pivot` with a box of `size` hanging below it.
/// Answers the pivot; the box's renderer is the pivot's only child's.
inline ObjectRef limb(ObjectRef parent, const std::string& name, Vec3 pivot, MeshRef box, float length,
                      MaterialRef material) {
    ObjectRef joint = parent.createChild(name);
    joint.setLocalPosition(pivot);
    part(joint, name + " Mesh", {0, -length / 2, 0}, std::move(box), std::move(material));
    return joint;
}

}  // namespace rh::ModelParts
