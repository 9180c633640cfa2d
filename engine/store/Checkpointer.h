#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/store/SqliteConnection.h"
#include "engine/store/StoreLog.h"

namespace rh {

/// Folds the WAL back into the store file with PASSIVE checkpoints on a thread and
/// connection of its own, so neither the game thread nor the writer ever waits for one.
class Checkpointer {
public:
    Checkpointer(std::filesystem::path file, StoreLog& log);
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;
    ~Checkpointer();

    /// Called on the checkpoint thread after a checkpoint took in the whole WAL, which the next
    /// write then begins afresh. Set before start(); it must not wait for anything.
    void whenAllTakenIn(std::function<void()> call) { allTakenIn_ = std::move(call); }
    /// Starts the thread; logs when it cannot be started.
    void start();
    /// Asks for a checkpoint soon; requests made while one is pending are merged. One asked for
    /// too soon after the last waits for the next request rather than for a timer: the writer
    /// asks right after its commits, while the game thread waits for its next frame, and a
    /// checkpoint started then stays out of the frames.
    void request();
    /// Whether a request is waiting for its checkpoint.
    [[nodiscard]] bool pending();
    /// Stops the thread; its connection closes there, which checkpoints once more when
    /// it is the last one on the file.
    void stop();
    /// Checkpoints completed so far.
    [[nodiscard]] std::uint64_t completed() const { return completed_.load(std::memory_order_relaxed); }

private:
    void run();
    void checkpointOnce();
    void reportFailure(const DbStatus& status);

    const std::filesystem::path file_;
    StoreLog& log_;
    std::function<void()> allTakenIn_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool requested_ = false;
    std::uint64_t asks_ = 0;  // requests so far, merged or not
    bool stopping_ = false;
    std::atomic<std::uint64_t> completed_{0};
    SqliteConnection db_;  // checkpoint thread only
    bool failing_ = false; // checkpoint thread only
    std::thread thread_;
};

}  // namespace rh
