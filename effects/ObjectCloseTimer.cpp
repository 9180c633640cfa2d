#include "effects/ObjectCloseTimer.h"

#include "platform/Scenes.h"

namespace rh {
namespace {

// The lobby's root object, kept alive across scene loads by online play.
constexpr std::string_view kOnlineRootName = "Tamso_QuantaScripts";
constexpr int kSegments = 5;
// The scene the timed change goes to: the menu.
constexpr int kNextScene = 1;

}  // namespace

void ObjectCloseTimer::onStart() {
    if (ObjectRef online = findObject(kOnlineRootName)) online.destroy();
    start(ObjectClose());
    if (useLoadingBar) start(LoadingBarChange());
}

void ObjectCloseTimer::onFrame() {
    if (UseUpdateFuncToCloseObject) start(ObjectClose());
}

Routine ObjectCloseTimer::ObjectClose() {
    co_await seconds(CloseTime);
    if (!CloseTheObject) co_return;
    for (ObjectRef o : TurnObjectsONafterClose) o.show();
    Panel.hide();
    if (ChangeToScene) start(ChangeScene());
}

Routine ObjectCloseTimer::ChangeScene() {
    co_await seconds(1);
    Scenes::load(kNextScene);
}

Routine ObjectCloseTimer::LoadingBarChange() {
    for (int segment = 0; segment < kSegments; ++segment) {
        co_await seconds(1);
        // A bar with fewer segments than five simply has nothing more to show.
        if (static_cast<std::size_t>(segment) < LoadingBar.size()) LoadingBar[static_cast<std::size_t>(segment)].show();
    }
}

}  // namespace rh
