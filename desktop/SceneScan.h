#pragma once
#include <cstdint>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "desktop/Matrix.h"
#include "platform/Camera.h"
#include "platform/Environment.h"
#include "platform/Light.h"
#include "platform/Renderer.h"
#include "platform/Sound.h"
#include "platform/Text3D.h"
#include "platform/TyreTraces.h"
#include "platform/Ui.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiModal.h"
#include "platform/UiText.h"
#include "platform/UiTextField.h"

namespace rh {
class World;
struct GameObject;
}

namespace rh::gfx {

struct MeshDraw {
    const Renderer* renderer;
    Mat4 world;
};

struct TextDraw {
    const Text3D* text;
    Mat4 world;
};

/// One element of the screen canvas, in drawing order: parents before children, and each shown
/// modal panel after everything else, above its dim, the last opened on top.
struct UiElement {
    ObjectRef object;
    Ui::Rect rect;
    const UiImage* image = nullptr;
    const UiText* text = nullptr;
    const UiButton* button = nullptr;
    const UiTextField* field = nullptr;
    bool takesPointer = false;  ///< a component on it takes press, drag and release
    float fade = 1;             ///< below 1 inside a disabled button
    /// Set on the window-wide dim laid under a modal panel: nothing below it takes a press.
    const UiModal* dim = nullptr;
};

/// What one frame shows and plays, gathered in one walk over the shown objects.
struct SceneScan {
    const Camera* camera = nullptr;
    Mat4 cameraWorld;
    Vec3 cameraPosition;
    Quat cameraRotation;
    const Light* light = nullptr;
    Vec3 lightDirection{0, -1, 0};
    Quat lightRotation;
    const Environment* environment = nullptr;
    std::vector<MeshDraw> meshes;
    std::vector<TextDraw> texts;
    std::vector<UiElement> ui;
    std::vector<Sound*> sounds;
    struct Traces {
        const TyreTraces* traces;
        Vec3 origin;  ///< where its object stands: its positions are from there
    };
    std::vector<Traces> traces;

    void clear();
};

/// Walks the live world once per frame. Hidden objects and those being destroyed are skipped
/// with everything under them.
class SceneScanner {
public:
    void scan(World& world, SceneScan& out);

private:
    enum Kind : std::uint8_t { kOther, kRenderer, kCamera, kLight, kEnvironment, kText3D, kSound, kUiImage, kUiText, kUiButton, kUiTextField, kUiRect, kTyreTraces, kUiModal };
    /// A modal panel's part of the canvas, gathered aside and laid over the rest at the end.
    struct ModalLayer {
        const UiModal* modal = nullptr;
        std::vector<UiElement> elements;
    };
    static constexpr int kMainLayer = -1;

    Kind kindOf(Component& c);
    void visit(World& world, const GameObject& o, const Mat4& parent, float fade, int layer, SceneScan& out);
    void layModalsOver(SceneScan& out);

    std::unordered_map<std::type_index, Kind> kinds_;
    std::vector<ModalLayer> modals_;  ///< the first openModals_ are this frame's
    std::size_t openModals_ = 0;
    std::vector<std::size_t> modalOrder_;
    std::vector<ObjectId> roots_;
    int bestCameraDepth_ = 0;
};

}  // namespace rh::gfx
