#include "engine/DrawingCamera.h"

#include "platform/Camera.h"

namespace rh {

const GameObject* DrawingCamera::find(World& world) {
    const GameObject* c = world.resolve(camera_);
    const bool gone = camera_ != ObjectId{} && (!c || !c->shownInScene || c->destroying);
    const std::uint64_t now = clock_.frameCount();
    if (looked_ && !gone && now - lookedAt_ < kLookEvery) return c;
    looked_ = true;
    lookedAt_ = now;
    camera_ = {};
    bool found = false;
    int depth = 0;
    for (ObjectId id : world.roots()) {
        const GameObject* o = world.resolve(id);
        if (!o || !o->shownInScene || o->destroying) continue;
        for (const auto& owned : o->components)
            if (const auto* cam = dynamic_cast<const Camera*>(owned.get()); cam && (!found || cam->depth > depth)) {
                found = true;
                camera_ = id;
                depth = cam->depth;
            }
    }
    return world.resolve(camera_);
}

const Camera* DrawingCamera::cameraOn(const GameObject& o) {
    for (const auto& owned : o.components)
        if (const auto* cam = dynamic_cast<const Camera*>(owned.get())) return cam;
    return nullptr;
}

}  // namespace rh
