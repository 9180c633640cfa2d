#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Template.h"
#include "platform/UiText.h"
#include "progress/PlateSpawnShared.h"

namespace rh {

/// The endless highway's start and its distance: lays the first plate (or two) and shows and
/// publishes how far along the road the player's car is.
class PlateSpawn : public Component {
public:
    TemplateRef PlateOBJ;
    float PlateDistance = 0;  ///< z offset of the second starting plate
    bool Use2Plates = false;
    bool Use2Lane = false;  ///< traffic keeps to two lanes instead of three
    TextRef CarDistance;
    /// Added to the car's z to give the distance; the highway's origin shift adds what it moved
    /// the world by, so the distance counts on across a shift.
    float CarStartPos = 0;

    static inline bool Use2LaneStatic = false;
    /// The player's car, published by the driving scene's manager.
    static inline ObjectRef& CurrentCar = PlateSpawnShared::CurrentCar;
    static inline std::int32_t TotalDistanceTravelled = 0;

    void onStart() override;
    void onFrame() override;

    /// The distance now, to the millimetre however long the run: the car's z plus CarStartPos.
    [[nodiscard]] double distance() const;

private:
    bool reportedNoCar_ = false;
};

}  // namespace rh
