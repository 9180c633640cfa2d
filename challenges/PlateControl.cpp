/*
 * Keeps the highway going one plate at a time, driven by the player's trigger contacts. Entering a
 * plate first lays its successor and then places this plate's own traffic; leaving it schedules
 * its removal. Other vehicles cross the trigger without effect. Both steps of an entry share one
 * flag for reporting missing references, so a plate logs at most one such message.
 */
#include "challenges/PlateControl.h"

#include <string>

#include "challenges/PlateSpawn.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace rh {
namespace {

constexpr float kRemoveAfter = 1.5f;  // seconds after the car has left the plate

bool isPlayer(const Contact& other) { return other.body.tag() == "Player" || other.collider.tag() == "Player"; }

}  // namespace

std::array<PlateControl::Slot, 4> PlateControl::slots() const {
    return {{
        {"A", TrafficCar1, TrafficBike1, {pos1, pos2, pos3}},
        {"B", TrafficCar1forward, TrafficBike1forward, {pos1forward, pos2forward, pos3forward}},
        {"C", TrafficCar2, TrafficBike2, {pos4, pos5, pos6}},
        {"D", TrafficCar2forward, TrafficBike2forward, {pos4forward, pos5forward, pos6forward}},
    }};
}

void PlateControl::onTriggerEnter(const Contact& other) {
    if (!isPlayer(other)) return;
    layNextPlate();
    placeTraffic();
}

void PlateControl::onTriggerExit(const Contact& other) {
    if (!isPlayer(other)) return;
    object().destroy(kRemoveAfter);
}

void PlateControl::layNextPlate() {
    if (!PlateOBJ || !PlateTemplate) {
        if (!reportedMissing_) logLine("PlateControl: plate " + object().name() + " has no plate to lay next");
        reportedMissing_ = true;
        return;
    }
    // The position is read at entry, so it includes any world shift since the plate was laid. A
    // plate at z 300 with an increment of 150 puts the next at 450.
    PlatePOS = PlateOBJ.position() + Vec3::forward() * PlateIncrement;
    instantiate(PlateTemplate, PlatePOS, PlateOBJ.rotation());
}

void PlateControl::placeTraffic() {
    for (const Slot& slot : slots()) {
        // Lane and vehicle are drawn on their own for every slot.
        const int lane = PlateSpawn::Use2LaneStatic ? Random::range(1, 3) : Random::range(1, 4);
        // Counts on range leaving out its upper bound: 1 is the car and 2 the bike, and a lane of
        // at most 3 keeps lane - 1 inside the three markers.
        const int pick = Random::range(1, 3);
        const ObjectRef vehicle = pick == 1 ? slot.car : slot.bike;
        const ObjectRef marker = slot.lanes[static_cast<std::size_t>(lane - 1)];
        if (!vehicle || !marker) {
            if (reportedMissing_) continue;
            reportedMissing_ = true;  // once per plate, not at every entry
            logLine(std::string("PlateControl: traffic slot ") + slot.name + " of plate " + object().name() +
                    " has no " + (vehicle ? "lane marker " + std::to_string(lane) : std::string(pick == 1 ? "car" : "bike")));
            continue;
        }
        // Moved before it is shown, so the vehicle does not appear at its old place first.
        vehicle.setPosition(marker.position());
        vehicle.show();
    }
}

}  // namespace rh
