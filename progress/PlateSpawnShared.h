#pragma once
#include "platform/Object.h"

namespace rh {

/// The car the player drives in the current driving scene ("PlateSpawn.CurrentCar"), kept for
/// the whole process: the driving scene controller sets it, the highway's distance reads it.
struct PlateSpawnShared {
    static inline ObjectRef CurrentCar;
};

}  // namespace rh
