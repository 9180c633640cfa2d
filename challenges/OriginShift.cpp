#include "challenges/OriginShift.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/WorldOrigin.h"

namespace rh {

void OriginShift::onFrame() {
    const ObjectRef car = PlateSpawn::CurrentCar;
    PlateSpawn* distance = Distance.get();
    if (!distance) {
        if (!reportedNoDistance_) logLine("OriginShift: no distance to carry the shift in");
        reportedNoDistance_ = true;
        return;
    }
    if (!car || !(Step > 0)) return;
    const float z = car.position().z;
    if (!(z >= ShiftAfter)) return;
    // Whole steps, so plates stay on their marks and CarStartPos stays a whole number of metres.
    const float back = std::floor(z / Step) * Step;
    WorldOrigin::shift({0, 0, -back});
    distance->CarStartPos += back;
    shifted_ += back;
}

}  // namespace rh
