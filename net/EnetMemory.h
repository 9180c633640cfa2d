#pragma once
#include <cstddef>

// ENet's own memory. ENet asks for many small blocks of a few sizes (queued commands,
// acknowledgements, packets and their bytes, a peer's channels), most of them for a moment.
// Given to the heap, a wave of thousands of joins scatters them between the long-lived tables
// of the room server, and the holes they leave keep whole pages resident afterwards. With the
// pools on they come from slabs of one block size each in an address range of their own: new
// blocks are taken from one slab at a time, so the others empty out once a wave has passed,
// and an empty slab goes back to the system.
namespace rh::net::enet_memory {

/// The largest block the pools hold; larger ones (a peer table, a long room list) go to malloc.
inline constexpr std::size_t kLargestPooled = 512;
/// Blocks are multiples of this, aligned to it (as malloc's are).
inline constexpr std::size_t kGrain = 16;
inline constexpr std::size_t kSlabBytes = 16 * 1024;

/// From now on allocate takes small blocks from the pools (a room server turns them on; before,
/// and in programs that never do, everything is malloc's).
void usePools();

/// A block of at least size bytes, aligned for any type; null when the system has no memory.
[[nodiscard]] void* allocate(std::size_t size);
/// Gives back a block from allocate (any thread may give back another's); null does nothing.
void release(void* block);

/// The pools' standing.
struct Figures {
    std::size_t carvedBytes = 0;  ///< address space ever carved into slabs
    std::size_t heldBytes = 0;    ///< slabs holding blocks, or kept for the next ones
    std::size_t returnedSlabs = 0;  ///< empty slabs given back to the system so far
};
[[nodiscard]] Figures figures();
/// True when block lies in the pools (not handed to malloc).
[[nodiscard]] bool pooled(const void* block);

}  // namespace rh::net::enet_memory
