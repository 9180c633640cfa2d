#pragma once

namespace rh {

/// Puts the calling thread at the lowest priority (nice 19), so the store's writer and
/// checkpoint threads give way to the game thread on a busy core instead of stalling a frame.
/// Answers false when the system refused; the thread then carries on as it was.
bool lowerThisThreadsPriority();

/// Names the calling thread (at most 15 characters), so debuggers, `top -H` and the tests
/// can tell the store's threads from the rest.
void nameThisThread(const char* name);

}  // namespace rh
