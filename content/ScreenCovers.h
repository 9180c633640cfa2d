#pragma once
#include <string>

#include "platform/UiBuild.h"

// The full-screen covers every scene with a loading step shares: the loading panel shown
// while the next scene is asked for, and the cover that fades away as a scene opens.
namespace rh::ScreenCovers {

struct LoadingPanelDef {
    std::string line = "LOADING";
    Vec2 size{800, 120};
    UiStyle::Text style = UiStyle::boldText(72);
};

/// The loading panel under parent (a root when absent), hidden until a load is asked for.
ObjectRef loadingPanel(ObjectRef parent, const LoadingPanelDef& def = {});

/// A cover of colour over the whole screen; its owner's fade-in lowers the image's opacity.
struct FadeCover {
    ObjectRef object;
    ImageRef image;
};
FadeCover fadeCover(ObjectRef parent, Color color);

/// Hands the cover to a scene controller that fades it (the menu's and the driving scenes'):
/// its opacity falls by fadeTimer hundredths a frame.
template <class Controller>
void fadeIn(Controller& controller, const FadeCover& cover, float fadeTimer) {
    controller.HaveBackgroundFade = true;
    controller.BackgroundFadeObj = cover.object;
    controller.BackgroundFade = cover.image;
    controller.FadeTimer = fadeTimer;
}

}  // namespace rh::ScreenCovers
