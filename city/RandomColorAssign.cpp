#include "city/RandomColorAssign.h"

#include "platform/Log.h"
#include "platform/Random.h"

namespace rh {

void RandomColorAssign::onStart() {
    constexpr int kColours = 6;
    rend = RendererRef(object().get<Renderer>());
    const int chosen = Random::range(0, kColours);
    Renderer* r = rend.get();
    if (!r) return;
    r->enabled = true;
    if (material.size() < kColours) {
        logLine("RandomColorAssign: needs six materials, has " + std::to_string(material.size()));
        return;
    }
    r->sharedMaterial = material[static_cast<std::size_t>(chosen)];
}

}  // namespace rh
