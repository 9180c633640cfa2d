#pragma once
// Asking the kernel how a thread is scheduled, with the length of its turns, through
// sched_setattr, which the C library does not wrap. Linux only.
#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace rh {

/// Runs the calling thread under `policy` at `nice`, asking for turns of `turnNs` (0: the
/// scheduler's own; kernels before 6.12 ignore the request). False when the kernel refuses.
inline bool setThisThreadsScheduling(std::uint32_t policy, std::int32_t nice, std::uint64_t turnNs) {
    // The kernel's argument (linux/sched/types.h).
    struct SchedAttr {
        std::uint32_t size;
        std::uint32_t policy;
        std::uint64_t flags;
        std::int32_t nice;
        std::uint32_t priority;
        std::uint64_t runtime;
        std::uint64_t deadline;
        std::uint64_t period;
    };
    SchedAttr attr{};
    attr.size = sizeof attr;
    attr.policy = policy;
    attr.nice = nice;
    attr.runtime = turnNs;
    return syscall(SYS_sched_setattr, static_cast<pid_t>(syscall(SYS_gettid)), &attr, 0u) == 0;
}

}  // namespace rh
#endif
