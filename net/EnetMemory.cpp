#include "net/EnetMemory.h"

#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define RH_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RH_POOL_ASAN 1
#endif
#endif
#ifdef RH_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace rh::net::enet_memory {
namespace {

constexpr std::size_t kClasses = kLargestPooled / kGrain;
// Address space only: a page becomes resident when a block in it is first handed out.
constexpr std::size_t kRegionBytes = std::size_t{512} << 20;
constexpr std::uint32_t kSlabs = static_cast<std::uint32_t>(kRegionBytes / kSlabBytes);

struct FreeBlock {
    FreeBlock* next;
};

std::size_t classOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kGrain;
}
std::size_t blockBytes(std::size_t sizeClass) {
    return (sizeClass + 1) * kGrain;
}

// A block waiting in a slab stays addressable only where its link lives, so the sanitizer still
// catches a use after free of ENet's memory.
void poison(void* block, std::size_t bytes) {
#ifdef RH_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(static_cast<std::byte*>(block) + sizeof(FreeBlock), bytes - sizeof(FreeBlock));
#else
    (void)block;
    (void)bytes;
#endif
}
void unpoison(void* block, std::size_t bytes) {
#ifdef RH_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#else
    (void)block;
    (void)bytes;
#endif
}

/// Short sections only (a few pointer moves), so waiting spins before it yields.
class SpinLock {
public:
    void lock() {
        for (int spins = 0; locked_.exchange(true, std::memory_order_acquire); ++spins)
            if (spins > 64) std::this_thread::yield();
    }
    void unlock() { locked_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> locked_{false};
};

/// What is known of one slab, kept apart from the slab so an empty one can go back whole.
/// Slab numbers below are index + 1, 0 meaning none.
struct Slab {
    FreeBlock* free;
    std::uint32_t prev, next;  // the class's slabs with free blocks, or the empty slabs
    std::uint16_t live;        // blocks handed out
    std::uint16_t carved;      // blocks ever cut from the slab since it was last empty
    std::uint8_t sizeClass;    // class + 1, 0 while the slab belongs to no class
    bool listed;
};

struct ClassPool {
    SpinLock lock;
    std::uint32_t current = 0;  // where new blocks come from
    std::uint32_t partial = 0;  // other slabs with free blocks
    std::uint32_t reserve = 0;  // an empty slab kept for the next wave
};

struct Region {
    std::byte* base = nullptr;
    Slab* slabs = nullptr;
    std::array<ClassPool, kClasses> classes;
    std::mutex slabLock;  // the empty slabs and the carving
    std::uint32_t empty = 0;
    std::uint32_t carved = 0;
    std::atomic<std::size_t> carvedCount{0}, heldCount{0}, returnedCount{0};
    std::atomic<bool> on{false};

    Region() {
        constexpr int kProt = PROT_READ | PROT_WRITE;
        constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
        void* b = ::mmap(nullptr, kRegionBytes, kProt, kFlags, -1, 0);
        void* s = ::mmap(nullptr, sizeof(Slab) * kSlabs, kProt, kFlags, -1, 0);
        if (b == MAP_FAILED || s == MAP_FAILED) return;
        base = static_cast<std::byte*>(b);
        slabs = std::launder(static_cast<Slab*>(s));  // zero pages: every slab empty, of no class
    }
    bool holds(const void* p) const {
        const auto* b = static_cast<const std::byte*>(p);
        return base && b >= base && b < base + kRegionBytes;
    }
    std::uint32_t slabOf(const void* p) const {
        return static_cast<std::uint32_t>(static_cast<std::size_t>(static_cast<const std::byte*>(p) - base) /
                                          kSlabBytes) +
               1;
    }
    Slab& slab(std::uint32_t n) { return slabs[n - 1]; }
    std::byte* start(std::uint32_t n) const { return base + std::size_t{n - 1} * kSlabBytes; }

    void link(ClassPool& pool, std::uint32_t n) {
        Slab& s = slab(n);
        s.listed = true;
        s.prev = 0;
        s.next = pool.partial;
        if (pool.partial) slab(pool.partial).prev = n;
        pool.partial = n;
    }
    void unlink(ClassPool& pool, std::uint32_t n) {
        Slab& s = slab(n);
        if (!s.listed) return;
        if (s.prev) slab(s.prev).next = s.next;
        if (s.next) slab(s.next).prev = s.prev;
        if (pool.partial == n) pool.partial = s.next;
        s.listed = false;
        s.prev = s.next = 0;
    }

