#include "content/CarModels.h"

#include <algorithm>
#include <array>
#include <string>

#include "menu/BodyColorControl.h"
#include "menu/WheelColorControl.h"
#include "platform/Meshes.h"
#include "platform/VehicleEstimate.h"

namespace rh::CarModels {
namespace {

using Meshes::Part;

MaterialRef material(std::string name, unsigned rgb) {
    return std::make_shared<Material>(Material{std::move(name), Color::hex(rgb), {}});
}

std::vector<MaterialRef> paints(std::string_view prefix, const std::array<std::pair<const char*, unsigned>, kPaints>& list) {
    std::vector<MaterialRef> out;
    for (const auto& [name, rgb] : list) out.push_back(material(std::string(prefix) + " " + name, rgb));
    return out;
}

// Fixed looks: glass, lights and tyres are never painted.
const MaterialRef& glass() {
    static const MaterialRef m = material("car glass", 0x27384a);
    return m;
}
const MaterialRef& trim() {
    static const MaterialRef m = material("car trim", 0x2b2d31);
    return m;
}
const MaterialRef& chrome() {
    static const MaterialRef m = material("car chrome", 0xc9ccd1);
    return m;
}
MaterialRef glowing(std::string name, unsigned rgb, float emission) {
    MaterialRef m = material(std::move(name), rgb);
    m->emission = emission;
    return m;
}
const MaterialRef& headLight() {
    static const MaterialRef m = glowing("car head light", 0xfff6d5, 0.6f);
    return m;
}
// Tail lights glow a little and brighten under the brakes (the vehicle's feedback swaps them).
const MaterialRef& tailLight() {
    static const MaterialRef m = glowing("car tail light", 0x5a0d14, 0.1f);
    return m;
}
const MaterialRef& reverseLight() {
    static const MaterialRef m = material("car reverse light", 0xc9ccd1);
    return m;
}

/// A small clear lamp just inboard of each tail light, lit in reverse.
std::vector<Part> reverseLamps(const std::vector<Part>& tail) {
    std::vector<Part> lamps;
    for (const Part& t : tail) {
        const float inboard = t.position.x > 0 ? -1.0f : 1.0f;
        const Vec3 size{0.12f, std::min(t.scale.y, 0.1f), t.scale.z};
        lamps.push_back({Meshes::box(), t.position + Vec3{inboard * (t.scale.x / 2 + 0.08f), 0, 0}, Quat::identity(), size});
    }
    return lamps;
}
const MaterialRef& rubber() {
    static const MaterialRef m = material("car tyre", 0x1c1c1e);
    return m;
}

Part box(Vec3 centre, Vec3 size) { return {Meshes::box(), centre, Quat::identity(), size}; }
/// A slope that is high towards the back of the car (a windscreen or a bonnet's rise).
Part slopeUpBack(Vec3 centre, Vec3 size) { return {Meshes::wedge(), centre, Quat::euler(0, 180, 0), size}; }
/// A slope that is high towards the front of the car (a rear window).
Part slopeUpFront(Vec3 centre, Vec3 size) { return {Meshes::wedge(), centre, Quat::identity(), size}; }
/// A disc standing across the car's length (a spare wheel on a tailgate).
Part discAlongZ(Vec3 centre, float radius, float thickness) {
    return {Meshes::cylinder(radius, thickness, 12), centre, Quat::euler(90, 0, 0), Vec3::one()};
}

/// A pair of lights mirrored across the car.
void pair(std::vector<Part>& parts, float x, float y, float z, Vec3 size) {
    parts.push_back(box({x, y, z}, size));
    parts.push_back(box({-x, y, z}, size));
}

struct Shape {
    std::vector<Part> body, glass, trim, chrome, head, tail;
    float wheelRadius = 0.35f;
    float wheelWidth = 0.26f;
    float wheelX = 0.85f;  ///< half the track
    float frontZ = 1.3f;
    float rearZ = -1.3f;
};

Shape coupe() {  // low and long, sloped glass, a rear wing
    Shape s;
    s.body = {box({0, 0.55f, 0}, {1.9f, 0.45f, 4.4f}), slopeUpBack({0, 0.85f, 1.45f}, {1.84f, 0.14f, 1.3f}),
              box({0, 0.84f, -1.6f}, {1.86f, 0.14f, 1.2f}), box({0, 1.21f, -0.35f}, {1.48f, 0.07f, 1.25f}),
              box({0, 1.18f, -2.05f}, {1.8f, 0.05f, 0.36f})};
    s.glass = {box({0, 1.0f, -0.35f}, {1.44f, 0.36f, 1.25f}), slopeUpBack({0, 1.0f, 0.55f}, {1.44f, 0.36f, 0.6f}),
               slopeUpFront({0, 1.0f, -1.22f}, {1.44f, 0.36f, 0.5f})};
    s.trim = {box({0, 0.36f, 2.2f}, {1.9f, 0.16f, 0.12f}), box({0, 0.36f, -2.2f}, {1.9f, 0.16f, 0.12f}),
              box({0.7f, 1.02f, -2.05f}, {0.06f, 0.3f, 0.1f}), box({-0.7f, 1.02f, -2.05f}, {0.06f, 0.3f, 0.1f})};
    pair(s.head, 0.62f, 0.64f, 2.2f, {0.42f, 0.1f, 0.05f});
    pair(s.tail, 0.66f, 0.7f, -2.2f, {0.46f, 0.09f, 0.05f});
    s.wheelRadius = 0.34f, s.wheelWidth = 0.27f, s.wheelX = 0.86f, s.frontZ = 1.38f, s.rearZ = -1.36f;
    return s;
}

Shape pickup() {  // a tall cab up front and an open bed behind
    Shape s;
    s.body = {box({0, 0.82f, 0}, {2.0f, 0.62f, 5.0f}),     box({0, 1.68f, 0.75f}, {1.92f, 0.1f, 1.7f}),
              box({0, 1.15f, 1.85f}, {1.96f, 0.08f, 1.25f}), box({0.95f, 1.33f, -1.35f}, {0.1f, 0.4f, 2.3f}),
              box({-0.95f, 1.33f, -1.35f}, {0.1f, 0.4f, 2.3f}), box({0, 1.33f, -2.45f}, {2.0f, 0.4f, 0.1f}),
              box({0, 1.33f, -0.2f}, {2.0f, 0.4f, 0.1f})};
    s.glass = {box({0, 1.39f, 0.75f}, {1.84f, 0.48f, 1.6f})};
    s.trim = {box({0, 0.62f, 2.53f}, {2.0f, 0.22f, 0.1f}), box({0, 0.62f, -2.53f}, {2.0f, 0.22f, 0.1f}),
              box({0, 1.16f, -1.35f}, {1.8f, 0.04f, 2.2f})};
    s.chrome = {box({0, 0.97f, 2.52f}, {1.3f, 0.3f, 0.04f}), box({0, 1.78f, -0.1f}, {1.8f, 0.08f, 0.08f})};
    pair(s.head, 0.78f, 1.0f, 2.52f, {0.3f, 0.18f, 0.04f});
    pair(s.tail, 0.86f, 1.1f, -2.52f, {0.18f, 0.3f, 0.04f});
    s.wheelRadius = 0.42f, s.wheelWidth = 0.32f, s.wheelX = 0.92f, s.frontZ = 1.6f, s.rearZ = -1.6f;
    return s;
}

Shape muscle() {  // long bonnet with a scoop, wide rear arches
    Shape s;
    s.body = {box({0, 0.62f, 0}, {2.0f, 0.5f, 4.9f}),      box({0, 0.92f, 1.2f}, {0.6f, 0.12f, 0.8f}),
              box({0, 1.3f, -0.5f}, {1.6f, 0.08f, 1.3f}),   box({0, 0.9f, -1.85f}, {1.95f, 0.06f, 1.1f}),
              box({0.98f, 0.72f, -1.45f}, {0.14f, 0.34f, 1.1f}), box({-0.98f, 0.72f, -1.45f}, {0.14f, 0.34f, 1.1f})};
    s.glass = {box({0, 1.07f, -0.5f}, {1.55f, 0.42f, 1.3f}), slopeUpBack({0, 1.07f, 0.4f}, {1.55f, 0.42f, 0.5f}),
               slopeUpFront({0, 1.07f, -1.4f}, {1.55f, 0.42f, 0.5f})};
    s.trim = {box({0, 0.93f, 1.2f}, {0.5f, 0.1f, 0.05f})};
    s.chrome = {box({0, 0.42f, 2.47f}, {2.0f, 0.14f, 0.1f}), box({0, 0.42f, -2.47f}, {2.0f, 0.14f, 0.1f}),
                box({0, 0.7f, 2.46f}, {1.2f, 0.22f, 0.04f})};
    pair(s.head, 0.75f, 0.72f, 2.46f, {0.24f, 0.16f, 0.04f});
    pair(s.tail, 0.7f, 0.74f, -2.46f, {0.55f, 0.1f, 0.04f});
    s.wheelRadius = 0.37f, s.wheelWidth = 0.32f, s.wheelX = 0.9f, s.frontZ = 1.5f, s.rearZ = -1.5f;
    return s;
}

Shape suv() {  // tall and boxy, roof rack and a spare wheel on the back
    Shape s;
    s.body = {box({0, 0.95f, 0}, {2.0f, 0.8f, 4.7f}), box({0, 1.95f, -0.25f}, {1.9f, 0.1f, 3.3f})};
    s.glass = {box({0, 1.62f, -0.25f}, {1.86f, 0.56f, 3.2f})};
    s.trim = {box({0.7f, 2.06f, -0.25f}, {0.06f, 0.06f, 2.9f}),  box({-0.7f, 2.06f, -0.25f}, {0.06f, 0.06f, 2.9f}),
              box({0, 2.06f, 0.8f}, {1.46f, 0.05f, 0.06f}),      box({0, 2.06f, -1.3f}, {1.46f, 0.05f, 0.06f}),
              box({0, 0.62f, 2.38f}, {2.0f, 0.26f, 0.12f}),       box({0, 0.62f, -2.38f}, {2.0f, 0.26f, 0.12f}),
              discAlongZ({0, 1.25f, -2.46f}, 0.42f, 0.24f)};
    s.chrome = {box({0, 1.0f, 2.36f}, {1.2f, 0.32f, 0.04f}), box({0, 0.95f, 2.55f}, {1.6f, 0.5f, 0.06f})};
    pair(s.head, 0.78f, 1.12f, 2.36f, {0.3f, 0.16f, 0.04f});
    pair(s.tail, 0.9f, 1.2f, -2.36f, {0.14f, 0.4f, 0.04f});
    s.wheelRadius = 0.45f, s.wheelWidth = 0.32f, s.wheelX = 0.92f, s.frontZ = 1.5f, s.rearZ = -1.5f;
    return s;
}

Shape hatchback() {  // short with a tall cabin that ends square
    Shape s;
    s.body = {box({0, 0.62f, 0}, {1.75f, 0.55f, 3.7f}), box({0, 1.45f, -0.35f}, {1.6f, 0.08f, 2.0f}),
              slopeUpBack({0, 0.94f, 1.4f}, {1.7f, 0.08f, 0.9f})};
    s.glass = {box({0, 1.17f, -0.35f}, {1.55f, 0.48f, 1.98f}), slopeUpBack({0, 1.17f, 0.92f}, {1.55f, 0.48f, 0.56f})};
    s.trim = {box({0, 0.38f, 1.86f}, {1.75f, 0.18f, 0.1f}), box({0, 0.38f, -1.86f}, {1.75f, 0.18f, 0.1f}),
              box({0, 1.42f, -1.38f}, {1.5f, 0.05f, 0.1f})};
    pair(s.head, 0.6f, 0.72f, 1.86f, {0.34f, 0.14f, 0.04f});
    pair(s.tail, 0.7f, 0.95f, -1.86f, {0.2f, 0.3f, 0.04f});
    s.wheelRadius = 0.32f, s.wheelWidth = 0.24f, s.wheelX = 0.78f, s.frontZ = 1.2f, s.rearZ = -1.2f;
    return s;
}

Shape van() {  // one tall box with a short nose
    Shape s;
    s.body = {box({0, 1.38f, -0.4f}, {2.0f, 1.9f, 4.4f}), box({0, 0.86f, 2.15f}, {2.0f, 0.86f, 0.9f})};
    s.glass = {box({0, 1.85f, 1.81f}, {1.8f, 0.62f, 0.04f}), box({1.0f, 1.85f, 1.25f}, {0.04f, 0.52f, 0.9f}),
               box({-1.0f, 1.85f, 1.25f}, {0.04f, 0.52f, 0.9f})};
    s.trim = {box({0, 0.5f, 2.62f}, {2.0f, 0.22f, 0.1f}), box({0, 0.5f, -2.62f}, {2.0f, 0.22f, 0.1f}),
              box({1.01f, 1.4f, -0.6f}, {0.02f, 0.05f, 3.4f}), box({-1.01f, 1.4f, -0.6f}, {0.02f, 0.05f, 3.4f})};
    s.chrome = {box({0, 0.95f, 2.61f}, {1.1f, 0.26f, 0.04f})};
    pair(s.head, 0.75f, 1.0f, 2.61f, {0.32f, 0.18f, 0.04f});
    pair(s.tail, 0.9f, 1.0f, -2.61f, {0.16f, 0.36f, 0.04f});
    s.wheelRadius = 0.38f, s.wheelWidth = 0.3f, s.wheelX = 0.9f, s.frontZ = 1.75f, s.rearZ = -1.6f;
    return s;
}

/// Each car's factory colour, by its place in the body paints.
constexpr std::array<std::size_t, kCount> kFactoryPaint{
    0,   // the coupe in racing red
    4,   // the pickup in green
    1,   // the muscle car in sunset orange
    7,   // the SUV in royal blue
    2,   // the hatchback in coin yellow
    10,  // the van in pearl white
};

constexpr std::array<CarInfo, kCount> kCars{{
    {"STINGER GT", "sports coupe"},
    {"MULE", "pickup"},
    {"BRUISER", "muscle car"},
    {"SUMMIT", "SUV"},
    {"PIP", "hatchback"},
    {"COURIER", "van"},
}};

struct CarMeshes {
    MeshRef body, glass, trim, chrome, head, tail, reverse;
    Shape shape;
};

const CarMeshes& meshes(int car) {
    // Built once per process: every scene that shows the cars shares the same meshes.
    static const std::array<CarMeshes, kCount> all = [] {
        std::array<CarMeshes, kCount> out;
        const std::array<Shape (*)(), kCount> shapes{coupe, pickup, muscle, suv, hatchback, van};
        for (int i = 0; i < kCount; ++i) {
            Shape s = shapes[static_cast<std::size_t>(i)]();
            const std::string n = "car" + std::to_string(i);
            auto& m = out[static_cast<std::size_t>(i)];
            m.body = Meshes::combine(n + " body", s.body);
            m.glass = Meshes::combine(n + " glass", s.glass);
            m.trim = Meshes::combine(n + " trim", s.trim);
            m.chrome = Meshes::combine(n + " chrome", s.chrome);
            m.head = Meshes::combine(n + " head lights", s.head);
            m.tail = Meshes::combine(n + " tail lights", s.tail);
            m.reverse = Meshes::combine(n + " reverse lights", reverseLamps(s.tail));
            m.shape = std::move(s);
        }
        return out;
    }();
    return all[static_cast<std::size_t>(std::clamp(car, 0, kCount - 1))];
}

Renderer& addRenderer(ObjectRef o, MeshRef mesh, MaterialRef look) {
    auto& r = o.add<Renderer>();
    r.mesh = std::move(mesh);
    r.sharedMaterial = std::move(look);
    return r;
}

void fixedPart(ObjectRef car, std::string_view name, const MeshRef& mesh, const MaterialRef& look) {
    if (mesh && !mesh->indices.empty()) addRenderer(car.createChild(name), mesh, look);
}

}  // namespace

const CarInfo& info(int car) { return kCars[static_cast<std::size_t>(std::clamp(car, 0, kCount - 1))]; }

Ratings ratings(int car) {
    const VehicleEstimate e = estimateDriving(drivable(car), meshes(car).shape.wheelRadius);
    const auto share = [](float value, float low, float high) {
        return std::clamp((value - low) / (high - low), 0.05f, 1.0f);
    };
    // Speed from 120 to 265 km/h, acceleration from 13 s to 4.5 s for 0-100 km/h, grip from
    // 0.7 g to 1.15 g: the garage's slowest cars show short bars, its best nearly full ones.
    return {share(e.topSpeed, 120, 265), share(-e.zeroTo100, -13, -4.5f), share(e.cornering, 0.7f, 1.15f)};
}

const std::vector<MaterialRef>& bodyPaints() {
    static const std::vector<MaterialRef> list = paints(
        "body", {{{"racing red", 0xe5484d}, {"sunset orange", 0xff7a1a}, {"coin yellow", 0xffb400},
                  {"lime", 0x9bd13c}, {"green", 0x30a46c}, {"teal", 0x14b8a6}, {"sky blue", 0x3ba3f5},
                  {"royal blue", 0x2f4fd8}, {"violet", 0x7c4dff}, {"pink", 0xff5fa2}, {"pearl white", 0xf2f2ee},
                  {"graphite", 0x3a3d42}}});
    return list;
}

const std::vector<MaterialRef>& bodyPaints(int car) {
    static const std::array<std::vector<MaterialRef>, kCount> lists = [] {
        std::array<std::vector<MaterialRef>, kCount> out;
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::vector<MaterialRef> list = bodyPaints();
            std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kFactoryPaint[i]),
                        list.begin() + static_cast<std::ptrdiff_t>(kFactoryPaint[i]) + 1);
            out[i] = std::move(list);
        }
        return out;
    }();
    return lists[static_cast<std::size_t>(std::clamp(car, 0, kCount - 1))];
}

