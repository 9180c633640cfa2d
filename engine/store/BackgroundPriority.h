#pragma once

namespace rh {

/// How far below the game thread a background thread runs.
enum class BackgroundPriority {
    /// Batch scheduling at nice 10 in short turns: never takes the core from the game thread the
    /// moment it wakes, yet still gets its share soon on a core kept busy by other programs.
    kLow,
    /// Idle scheduling: besides, the game thread takes the core back the moment it wakes; on
    /// a core kept busy by other programs the thread may wait for a long time.
    kIdle,
};

/// Lowers the calling thread's priority, so the store's writer and checkpoint threads give
/// way to the game thread on a busy core instead of stalling a frame.
/// Answers false when the system refused; the thread then carries on as it was.
bool lowerThisThreadsPriority(BackgroundPriority priority);

/// Names the calling thread (at most 15 characters), so debuggers, `top -H` and the tests
/// can tell the store's threads from the rest.
void nameThisThread(const char* name);

}  // namespace rh
