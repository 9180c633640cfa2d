#pragma once

namespace rh::Audio {

/// Pauses or resumes every sound at once (the pause and slow-motion buttons).
void setPaused(bool paused);
[[nodiscard]] bool paused();

}  // namespace rh::Audio
