/*
 * Picks the drawing camera by one pass over the world's cameras, keeping the best candidate so far
 * and caching nothing between calls.
 */
#include "engine/DrawingCamera.h"

#include "platform/Camera.h"

namespace rh {

const GameObject* DrawingCamera::find(World& world) {
    const GameObject* best = nullptr;
    int depth = 0;
    for (ComponentId id : world.cameras()) {
        const auto* cam = static_cast<const Camera*>(world.resolve(id));
        const GameObject* o = world.resolve(cam->object().id());
        // A parent id that no longer resolves counts as no parent.
        if (!o || world.resolve(o->parent) || !o->shownInScene || o->destroying) continue;
        // Testing best first lets a negative depth win. Of depths 0, 2 and 2, the lower object
        // index decides between the last two.
        if (!best || cam->depth > depth || (cam->depth == depth && o->id.index < best->id.index)) {
            best = o;
            depth = cam->depth;
        }
    }
    return best;
}

const Camera* DrawingCamera::cameraOn(const GameObject& o) {
    for (const auto& owned : o.components)
        if (const auto* cam = dynamic_cast<const Camera*>(owned.get())) return cam;
    return nullptr;
}

}  // namespace rh
