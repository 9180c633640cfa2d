#pragma once

namespace rh {

/// Puts the calling thread at the lowest priority (nice 19), so the store's writer and
/// checkpoint threads give way to the game thread on a busy core instead of stalling a frame.
/// Answers false when the system refused; the thread then carries on as it was.
bool lowerThisThreadsPriority();

}  // namespace rh
