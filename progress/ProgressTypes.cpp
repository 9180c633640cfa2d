#include "progress/ProgressTypes.h"

#include "progress/CityManagerShared.h"
#include "progress/TPScontrolShared.h"

namespace rh {

void declareProgressTypes(TypeRegistry& r) {
    r.shared("CityManager.CarSelect", &CityManagerShared::CarSelect);
    r.shared("CityManager.ShadowSelect", &CityManagerShared::ShadowSelect);
    r.shared("TPScontrol.Coins", &TPScontrolShared::Coins);
}

}  // namespace rh
