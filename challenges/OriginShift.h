#pragma once
#include "challenges/PlateSpawn.h"
#include "platform/ComponentRef.h"

namespace rh {

/// Keeps the endless highway near the world's origin. Once the player's car is ShiftAfter
/// metres along z, everything in the scene moves back by whole Steps, so the car, its
/// suspension and the traffic run on positions as fine as in the first kilometre; the
/// distance's CarStartPos takes up the same whole metres, so the distance counts on exactly.
class OriginShift : public Component {
public:
    ComponentRef<PlateSpawn> Distance;
    float ShiftAfter = 1500;  ///< metres along z
    float Step = 150;         ///< the world moves back by whole multiples of this (a plate's length)

    void onFrame() override;

    /// Metres the world has moved back so far.
    [[nodiscard]] double shifted() const { return shifted_; }

private:
    double shifted_ = 0;
    bool reportedNoDistance_ = false;
};

}  // namespace rh
