#pragma once
#include <functional>

#include "engine/store/KeyMap.h"
#include "engine/store/SqliteConnection.h"

namespace rh {

/// Switches the file to WAL and creates the progress table when it is missing.
[[nodiscard]] DbStatus createProgressSchema(SqliteConnection& db);
/// Checks the progress table is the one this store writes (key as its primary key, then
/// value); another shape comes back as SQLITE_CORRUPT.
[[nodiscard]] DbStatus checkProgressShape(SqliteConnection& db);
/// Runs PRAGMA quick_check; anything but "ok" comes back as SQLITE_CORRUPT.
[[nodiscard]] DbStatus checkProgressFile(SqliteConnection& db);
/// Reads every stored key into out.
[[nodiscard]] DbStatus loadProgress(SqliteConnection& db, KeyMap& out);
/// Begins the WAL afresh when a checkpoint took in all of it (or it is new), with a change that
/// changes nothing, so that the sync a fresh log's header needs is paid here and no save waits
/// for it. Inside the caller's write transaction, which it commits; on failure the transaction
/// is left as it is.
[[nodiscard]] DbStatus beginTheLogInTransaction(SqliteConnection& db);
/// The same in a transaction of its own; on failure nothing is written.
[[nodiscard]] DbStatus beginTheLog(SqliteConnection& db);

/// Writes batches of changed keys, one IMMEDIATE transaction per batch, keeping its
/// statements compiled between batches.
class ProgressWriter {
public:
    /// Upserts every entry of batch in one transaction; on failure nothing is written.
    /// failCommit is a fault-injection hook: when it returns true the commit fails as a
    /// disk error would.
    [[nodiscard]] DbStatus write(SqliteConnection& db, const KeyMap& batch,
                                 const std::function<bool()>& failCommit);
    /// Drops the compiled statements; call before the connection closes.
    void reset();

private:
    [[nodiscard]] DbStatus prepareAll(SqliteConnection& db);
    [[nodiscard]] DbStatus writeRows(SqliteConnection& db, const KeyMap& batch,
                                     const std::function<bool()>& failCommit);

    Statement begin_;
    Statement upsert_;
    Statement commit_;
    Statement rollback_;
};

}  // namespace rh
