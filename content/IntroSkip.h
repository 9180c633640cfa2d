#pragma once
#include "effects/ObjectCloseTimer.h"
#include "platform/ComponentRef.h"
#include "platform/Component.h"

namespace rh {

/// Lets the player cut the opening screens short with a tap, a click or a key (Enter, Space,
/// Esc, a gamepad's A or Start): the timer's close step runs at once, then its scene change,
/// and the timer stops. One skip of the title screen also passes the garage's opening screen.
class IntroSkip : public Component {
public:
    ComponentRef<ObjectCloseTimer> Timer;
    bool PassIfSkippedBefore = false;    ///< skip at once when an earlier screen was skipped
    static inline bool Skipped = false;  ///< the player skipped an opening screen in this run

    /// A screen-wide button under parent (a root when absent), built after what it lies over,
    /// that skips timer's screen.
    static IntroSkip& over(ObjectRef parent, ObjectCloseTimer& timer, bool passIfSkippedBefore = false);

    /// Bound to the screen-wide button over the opening screen.
    void Skip();

    void onStart() override;
    void onFrame() override;

private:
    bool keyHeld_ = false;
    bool done_ = false;
};

}  // namespace rh
