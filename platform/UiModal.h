#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Time.h"
#include "platform/UiStyle.h"

namespace rh {

/// Makes its object's part of the canvas a modal panel while it is shown: drawn above every
/// other element, over a dim that covers the whole window, and the only part of the canvas a
/// press can reach. Of several shown at once, the one opened last is on top.
class UiModal : public Component {
public:
    Color dim = UiStyle::kScrim.color;  ///< the window-wide colour under the panel

    /// The frame it last opened in: later ones lie above earlier ones.
    [[nodiscard]] std::uint64_t openedAt() const { return openedAt_; }
    void onShown() override { openedAt_ = Time::frameCount(); }

private:
    std::uint64_t openedAt_ = 0;
};

}  // namespace rh
