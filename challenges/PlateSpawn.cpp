#include "challenges/PlateSpawn.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/Log.h"

namespace rh {
namespace {

/// D truncated towards zero, held at the ends of 32 bits.
std::int32_t wholeDistance(double d) {
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    const double t = std::trunc(d);
    return static_cast<std::int32_t>(t > kMax ? kMax : t < kMin ? kMin : t);
}

}  // namespace

void PlateSpawn::onStart() {
    Use2LaneStatic = Use2Lane;
    if (!PlateOBJ) {
        logLine("PlateSpawn: no plate to lay the road with");
        return;
    }
    instantiate(PlateOBJ);
    if (Use2Plates)
        instantiate(PlateOBJ, PlateOBJ->position + Vec3::forward() * PlateDistance, PlateOBJ->rotation);
}

double PlateSpawn::distance() const {
    // In double: the origin shift keeps the car's z small and CarStartPos whole, so the sum is exact.
    return static_cast<double>(CurrentCar.position().z) + static_cast<double>(CarStartPos);
}

void PlateSpawn::onFrame() {
    if (!CurrentCar) {
        if (!reportedNoCar_) logLine("PlateSpawn: no current car to measure the distance of");
        reportedNoCar_ = true;
        return;
    }
    const double d = distance();
    if (!std::isfinite(d)) return;
    CarDistance.setText("Total Distance: " + std::to_string(std::llround(d)) + " KM");
    TotalDistanceTravelled = wholeDistance(d);
}

}  // namespace rh
