/*
 * Hands the registry pointers to two process-wide menu values, each under its console name.
 */
#include "progress/ProgressTypes.h"

#include "progress/CityManagerShared.h"

namespace rh {

void declareProgressTypes(TypeRegistry& r) {
    r.shared("CityManager.CarSelect", &CityManagerShared::CarSelect);
    r.shared("CityManager.ShadowSelect", &CityManagerShared::ShadowSelect);
}

}  // namespace rh
