#include "city/TrafficSize.h"

#include "city/CrowdSize.h"

namespace rh {

void TrafficSize::onStart() { follow(); }

void TrafficSize::onFrame() { follow(); }

void TrafficSize::follow() {
    if (!build) return;
    const auto wanted = static_cast<std::size_t>(CrowdSize::cars());
    while (cars_.size() < wanted) cars_.push_back(build(static_cast<int>(cars_.size())));
    while (cars_.size() > wanted) {
        for (ObjectRef o : cars_.back()) o.destroy();
        cars_.pop_back();
    }
}

}  // namespace rh
