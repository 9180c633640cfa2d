#include "content/PlaceholderScene.h"

#include <string>

#include "content/SceneGlue.h"
#include "content/UiBuild.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/Meshes.h"

namespace rh {

void buildComingSoonScene(std::string_view title) {
    using namespace UiBuild;
    ObjectRef camera = createObject("Main Camera");
    camera.add<Camera>();
    camera.setPosition({0, 3, -10});
    camera.setRotation(Quat::lookRotation(Vec3{0, 0, 0} - camera.position()));
    ObjectRef sun = createObject("Sun");
    sun.add<Light>();
    sun.setEulerAngles({50, -30, 0});
    ObjectRef ground = createObject("Ground");
    auto& r = ground.add<Renderer>();
    r.mesh = Meshes::plane({60, 60});
    r.sharedMaterial = std::make_shared<Material>(Material{"placeholder ground", Color::hex(0x3a3d42), {}});

    ObjectRef panelObj = panel({}, "Coming Soon Panel", {{0.5f, 0.5f}, {}, {1100, 560}}, kPanel, 28);
    auto& controller = panelObj.add<ComingSoon>();
    controller.ModeName = std::string(title);
    text(panelObj, "Mode Title", std::string(title), {{0.5f, 1}, {0, -50}, {1000, 100}, {0.5f, 1}}, 72, kAccent, true);
    text(panelObj, "Coming Soon Text", "Coming soon", {{0.5f, 0.5f}, {0, 20}, {1000, 90}}, 64, kWhite, true);
    text(panelObj, "Coming Soon Note", "This mode is still being built.", {{0.5f, 0.5f}, {0, -60}, {1000, 50}}, 34,
         kMuted);
    button(panelObj, "Back To Menu", "BACK TO MENU", {{0.5f, 0}, {0, 50}, {480, 110}, {0.5f, 0}}, 40)
        .bind(controller, "BackToMenu");
}

}  // namespace rh