    /// An empty slab for class c, or 0 when the range is used up.
    std::uint32_t takeSlab(std::size_t c) {
        std::uint32_t n = 0;
        {
            std::lock_guard lock(slabLock);
            if (empty) {
                n = empty;
                empty = slab(n).next;
            } else if (carved < kSlabs) {
                n = ++carved;
                carvedCount.fetch_add(kSlabBytes, std::memory_order_relaxed);
            } else {
                return 0;
            }
        }
        Slab& s = slab(n);
        s = Slab{nullptr, 0, 0, 0, 0, static_cast<std::uint8_t>(c + 1), false};
        heldCount.fetch_add(kSlabBytes, std::memory_order_relaxed);
        return n;
    }

    /// A slab whose last block came back: kept for the class's next wave when it keeps none,
    /// else its pages go back to the system and it waits for any class.
    void retire(ClassPool& pool, std::uint32_t n) {
        Slab& s = slab(n);
        s.free = nullptr;
        s.live = s.carved = 0;
        if (!pool.reserve) {
            pool.reserve = n;
            return;
        }
        unpoison(start(n), kSlabBytes);
        ::madvise(start(n), kSlabBytes, MADV_DONTNEED);
        s.sizeClass = 0;
        heldCount.fetch_sub(kSlabBytes, std::memory_order_relaxed);
        returnedCount.fetch_add(1, std::memory_order_relaxed);
        std::lock_guard lock(slabLock);
        s.next = empty;
        empty = n;
    }
};

// Never destroyed: ENet may give blocks back while the program's statics go.
Region& region() {
    static Region* r = new Region;
    return *r;
}

}  // namespace

void usePools() {
    region().on.store(true, std::memory_order_relaxed);
}

void* allocate(std::size_t size) {
    Region& r = region();
    if (size > kLargestPooled || !r.base || !r.on.load(std::memory_order_relaxed))
        return std::malloc(size == 0 ? 1 : size);
    const std::size_t c = classOf(size);
    const std::size_t bytes = blockBytes(c);
    ClassPool& pool = r.classes[c];
    std::lock_guard lock(pool.lock);
    for (;;) {
        if (pool.current) {
            Slab& s = r.slab(pool.current);
            if (FreeBlock* b = s.free) {
                unpoison(b, bytes);
                s.free = b->next;
                ++s.live;
                return b;
            }
            if ((std::size_t{s.carved} + 1) * bytes <= kSlabBytes) {
                std::byte* b = r.start(pool.current) + std::size_t{s.carved} * bytes;
                unpoison(b, bytes);
                ++s.carved;
                ++s.live;
                return b;
            }
            // Every block is out: the slab is listed again when one comes back.
            pool.current = 0;
        }
        if (pool.partial) {
            const std::uint32_t n = pool.partial;
            r.unlink(pool, n);
            pool.current = n;
        } else if (pool.reserve) {
            pool.current = std::exchange(pool.reserve, 0);
        } else if (const std::uint32_t n = r.takeSlab(c)) {
            pool.current = n;
        } else {
            return std::malloc(size);
        }
    }
}

void release(void* block) {
    if (!block) return;
    Region& r = region();
    if (!r.holds(block)) return std::free(block);
    const std::uint32_t n = r.slabOf(block);
    Slab& s = r.slab(n);
    // The block is out, so its slab cannot change class under it.
    const std::size_t c = s.sizeClass - 1u;
    ClassPool& pool = r.classes[c];
    std::lock_guard lock(pool.lock);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = s.free;
    s.free = b;
    poison(b, blockBytes(c));
    --s.live;
    if (n == pool.current) return;
    if (s.live == 0) {
        r.unlink(pool, n);
        r.retire(pool, n);
    } else if (!s.listed) {
        r.link(pool, n);
    }
}

Figures figures() {
    const Region& r = region();
    return {r.carvedCount.load(std::memory_order_relaxed), r.heldCount.load(std::memory_order_relaxed),
            r.returnedCount.load(std::memory_order_relaxed)};
}

bool pooled(const void* block) {
    return region().holds(block);
}

}  // namespace rh::net::enet_memory
