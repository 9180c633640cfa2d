#include "city/AIRandomCustomize.h"

#include "platform/Log.h"
#include "platform/Random.h"

namespace rh {
namespace {

/// Shows one variant, picked at random, and hides the rest.
void showOneOf(const std::vector<ObjectRef>& variants) {
    const int chosen = Random::range(0, static_cast<int>(variants.size()));
    for (std::size_t i = 0; i < variants.size(); ++i) {
        if (static_cast<int>(i) == chosen)
            variants[i].show();
        else
            variants[i].hide();
    }
}

/// One colour of the first five for every part; a short colour list is a scene mistake.
void paint(const std::vector<RendererRef>& parts, const std::vector<MaterialRef>& colours,
           const char* what) {
    constexpr int kColours = 5;
    const int chosen = Random::range(0, kColours);
    if (colours.size() < kColours) {
        logLine(std::string("AIRandomCustomize: ") + what + " needs five colours, has " +
                std::to_string(colours.size()));
        return;
    }
    for (const RendererRef& part : parts) {
        if (Renderer* r = part.get()) {
            r->enabled = true;
            r->sharedMaterial = colours[static_cast<std::size_t>(chosen)];
        }
    }
}

}  // namespace

void AIRandomCustomize::onStart() {
    showOneOf(ShirtType);
    showOneOf(HeadWear);
    showOneOf(PantType);
    paint(PantObj, PantColor, "PantColor");
    paint(ShirtObj, ShirtColor, "ShirtColor");
}

}  // namespace rh