const std::vector<MaterialRef>& wheelPaints() {
    static const std::vector<MaterialRef> list = paints(
        "wheel", {{{"silver", 0xc9ccd1}, {"gunmetal", 0x5a5f66}, {"black", 0x1b1c1f}, {"white", 0xf5f5f5},
                   {"gold", 0xd4a017}, {"bronze", 0x9c6b3c}, {"red", 0xd7263d}, {"blue", 0x2f6fdb},
                   {"green", 0x2e9e5b}, {"yellow", 0xffd23f}, {"orange", 0xff8c1a}, {"purple", 0x8e44ad}}});
    return list;
}

ObjectRef build(int car, ObjectRef parent, Vec3 position, Quat rotation) {
    const CarMeshes& m = meshes(car);
    const Shape& s = m.shape;
    const std::string name = "Car " + std::to_string(std::clamp(car, 0, kCount - 1)) + " " + std::string(info(car).name);
    ObjectRef root = parent ? parent.createChild(name) : createObject(name);
    root.setLocalPosition(position);
    root.setLocalRotation(rotation);

    ObjectRef body = root.createChild("Body");
    addRenderer(body, m.body, bodyPaints(car).front());
    body.add<BodyColorControl>().material = bodyPaints(car);

    fixedPart(root, "Glass", m.glass, glass());
    fixedPart(root, "Trim", m.trim, trim());
    fixedPart(root, "Chrome", m.chrome, chrome());
    fixedPart(root, "Head Lights", m.head, headLight());
    fixedPart(root, "Tail Lights", m.tail, tailLight());
    fixedPart(root, "Reverse Lights", m.reverse, reverseLight());

    const MeshRef tyre = Meshes::cylinder(s.wheelRadius, s.wheelWidth, 14);
    const MeshRef rim = Meshes::cylinder(s.wheelRadius * 0.62f, s.wheelWidth + 0.02f, 10);
    const Quat sideways = Quat::euler(0, 0, 90);  // a cylinder stands along y; a wheel turns about x
    struct Corner {
        const char* name;
        float x, z;
    };
    const Corner corners[4] = {{"Wheel FL", -s.wheelX, s.frontZ},
                               {"Wheel FR", s.wheelX, s.frontZ},
                               {"Wheel RL", -s.wheelX, s.rearZ},
                               {"Wheel RR", s.wheelX, s.rearZ}};
    for (const Corner& c : corners) {
        ObjectRef wheel = root.createChild(c.name);
        wheel.setLocalPosition({c.x, s.wheelRadius, c.z});
        ObjectRef t = wheel.createChild("Tyre");
        t.setLocalRotation(sideways);
        addRenderer(t, tyre, rubber());
        ObjectRef r = wheel.createChild("Rim");
        r.setLocalRotation(sideways);
        addRenderer(r, rim, wheelPaints().front());
        r.add<WheelColorControl>().material = wheelPaints();
    }
    return root;
}

}  // namespace rh::CarModels
