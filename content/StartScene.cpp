#include "content/StartScene.h"

#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/UiImage.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"

namespace rh {

void buildStartScene() {
    ObjectRef camera = createObject("Main Camera");
    camera.add<Camera>();
    camera.setPosition({0, 2, -6});

    ObjectRef sun = createObject("Sun");
    sun.add<Light>();
    sun.setEulerAngles({50, -30, 0});

    ObjectRef background = createObject("Background");
    auto& bgRect = background.add<UiRect>();
    bgRect.size = {1920, 1080};
    background.add<UiImage>().color = Color::hex(0x16181d);

    ObjectRef title = background.createChild("Title");
    auto& titleRect = title.add<UiRect>();
    titleRect.size = {1200, 200};
    titleRect.position = {0, 120};
    auto& text = title.add<UiText>();
    text.text = "ROADHAVEN";
    text.fontSize = 140;
    text.bold = true;
    text.color = Color::hex(0xffb400);
}

}  // namespace rh
