#include "engine/EngineTypes.h"

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/Renderer.h"
#include "platform/Sound.h"
#include "platform/Text3D.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"

namespace rh {

void declareEngineTypes(TypeRegistry& r) {
    r.component<Sound>("Sound").field("loop", &Sound::loop).field("volume", &Sound::volume)
        .operation("play", &Sound::play).operation("stop", &Sound::stop).operation("pause", &Sound::pause);
    r.component<UiText>("UiText").field("text", &UiText::text).field("fontSize", &UiText::fontSize);
    r.component<UiImage>("UiImage").field("sprite", &UiImage::sprite);
    r.component<UiButton>("UiButton").field("enabled", &UiButton::enabled);
    r.component<UiRect>("UiRect").field("position", &UiRect::position).field("size", &UiRect::size);
    r.component<Text3D>("Text3D").field("text", &Text3D::text);
    r.component<Light>("Light").field("intensity", &Light::intensity);
    r.component<Camera>("Camera").field("fieldOfView", &Camera::fieldOfView);
    r.component<Renderer>("Renderer").field("enabled", &Renderer::enabled);
    r.component<Animator>("Animator");
}

}  // namespace rh
