/*
 * Runs the timed close as routines: onStart launches the close wait and, if asked, the loading bar
 * beside it, and the close step may launch the scene change as a third.
 */
#include "effects/ObjectCloseTimer.h"

#include "platform/Scenes.h"
#include "progress/OnlineRoot.h"

namespace rh {
namespace {

constexpr int kSegments = 5;

}  // namespace

void ObjectCloseTimer::onStart() {
    OnlineRoot::remove();
    start(ObjectClose());
    if (useLoadingBar) start(LoadingBarChange());
}

void ObjectCloseTimer::onFrame() {
    if (UseUpdateFuncToCloseObject) start(ObjectClose());
}

Routine ObjectCloseTimer::ObjectClose() {
    // The flags below are read after this wait, so changes made during it still count.
    co_await seconds(CloseTime);
    if (!CloseTheObject) co_return;
    for (ObjectRef o : TurnObjectsONafterClose) o.show();
    Panel.hide();
    if (ChangeToScene) start(ChangeScene());
}

Routine ObjectCloseTimer::ChangeScene() {
    co_await seconds(1);
    Scenes::load(Scenes::kMenuScene);
}

Routine ObjectCloseTimer::LoadingBarChange() {
    for (int segment = 0; segment < kSegments; ++segment) {
        // Segment 0 shows after one second, segment 4 after five.
        co_await seconds(1);
        // A bar with fewer segments than five simply has nothing more to show.
        if (static_cast<std::size_t>(segment) < LoadingBar.size()) LoadingBar[static_cast<std::size_t>(segment)].show();
    }
}

}  // namespace rh
