/*
 * Turns a plain car object into a drivable one. makeDrivable() adds the body and controller, finds
 * the wheels by name, fits one box collider around the rest of the model, and attaches lights,
 * sounds and tyre traces. Wheels come before the collider because their objects are left out of
 * the measurement. Positions are worked out in the car's own space, so where the car stands in the
 * world does not matter.
 */
#include <algorithm>
#include <cmath>

#include "platform/Meshes.h"
#include "platform/Renderer.h"
#include "platform/SoundBank.h"
#include "platform/VehicleFeedback.h"
#include "platform/Vehicle.h"

namespace rh {
namespace {

/// A point in a descendant's space, in the car's space.
Vec3 toCarSpace(ObjectRef car, ObjectRef o, Vec3 p) {
    // Applies scale, rotation and offset one parent at a time and stops before the car's own
    // transform.
    for (; o && !(o == car); o = o.parent()) p = o.localRotation() * scaled(p, o.localScale()) + o.localPosition();
    return p;
}

struct Box {
    // Starts inside out, so the first point added sets both corners and empty() can tell that none
    // was.
    Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
    [[nodiscard]] bool empty() const { return min.x > max.x; }
    void add(Vec3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
};

void measure(ObjectRef car, ObjectRef o, const std::vector<ObjectRef>& skip, Box& box) {
    // Returning here also skips everything below a listed object, such as parts attached to a
    // wheel.
    if (std::find(skip.begin(), skip.end(), o) != skip.end()) return;
    if (const Renderer* r = o.get<Renderer>(); r && r->mesh && !r->mesh->positions.empty()) {
        const Meshes::Bounds b = Meshes::bounds(*r->mesh);
        // All eight corners are needed because a rotated part may have its extremes at any of
        // them. The bits choose the side: corner 5 is max x, min y, max z.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z};
            box.add(toCarSpace(car, o, p));
        }
    }
    for (ObjectRef c : o.children()) measure(car, c, skip, box);
}

}  // namespace

VehicleController& makeDrivable(ObjectRef car, const DrivableCar& options) {
    auto& body = car.get<Rigidbody>() ? *car.get<Rigidbody>() : car.add<Rigidbody>();
    body.mass = options.mass;
    body.angularDrag = 0.05f;

    auto& vehicle = car.add<VehicleController>();
    vehicle.mass = options.mass;
    vehicle.engineTorque = options.engineTorque;
    vehicle.brakeTorque = options.brakeTorque;
    vehicle.topSpeed = options.topSpeed;
    vehicle.dragArea = options.dragArea;
    vehicle.tyreGrip = options.tyreGrip;
    vehicle.stability = options.stability;
    vehicle.centerOfMassHeight = options.centerOfMassHeight;
    std::vector<ObjectRef> wheelObjects;
    for (std::size_t i = 0; i < options.wheelNames.size(); ++i) {
        ObjectRef w = car.findInChildren(options.wheelNames[i]);
        if (!w) continue;
        wheelObjects.push_back(w);
        VehicleWheel wheel;
        wheel.position = toCarSpace(car, w.parent(), w.localPosition());
        // The wheel's height above the car's origin serves as its radius, which needs an origin at
        // road level: a hub at 0.34 gives a radius of 0.34.
        wheel.radius = std::max(wheel.position.y, 0.1f);
        // Wheels behind the origin count as rear; the others are the ones that steer.
        wheel.rear = wheel.position.z < 0;
        wheel.steered = !wheel.rear;
        wheel.driven = wheel.rear ? options.rearDrive : options.frontDrive;
        wheel.visual = w;
        vehicle.wheels.push_back(wheel);
    }

    Vec3 size = options.colliderSize;
    Vec3 centre = options.colliderCenter;
    // One size that is not positive discards the given centre as well, and both are measured.
    if (size.x <= 0 || size.y <= 0 || size.z <= 0) {
        Box box;
        measure(car, car, wheelObjects, box);
        // With no mesh to measure, a box 1.8 wide, 1.0 high and 4.2 long stands in.
        if (box.empty()) box.add({-0.9f, 0.3f, -2.1f}), box.add({0.9f, 1.3f, 2.1f});
        // Keep the body clear of the road whatever the springs do; the wheels carry it.
        box.min.y = std::max(box.min.y, 0.3f);
        // Keeps the box at least 0.3 high after its floor was raised: a top at 0.4 over a floor at
        // 0.3 moves to 0.6.
        box.max.y = std::max(box.max.y, box.min.y + 0.3f);
        size = box.max - box.min;
        centre = (box.min + box.max) * 0.5f;
    }
    ObjectRef collider = car.createChild(options.colliderName);
    collider.setTag(options.colliderTag);
    auto& shape = collider.add<BoxCollider>();
    shape.size = size;
    shape.center = centre;
    shape.friction = 0.3f;

    auto& feedback = car.add<VehicleFeedback>();
    if (ObjectRef tail = car.findInChildren(options.tailLightsName)) feedback.tailLights = tail.get<Renderer>();
    if (ObjectRef reverse = car.findInChildren(options.reverseLightsName)) feedback.reverseLights = reverse.get<Renderer>();
    auto sound = [&](std::string_view name, std::string_view clip) {
        auto& s = car.createChild(name).add<Sound>();
        s.clip = SoundBank::clip(clip);
        s.loop = true;
        return SoundRef(s);
    };
    feedback.engineSound = sound("Engine Note", SoundBank::kEngine);
    feedback.squealSound = sound("Tyre Squeal", SoundBank::kTyreSqueal);
    // On a root of their own: the marks stay on the road, not on the car.
    feedback.traces = createObject(car.name() + " Tyre Traces").add<TyreTraces>();
    return vehicle;
}

}  // namespace rh
