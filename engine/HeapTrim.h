#pragma once

namespace rh {

/// Hands memory the allocator holds but no longer uses back to the system. A scene change frees
/// a whole scene at once; without this the process keeps its peak size for the rest of the run.
void returnFreedMemory();

}  // namespace rh
