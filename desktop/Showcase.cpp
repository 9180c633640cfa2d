/*
 * Sets up one fixed scene from simple shapes: camera, sun, fog, ground and road, a car, buildings,
 * 3D text and a small on-screen canvas. Solid things go through one helper that creates the
 * object, places it and gives it a mesh and a material; the car passes itself as parent, so its
 * parts are placed in car space. The camera is placed before the sign because the sign is turned
 * towards the camera's position.
 */
#include "desktop/Showcase.h"

#include "platform/Camera.h"
#include "platform/Environment.h"
#include "platform/Meshes.h"
#include "platform/Renderer.h"
#include "platform/Text3D.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"

namespace rh {
namespace {

// Each call makes a new Material, so objects share one only when the caller keeps the reference
// and passes it on, as the four wheels do with the tyre material.
MaterialRef material(std::string name, Color color, std::string texture = {}) {
    return std::make_shared<Material>(Material{std::move(name), color, std::move(texture)});
}

// An empty parent gives an object of its own; otherwise position and Euler angles, in degrees, are
// relative to the parent. The object is returned so that further parts can hang from it.
ObjectRef solid(ObjectRef parent, std::string_view name, MeshRef mesh, MaterialRef mat, Vec3 at, Vec3 euler = {}) {
    ObjectRef o = parent ? parent.createChild(name) : createObject(name);
    o.setLocalPosition(at);
    o.setLocalRotation(Quat::euler(euler));
    auto& r = o.add<Renderer>();
    r.mesh = std::move(mesh);
    r.sharedMaterial = std::move(mat);
    return o;
}

void buildCar(Vec3 at, float heading) {
    ObjectRef car = createObject("ShowcaseCar");
    car.setPosition(at);
    car.setEulerAngles({0, heading, 0});
    const MaterialRef paint = material("CarPaint", Color::hex(0xd0342c));
    const MaterialRef glass = material("CarGlass", Color::hex(0x2a3440));
    const MaterialRef tyre = material("Tyre", Color::hex(0x1c1c1c));
    const MaterialRef rim = material("Rim", Color::hex(0xc8c8c8));
    solid(car, "Body", Meshes::box({1.8f, 0.6f, 4.2f}), paint, {0, 0.65f, 0});
    solid(car, "Cabin", Meshes::box({1.5f, 0.55f, 2.1f}), glass, {0, 1.2f, -0.25f});
    solid(car, "Roof", Meshes::box({1.4f, 0.08f, 1.9f}), paint, {0, 1.5f, -0.25f});
    const MeshRef wheel = Meshes::cylinder(0.38f, 0.3f, 14);
    const MeshRef hub = Meshes::cylinder(0.2f, 0.32f, 8);
    for (float x : {-0.85f, 0.85f})
        for (float z : {-1.35f, 1.35f}) {
            // The quarter turn about z lays the cylinder's axis across the car, and a centre
            // height equal to the 0.38 radius makes the tyre touch the ground.
            ObjectRef w = solid(car, "Wheel", wheel, tyre, {x, 0.38f, z}, {0, 0, 90});
            // As a child the hub inherits the wheel's turn. Being 0.32 long against 0.3, it stands
            // 0.01 proud of the tyre on each side instead of vanishing inside it.
            solid(w, "Hub", hub, rim, {});
        }
    solid(car, "LightL", Meshes::box({0.4f, 0.15f, 0.05f}), material("Headlight", Color::hex(0xfff6c0)), {-0.55f, 0.75f, 2.1f});
    solid(car, "LightR", Meshes::box({0.4f, 0.15f, 0.05f}), material("Headlight", Color::hex(0xfff6c0)), {0.55f, 0.75f, 2.1f});
}

}  // namespace

void buildShowcaseScene(Shadows shadows) {
    ObjectRef camera = createObject("Main Camera");
    auto& cam = camera.add<Camera>();
    cam.fieldOfView = 50;
    cam.background = Color::hex(0x7fb2e5);
    camera.setPosition({6.5f, 4.2f, -7.5f});
    camera.lookAt({0, 0.8f, 0});

    ObjectRef sun = createObject("Sun");
    auto& light = sun.add<Light>();
    light.shadows = shadows;
    sun.setEulerAngles({38, 60, 0});  // low and from the left: long shadows the camera sees

    ObjectRef air = createObject("Environment");
    auto& env = air.add<Environment>();
    env.fogStart = 60;
    env.fogEnd = 220;

    solid({}, "Ground", Meshes::plane({400, 400}), material("Grass", Color::hex(0x6d9a4a), "grass"), {0, 0, 0});
    // The road's top ends up at 0.05. The markings below are centred at 0.06 and 0.02 thick, so
    // their faces at 0.07 stay clear of the asphalt and do not flicker against it.
    solid({}, "Road", Meshes::box({8, 0.05f, 400}), material("Asphalt", Color::hex(0x4a4c50), "asphalt"), {-6, 0.025f, 0});
    const MaterialRef marking = material("Marking", Color::hex(0xf2f2f2));
    // Gives 41 dashes from z = -100 to 100, each 2 long with a gap of 3.
    for (int i = -20; i <= 20; ++i)
        solid({}, "Marking", Meshes::box({0.15f, 0.02f, 2}), marking, {-6, 0.06f, static_cast<float>(i) * 5});
    const MaterialRef wall = material("Facade", Color::hex(0xd9c7a8), "windows");
    const MaterialRef wall2 = material("Facade2", Color::hex(0xa8b8c8), "windows");
    solid({}, "Building", Meshes::box({10, 14, 10}), wall, {-20, 7, 14});
    solid({}, "Building", Meshes::box({10, 22, 10}), wall2, {-20, 11, 30});
    solid({}, "Building", Meshes::box({12, 9, 10}), wall, {8, 4.5f, 24});
    const MaterialRef pole = material("Pole", Color::hex(0x3a3d42));
    solid({}, "LampPost", Meshes::cylinder(0.08f, 5, 8), pole, {-1.5f, 2.5f, 3});
    solid({}, "Lamp", Meshes::sphere(0.25f, 10, 6), material("Lamp", Color::hex(0xfff2b0)), {-1.5f, 5.1f, 3});
    solid({}, "Crate", Meshes::box({1, 1, 1}), material("Crate", Color::hex(0xb8864b), "wood"), {3, 0.5f, 2}, {0, 20, 0});
    solid({}, "Ramp", Meshes::wedge({3, 0.8f, 4}), material("Ramp", Color::hex(0xb0b0b0), "concrete"), {7, 0.4f, 6}, {0, -60, 0});
    buildCar({0, 0, 0}, 25);

    ObjectRef sign = createObject("Sign");
    sign.setPosition({-2, 3.2f, 9});
    sign.lookAt(camera.position());
    auto& text = sign.add<Text3D>();
    text.text = "ROADHAVEN";
    text.size = 1.2f;
    text.color = Color::hex(0xffb400);

    ObjectRef label = createObject("ShowcaseLabel");
    auto& labelRect = label.add<UiRect>();
    // Anchor and pivot name the same point of the screen and of the box, so the position is an
    // inset from that edge: -30 hangs the label just below the top. The button and joystick use
    // the same scheme with 60 from their bottom corners.
    labelRect.anchor = {0.5f, 1};
    labelRect.pivot = {0.5f, 1};
    labelRect.position = {0, -30};
    labelRect.size = {900, 90};
    auto& labelImage = label.add<UiImage>();
    labelImage.color = Color::hex(0x101418, 0.6f);
    labelImage.cornerRadius = 24;
    auto& labelText = label.createChild("Text").add<UiText>();
    labelText.text = "Roadhaven front end";
    labelText.fontSize = 52;
    label.child("Text").add<UiRect>().size = {900, 90};

    ObjectRef button = createObject("ShowcaseButton");
    auto& buttonRect = button.add<UiRect>();
    buttonRect.anchor = {1, 0};
    buttonRect.pivot = {1, 0};
    buttonRect.position = {-60, 60};
    buttonRect.size = {360, 140};
    auto& buttonImage = button.add<UiImage>();
    buttonImage.color = Color::hex(0xffb400);
    buttonImage.cornerRadius = 30;
    button.add<UiButton>();
    ObjectRef caption = button.createChild("Caption");
    caption.add<UiRect>().size = {360, 140};
    auto& captionText = caption.add<UiText>();
    captionText.text = "DRIVE";
    captionText.fontSize = 64;
    captionText.bold = true;
    captionText.color = Color::hex(0x1a1a1a);

    ObjectRef stick = createObject("ShowcaseJoystick");
    auto& stickRect = stick.add<UiRect>();
    stickRect.anchor = {0, 0};
    stickRect.pivot = {0, 0};
    stickRect.position = {60, 60};
    stickRect.size = {260, 260};
    auto& stickImage = stick.add<UiImage>();
    stickImage.sprite = "joystick-base";
    stickImage.color = Color::hex(0xffffff, 0.8f);
    ObjectRef knob = stick.createChild("Knob");
    knob.add<UiRect>().size = {110, 110};
    auto& knobImage = knob.add<UiImage>();
    knobImage.sprite = "joystick-knob";
}

}  // namespace rh
