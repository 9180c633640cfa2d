#include "content/PlaceholderScene.h"

#include <string>

#include "content/SceneGlue.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/Meshes.h"
#include "platform/UiBuild.h"

namespace rh {

void buildComingSoonScene(std::string_view title) {
    using namespace UiBuild;
    ObjectRef camera = createObject("Main Camera");
    camera.add<Camera>();
    // Position comes before rotation because the look direction is worked out from
    // camera.position(): (0,0,0) - (0,3,-10) = (0,-3,10), forward and slightly down.
    camera.setPosition({0, 3, -10});
    camera.setRotation(Quat::lookRotation(Vec3{0, 0, 0} - camera.position()));
    ObjectRef sun = createObject("Sun");
    sun.add<Light>();
    sun.setEulerAngles({50, -30, 0});
    ObjectRef ground = createObject("Ground");
    auto& r = ground.add<Renderer>();
    r.mesh = Meshes::plane({60, 60});
    r.sharedMaterial = std::make_shared<Material>(Material{"placeholder ground", Color::hex(0x3a3d42), {}});

    ObjectRef panelObj = panel({}, "Coming Soon Panel", centred({1100, 560}), Panel{kPanelColor, 28});
    auto& controller = panelObj.add<ComingSoon>();
    // Copied into a string the component owns, as the view's text may not outlive this call.
    controller.ModeName = std::string(title);
    text(panelObj, "Mode Title", std::string(title),
         {.anchor = Anchor::kTop, .offset = {0, -50}, .size = {1000, 100}, .pivot = Anchor::kTop}, boldText(72, kAccent));
    text(panelObj, "Coming Soon Text", "Coming soon", {.offset = {0, 20}, .size = {1000, 90}}, boldText(64));
    text(panelObj, "Coming Soon Note", "This mode is still being built.", {.offset = {0, -60}, .size = {1000, 50}},
         bodyText(34, kMuted));
    // The binding goes by name, so the string must stay in step with ComingSoon::BackToMenu.
    button(panelObj, "Back To Menu", "BACK TO MENU",
           {.anchor = Anchor::kBottom, .offset = {0, 50}, .size = {480, 110}, .pivot = Anchor::kBottom})
        .bind(controller, "BackToMenu");
}

}  // namespace rh
