#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace rh {

class RoutineScheduler;

/// Names one routine in the scheduler; stale once that routine has ended.
struct RoutineTicket {
    std::uint32_t slot = 0;
    std::uint32_t serial = 0;
};

/// A delayed routine: a coroutine that waits with `co_await seconds(s)` (scaled game time,
/// so a time scale of 0 holds it) or `co_await nextFrame()`. Hand it to Component::start.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // An exception in a routine is a programmer error; nothing may cross the frame loop.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Gives up ownership of the coroutine frame (to the scheduler).
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

/// Awaiter: resume after this many seconds of scaled game time.
struct SecondsAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Awaiter: resume in the next frame step.
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Wait s seconds of scaled game time.
inline SecondsAwaiter seconds(double s) { return {s}; }
/// Wait for the next frame step.
inline NextFrameAwaiter nextFrame() { return {}; }

}  // namespace rh
