#pragma once
#include <cstdint>
#include <vector>

#include "platform/Object.h"
#include "platform/Renderer.h"

// What the body and wheel paint components share: the renderer they paint and the material
// an index picks.
namespace rh::PaintOnRenderer {

/// The renderer on the object, switched on.
inline RendererRef takeRenderer(ObjectRef o) {
    RendererRef rend = o.get<Renderer>();
    if (Renderer* r = rend.get()) r->enabled = true;
    return rend;
}

/// Gives the renderer the material at index; an index with no material keeps what it has.
inline void apply(const RendererRef& rend, const std::vector<MaterialRef>& materials, std::int32_t index) {
    Renderer* r = rend.get();
    if (!r || index < 0 || static_cast<std::size_t>(index) >= materials.size()) return;
    r->sharedMaterial = materials[static_cast<std::size_t>(index)];
}

/// The next of the first three colours, round again after the third.
[[nodiscard]] inline std::int32_t nextOfFirstThree(std::int32_t index) { return index < 2 ? index + 1 : 0; }

}  // namespace rh::PaintOnRenderer
