#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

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

    /// Starts the thread; logs when it cannot be started.
    void start();
    /// Asks for a checkpoint soon; requests made while one is pending are merged.
    void request();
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
    std::mutex mutex_;
    std::condition_variable cv_;
    bool requested_ = false;
    bool stopping_ = false;
    std::atomic<std::uint64_t> completed_{0};
    SqliteConnection db_;  // checkpoint thread only
    bool failing_ = false; // checkpoint thread only
    std::thread thread_;
};

}  // namespace rh
