#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/KeyMap.h"
#include "engine/store/StoreLog.h"
#include "platform/StoredSettings.h"

namespace rh {

class BatchWriter;
class Checkpointer;

struct SqliteStoreOptions {
    std::filesystem::path file;                 // e.g. <data dir>/progress.db
    std::function<void(std::string_view)> log;  // one plain text line per call; may be empty;
                                                // also called from the store's own threads
    // Fault injection for tests only: consulted on the writer thread before each commit;
    // returning true makes that commit fail the way a disk error would.
    std::function<bool()> injectCommitFailure;
    // Only read the file and never write it (another copy of the game is saving to it).
    bool readOnly = false;
    // A key set to 1 in a file rebuilt from a damaged one's readable rows, so the game knows
    // those rows are a player's progress and not a first start.
    std::string playedMarker;
};

/// Counters for benchmarks and diagnostics.
struct SqliteStoreStats {
    std::uint64_t commits = 0;      // transactions written
    std::uint64_t checkpoints = 0;  // WAL checkpoints completed
};

/// Saved progress in one SQLite file. Reads and writes are served from memory; a writer
/// thread commits changes in batches and a checkpoint thread folds the WAL back in.
/// Call getInt/setInt/flush from one thread at a time (the game's main thread).
class SqliteStore final : public StoredSettings {
public:
    /// Opens (or creates) the store and loads it. Never fails: a damaged file is moved aside
    /// and its readable rows carried over; a file that cannot be opened or written is left
    /// alone, and the game plays on what could be read from it with nothing saved this run.
    [[nodiscard]] static std::unique_ptr<SqliteStore> open(SqliteStoreOptions options);
    /// Saves what is queued and stops the background threads.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    /// The value under key, or 0 when it was never written. No allocation.
    [[nodiscard]] std::int32_t getInt(std::string_view key) const override;
    /// Replaces the value in memory and notes it for the writer; never waits on the disk.
    /// Notes older than a few milliseconds are handed over here, the rest at endFrame.
    void setInt(std::string_view key, std::int32_t value) override;
    /// Hands the writes noted since the last hand-over to the writer thread.
    void endFrame() override;
    /// Returns once every earlier write is committed, or once a commit attempt for them
    /// failed (they stay in memory and keep being retried; the failure is logged).
    void flush() override;
    /// Commit and checkpoint counts so far.
    [[nodiscard]] SqliteStoreStats stats() const;
    /// False when this run writes nothing to the file (read-only, or progress in memory only).
    [[nodiscard]] bool saving() const { return writer_ != nullptr; }

private:
    explicit SqliteStore(SqliteStoreOptions options);

    StoreLog log_;
    KeyMap values_;  // game thread only; the writer reads the keys, which never change
    std::vector<std::pair<const std::string*, std::int32_t>> unsent_;  // not yet handed over
    std::chrono::steady_clock::time_point unsentSince_;
    std::unique_ptr<Checkpointer> checkpointer_;
    std::unique_ptr<BatchWriter> writer_;
};

}  // namespace rh
