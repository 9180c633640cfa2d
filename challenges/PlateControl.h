#pragma once
#include <array>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Template.h"

namespace rh {

/// One plate of the endless highway. When the player's car drives onto it, it lays the next
/// plate PlateIncrement further along z and puts one vehicle of each of its four traffic slots
/// in a random lane; when the car has left it, it removes itself 1.5 seconds later.
class PlateControl : public Component {
public:
    ObjectRef PlateOBJ;          ///< the plate itself: the next one is laid from its place
    TemplateRef PlateTemplate;   ///< what the next plate is made from
    float PlateIncrement = 150;  ///< z from this plate to the next

    // Lane markers 1 to 3 of each traffic slot: A, B, C, D.
    ObjectRef pos1, pos2, pos3;
    ObjectRef pos1forward, pos2forward, pos3forward;
    ObjectRef pos4, pos5, pos6;
    ObjectRef pos4forward, pos5forward, pos6forward;
    // The car and the bike of each slot.
    ObjectRef TrafficCar1, TrafficBike1;
    ObjectRef TrafficCar1forward, TrafficBike1forward;
    ObjectRef TrafficCar2, TrafficBike2;
    ObjectRef TrafficCar2forward, TrafficBike2forward;

    void onTriggerEnter(const Contact& other) override;
    void onTriggerExit(const Contact& other) override;

private:
    friend void declareChallengeTypes(TypeRegistry&);
    struct Slot {
        const char* name;
        ObjectRef car, bike;
        std::array<ObjectRef, 3> lanes;
    };
    [[nodiscard]] std::array<Slot, 4> slots() const;
    void layNextPlate();
    void placeTraffic();

    Vec3 PlatePOS;
    bool reportedMissing_ = false;
};

}  // namespace rh
