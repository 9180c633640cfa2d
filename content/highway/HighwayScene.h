#pragma once

namespace rh {

/// The endless highway: the road laid plate by plate ahead of the chosen car with traffic both
/// ways, until the car hits a traffic car or bike; the run's records are saved at the crash.
void buildHighwayScene();

}  // namespace rh
