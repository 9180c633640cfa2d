/*
 * Flattens the object tree into lists of what one frame draws and plays. scan walks from the roots
 * in creation order; visit sorts each object's components by kind, carries the transform and fade
 * down to the children, and appends to the SceneScan. UI under an open modal panel is held back in
 * a separate layer, and layModalsOver appends those layers after the walk. The output holds raw
 * pointers into the world, so it is valid only while those components live.
 */
#include "desktop/SceneScan.h"

#include <algorithm>

#include "engine/World.h"
#include "platform/UiRect.h"

namespace rh::gfx {

// Keeps the vectors' capacity for the next frame. The camera's and light's transforms are left as
// they were, so read them only when the matching pointer is set.
void SceneScan::clear() {
    camera = nullptr;
    light = nullptr;
    environment = nullptr;
    meshes.clear();
    texts.clear();
    ui.clear();
    sounds.clear();
    traces.clear();
}

SceneScanner::Kind SceneScanner::kindOf(Component& c) {
    // typeid gives the object's actual class, so the chain of casts below runs once for each class
    // and later lookups hit the map. A class derived from Renderer still counts as a renderer.
    const std::type_index t(typeid(c));
    if (auto it = kinds_.find(t); it != kinds_.end()) return it->second;
    // The first of each class decides for all of it; game classes come out as "other".
    Kind k = kOther;
    if (dynamic_cast<Renderer*>(&c)) k = kRenderer;
    else if (dynamic_cast<Camera*>(&c)) k = kCamera;
    else if (dynamic_cast<Light*>(&c)) k = kLight;
    else if (dynamic_cast<Environment*>(&c)) k = kEnvironment;
    else if (dynamic_cast<Text3D*>(&c)) k = kText3D;
    else if (dynamic_cast<Sound*>(&c)) k = kSound;
    else if (dynamic_cast<UiImage*>(&c)) k = kUiImage;
    else if (dynamic_cast<UiText*>(&c)) k = kUiText;
    else if (dynamic_cast<UiButton*>(&c)) k = kUiButton;
    else if (dynamic_cast<UiTextField*>(&c)) k = kUiTextField;
    else if (dynamic_cast<UiRect*>(&c)) k = kUiRect;
    else if (dynamic_cast<TyreTraces*>(&c)) k = kTyreTraces;
    else if (dynamic_cast<UiModal*>(&c)) k = kUiModal;
    kinds_.emplace(t, k);
    return k;
}

void SceneScanner::scan(World& world, SceneScan& out) {
    out.clear();
    // Held in the scanner's own vector, so sorting it does not reorder the world's list.
    roots_ = world.roots();
    // Object serials only grow, so they give the creation order the canvas draws in.
    std::sort(roots_.begin(), roots_.end(), [](ObjectId a, ObjectId b) { return a.serial < b.serial; });
    openModals_ = 0;
    for (ObjectId id : roots_)
        if (const GameObject* o = world.resolve(id)) visit(world, *o, Mat4{}, 1.0f, kMainLayer, out);
    layModalsOver(out);
}

void SceneScanner::layModalsOver(SceneScan& out) {
    if (openModals_ == 0) return;
    // Sorts indices instead of the layers, which leaves their element lists in place for reuse.
    // modals_ may hold more entries than are open, so only the first openModals_ count.
    modalOrder_.resize(openModals_);
    for (std::size_t i = 0; i < openModals_; ++i) modalOrder_[i] = i;
    // Opened later lies higher; opened in the same frame, the canvas order decides.
    std::stable_sort(modalOrder_.begin(), modalOrder_.end(), [this](std::size_t a, std::size_t b) {
        return modals_[a].modal->openedAt() < modals_[b].modal->openedAt();
    });
    const Vec2 screen = Ui::screenSize();
    for (std::size_t i : modalOrder_) {
        ModalLayer& layer = modals_[i];
        UiElement dim;
        dim.object = layer.modal->object();
        dim.rect = {{0, 0}, screen};
        dim.dim = layer.modal;
        // The dim goes in before its own panel and after earlier ones. With A opened before B the
        // order is canvas, dim A, panel A, dim B, panel B, so A is dimmed too.
        out.ui.push_back(dim);
        out.ui.insert(out.ui.end(), layer.elements.begin(), layer.elements.end());
    }
}

// fade and layer are passed by value: a change made here reaches this object's subtree but not its
// siblings.
void SceneScanner::visit(World& world, const GameObject& o, const Mat4& parent, float fade, int layer, SceneScan& out) {
    if (!o.shownInScene || o.destroying) return;
    const Mat4 here = parent * trs(o.localPosition, o.localRotation, o.localScale);

    const UiRect* rect = nullptr;
    // Filled in as the components come by and added only after the loop, so their order on the
    // object does not matter. Without a UiRect it is dropped.
    UiElement element;
    const UiModal* modal = nullptr;
    for (const auto& owned : o.components) {
        Component& c = *owned;
        switch (kindOf(c)) {
            case kRenderer: {
                const auto& r = static_cast<const Renderer&>(c);
                if (r.enabled && r.mesh) out.meshes.push_back({&r, here});
                break;
            }
            case kCamera: {
                const auto& cam = static_cast<const Camera&>(c);
                // The highest depth wins, and on a tie the camera visited first stays.
                // bestCameraDepth_ still holds last frame's value when a scan starts, but it is
                // ignored until a camera has been found.
                if (!out.camera || cam.depth > bestCameraDepth_) {
                    out.camera = &cam;
                    bestCameraDepth_ = cam.depth;
                    out.cameraWorld = here;
                    out.cameraPosition = world.worldPosition(o);
                    out.cameraRotation = world.worldRotation(o);
                }
                break;
            }
            case kLight:
                // The first light in walk order is used and later ones are ignored; the
                // environment follows the same rule.
                if (!out.light) {
                    out.light = static_cast<const Light*>(&c);
                    out.lightRotation = world.worldRotation(o);
                    out.lightDirection = (out.lightRotation * Vec3::forward()).normalized();
                }
                break;
            case kEnvironment:
                if (!out.environment) out.environment = static_cast<const Environment*>(&c);
                break;
            case kText3D:
                out.texts.push_back({static_cast<const Text3D*>(&c), here});
                break;
            case kSound:
                out.sounds.push_back(static_cast<Sound*>(&c));
                break;
            case kUiImage:
                element.image = static_cast<const UiImage*>(&c);
                break;
            case kUiText:
                element.text = static_cast<const UiText*>(&c);
                break;
            case kUiButton:
                element.button = static_cast<const UiButton*>(&c);
                break;
            case kUiTextField:
                element.field = static_cast<const UiTextField*>(&c);
                break;
            case kUiRect:
                rect = static_cast<const UiRect*>(&c);
                break;
            case kTyreTraces:
                out.traces.push_back({static_cast<const TyreTraces*>(&c), here.transformPoint({})});
                break;
            case kUiModal:
                modal = static_cast<const UiModal*>(&c);
                break;
            case kOther:
                break;
        }
        // Asked of every component, game classes included, so a script can make an element take
        // the pointer.
        if (c.callbacks() & Component::kPointer) element.takesPointer = true;
    }
    if (modal && rect) {
        // The panel and everything under it wait in a layer of their own (kept from frame to
        // frame, so an open panel costs no allocations).
        if (openModals_ == modals_.size()) modals_.emplace_back();
        modals_[openModals_].modal = modal;
        modals_[openModals_].elements.clear();
        layer = static_cast<int>(openModals_++);
    }
    if (rect) {
        // Fades multiply down the tree: a disabled button inside another disabled one ends up at
        // 0.25.
        if ((element.button && !element.button->enabled) || (element.field && !element.field->enabled)) fade *= 0.5f;
        element.object = ObjectRef(o.id);
        element.rect = rect->screenRect();
        element.fade = fade;
        (layer == kMainLayer ? out.ui : modals_[static_cast<std::size_t>(layer)].elements).push_back(element);
    }
    // Children are added after their parent, so they draw over it.
    for (ObjectId child : o.children)
        if (const GameObject* k = world.resolve(child)) visit(world, *k, here, fade, layer, out);
}

}  // namespace rh::gfx
