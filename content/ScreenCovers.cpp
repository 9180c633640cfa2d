#include "content/ScreenCovers.h"

namespace rh::ScreenCovers {

using namespace UiBuild;

ObjectRef loadingPanel(ObjectRef parent, const LoadingPanelDef& def) {
    ObjectRef loading = panel(parent, "Loading Panel", fill(), kCover);
    text(loading, "Loading Text", def.line, centred(def.size), def.style);
    loading.hide();
    return loading;
}

FadeCover fadeCover(ObjectRef parent, Color color) {
    ObjectRef cover = panel(parent, "Background Fade", fill(), Panel{color, 0});
    return {cover, ImageRef(cover.get<UiImage>())};
}

}  // namespace rh::ScreenCovers
