#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/Object.h"

namespace rh {

/// An object tree that can be created any number of times. build fills the new root: its
/// children, components and their settings.
struct Template {
    std::string name;
    Vec3 position;  ///< where the template itself sits, for creating it "in place"
    Quat rotation;
    std::function<void(ObjectRef root)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

/// Makes a template from a name and a build function.
TemplateRef makeTemplate(std::string name, std::function<void(ObjectRef root)> build);

/// Creates an instance of the template at a world position and rotation, optionally under a
/// parent. Its components get their created and shown callbacks once the whole tree is built.
ObjectRef instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, ObjectRef parent = {});
/// Creates an instance at the template's own position and rotation.
ObjectRef instantiate(const TemplateRef& tmpl);

/// Makes a template loadable by a resource path ("Quanta Vehicles/<name>"), as network
/// creation asks for it; a second registration under the same path replaces the first.
void registerResource(std::string path, TemplateRef tmpl);
/// The template registered under path, or null.
[[nodiscard]] TemplateRef loadResource(std::string_view path);

}  // namespace rh
