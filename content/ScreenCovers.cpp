#include "content/ScreenCovers.h"

namespace rh::ScreenCovers {

using namespace UiBuild;

ObjectRef loadingPanel(ObjectRef parent, const LoadingPanelDef& def) {
    // Modal with no dim of its own: above any open panel, and nothing reacts while loading.
    ObjectRef loading = panel(parent, "Loading Panel", fill(), kCover);
    loading.add<UiModal>().dim = Color{0, 0, 0, 0};
    text(loading, "Loading Text", def.line, centred(def.size), def.style);
    loading.hide();
    return loading;
}

FadeCover fadeCover(ObjectRef parent, Color color) {
    ObjectRef cover = panel(parent, "Background Fade", fill(), Panel{color, 0});
    return {cover, ImageRef(cover.get<UiImage>())};
}

}  // namespace rh::ScreenCovers
