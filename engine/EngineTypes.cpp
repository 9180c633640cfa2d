/*
 * Builds the table of component names and members that the console works from. A single pass goes
 * through the registry: each component type is opened under a string name, then its members are
 * chained on as fields, properties or operations, each tied to a member pointer. The strings are
 * plain text that the compiler does not compare with the C++ names, so renaming a member leaves
 * its string as it was. Collider shapes go through a shared helper first, which keeps their common
 * settings the same.
 */
#include "engine/EngineTypes.h"

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/Sound.h"
#include "platform/Text3D.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiModal.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"
#include "platform/UiTextField.h"
#include "platform/WalkPose.h"

namespace rh {
namespace {

/// The settings every collider shares; each shape adds its own.
template <class C>
ComponentDeclaration<C> declareCollider(TypeRegistry& r, std::string name) {
    // The name is taken by value and moved on, since nothing here reads it afterwards.
    auto d = r.component<C>(std::move(name));
    // The `template` keyword is required because the type of d depends on C; without it the
    // compiler would read the `<` as a comparison.
    d.template field<bool>("isTrigger", &C::isTrigger).template field<Vec3>("center", &C::center);
    // Handing the declaration back lets the caller go on chaining, so BoxCollider ends up with
    // isTrigger, center and then size.
    return d;
}

}  // namespace

// Calls nothing on the components themselves: it passes member pointers, so no sound, light or
// body has to exist yet.
void declareEngineTypes(TypeRegistry& r) {
    r.component<Sound>("Sound").field("loop", &Sound::loop).field("volume", &Sound::volume)
        .field("pitch", &Sound::pitch).operation("play", &Sound::play).operation("stop", &Sound::stop).operation("pause", &Sound::pause);
    r.component<UiText>("UiText").field("text", &UiText::text).field("fontSize", &UiText::fontSize);
    r.component<UiImage>("UiImage").field("sprite", &UiImage::sprite);
    // Declared by name alone, with no members chained on.
    r.component<UiModal>("UiModal");
    r.component<UiButton>("UiButton").field("enabled", &UiButton::enabled);
    r.component<UiTextField>("UiTextField").field("text", &UiTextField::text).field("maxBytes", &UiTextField::maxBytes)
        .field("enabled", &UiTextField::enabled).property("focused", &UiTextField::focused);
    r.component<UiRect>("UiRect").field("position", &UiRect::position).field("size", &UiRect::size);
    r.component<ScreenPixelPlace>("ScreenPixelPlace");
    r.component<Text3D>("Text3D").field("text", &Text3D::text);
    r.component<Light>("Light").field("intensity", &Light::intensity);
    r.component<Camera>("Camera").field("fieldOfView", &Camera::fieldOfView);
    r.component<Renderer>("Renderer").field("enabled", &Renderer::enabled);
    r.component<Animator>("Animator").field("speed", &Animator::speed)
        .property("currentClip", &Animator::currentClip).property("isPlaying", &Animator::isPlaying);
    r.component<WalkPose>("WalkPose").field("swingDegrees", &WalkPose::swingDegrees).property("fallen", &WalkPose::fallen);
    r.component<Rigidbody>("Rigidbody").field("mass", &Rigidbody::mass).field("useGravity", &Rigidbody::useGravity)
        .field("drag", &Rigidbody::drag).field("angularDrag", &Rigidbody::angularDrag)
        .field("constraints", &Rigidbody::constraints).property("velocity", &Rigidbody::velocity)
        .property("angularVelocity", &Rigidbody::angularVelocity).property("frozen", &Rigidbody::frozen)
        .property("sleeping", &Rigidbody::sleeping).property("simulated", &Rigidbody::simulated);
    declareCollider<BoxCollider>(r, "BoxCollider").field("size", &BoxCollider::size);
    declareCollider<SphereCollider>(r, "SphereCollider").field("radius", &SphereCollider::radius);
    declareCollider<CapsuleCollider>(r, "CapsuleCollider").field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height);
    declareCollider<CylinderCollider>(r, "CylinderCollider").field("radius", &CylinderCollider::radius)
        .field("height", &CylinderCollider::height);
    // Adds nothing of its own, so a mesh collider shows just isTrigger and center.
    declareCollider<MeshCollider>(r, "MeshCollider");
    r.component<NavAgent>("NavAgent").field("speed", &NavAgent::speed)
        .field("stoppingDistance", &NavAgent::stoppingDistance).field("acceleration", &NavAgent::acceleration)
        .field("radius", &NavAgent::radius).property("destination", &NavAgent::destination)
        .property("remainingDistance", &NavAgent::remainingDistance).property("hasPath", &NavAgent::hasPath)
        .property("velocity", &NavAgent::velocity);
}

}  // namespace rh
