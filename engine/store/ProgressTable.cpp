/*
 * Sets up, checks, loads and writes the table of saved keys in an SQLite file. The free functions
 * each take an open connection and return the first failure as a DbStatus. ProgressWriter compiles
 * its four statements on the first write and reuses them, so they belong to that connection until
 * reset. Each batch runs as begin, one upsert per key, then commit, with a rollback if a failure
 * leaves the transaction open.
 */
#include "engine/store/ProgressTable.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace rh {

namespace {

// Resets before looking at the result, so the statement can run again even after a failure. A
// returned row also counts as a failure, so this suits only statements that yield none.
DbStatus stepDone(SqliteConnection& db, const Statement& stmt, const char* what) {
    const int rc = sqlite3_step(stmt.get());
    sqlite3_reset(stmt.get());
    if (rc != SQLITE_DONE) return db.failure(rc, what);
    return {};
}

// For example, 3000000000 loads as 2147483647.
std::int32_t clampToInt32(sqlite3_int64 value) {
    // Only this store writes the table, but a value from elsewhere must not wrap.
    return static_cast<std::int32_t>(std::clamp<sqlite3_int64>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

DbStatus createProgressSchema(SqliteConnection& db) {
    std::string mode;
    // Asking first spares an already-WAL file the lock that switching modes takes.
    if (DbStatus status = db.queryText("PRAGMA journal_mode", mode); !status.ok()) return status;
    if (mode != "wal") {
        if (DbStatus status = db.queryText("PRAGMA journal_mode=WAL", mode); !status.ok()) return status;
    }
    // SQLite can decline the switch without an error and answer with the mode still in force, so
    // the answer itself is tested.
    if (mode != "wal") {
        DbStatus status;
        status.code = SQLITE_CANTOPEN;
        status.message = "PRAGMA journal_mode=WAL: file stayed in " + mode + " mode";
        return status;
    }
    // An existing table is kept whatever its columns; success here says nothing about its shape.
    return db.exec(
        "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL) "
        "WITHOUT ROWID");
}

DbStatus checkProgressShape(SqliteConnection& db) {
    std::string columns;
    // Builds name:pk pairs in column order, where pk is the column's place in the primary key, or
    // 0 outside it. Declared types are not compared. A missing table gives NULL, which queryText
    // turns into empty text, so it too is reported as another shape.
    if (DbStatus status = db.queryText("SELECT group_concat(name || ':' || pk, ',') FROM "
                                       "(SELECT name, pk FROM pragma_table_info('progress') ORDER BY cid)",
                                       columns);
        !status.ok()) {
        return status;
    }
    if (columns == "key:1,value:0") return {};
    DbStatus status;
    status.code = SQLITE_CORRUPT;
    status.message = "the progress table has another shape (columns " + columns + ")";
    return status;
}

DbStatus checkProgressFile(SqliteConnection& db) {
    std::string verdict;
    if (DbStatus status = db.queryText("PRAGMA quick_check", verdict); !status.ok()) return status;
    if (verdict == "ok") return {};
    DbStatus status;
    status.code = SQLITE_CORRUPT;
    constexpr std::size_t kMaxReport = 200;  // the first problems say enough
    status.message = "PRAGMA quick_check: " + verdict.substr(0, kMaxReport);
    return status;
}

// Rows go into out as they are read, so a failure midway leaves the earlier ones there.
DbStatus loadProgress(SqliteConnection& db, KeyMap& out) {
    Statement stmt;
    if (DbStatus status = db.prepare("SELECT key, value FROM progress", stmt); !status.ok()) {
        return status;
    }
    for (;;) {
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE) return {};
        if (rc != SQLITE_ROW) return db.failure(rc, "reading progress");
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        // Asked for after the text, because converting a column to text can change its byte count.
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), 0));
        std::string key = text != nullptr ? std::string(text, size) : std::string();
        out.insert_or_assign(std::move(key), clampToInt32(sqlite3_column_int64(stmt.get(), 1)));
    }
}

// A fresh WAL starts with a header that must reach the disk before any change written after
// it, and SQLite syncs it in the middle of the first commit. On a disk busy writing other
// programs' data that sync took up to 1.9 s, and every change behind it waited past the
// 50 ms in which it must be written. The user version, written as it is, makes that first
// commit without changing anything.
DbStatus beginTheLogInTransaction(SqliteConnection& db) {
    std::string text;
    if (DbStatus status = db.queryText("PRAGMA user_version", text); !status.ok()) return status;
    std::int32_t version = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    // The whole answer must be a number: "7" passes, while "7x" or empty text is refused and never
    // written back.
    if (error != std::errc{} || end != text.data() + text.size()) {
        DbStatus status;
        status.code = SQLITE_MISMATCH;
        status.message = "PRAGMA user_version answered " + text;
        return status;
    }
    const std::string sameAgain = "PRAGMA user_version=" + std::to_string(version);
    if (DbStatus status = db.exec(sameAgain.c_str()); !status.ok()) return status;
    return db.exec("COMMIT");
}

DbStatus beginTheLog(SqliteConnection& db) {
    if (DbStatus status = db.exec("BEGIN IMMEDIATE"); !status.ok()) return status;
    DbStatus status = beginTheLogInTransaction(db);
    // Autocommit is 0 only while a transaction is open; SQLite may already have rolled back by
    // itself. The rollback's own result is dropped so that the first failure is the one returned.
    if (!status.ok() && sqlite3_get_autocommit(db.handle()) == 0) (void)db.exec("ROLLBACK");
    return status;
}

DbStatus ProgressWriter::write(SqliteConnection& db, const KeyMap& batch,
                               const std::function<bool()>& failCommit) {
    if (DbStatus status = prepareAll(db); !status.ok()) return status;
    // Takes the write lock up front, so a busy file fails here before any row is written.
    if (DbStatus status = stepDone(db, begin_, "BEGIN IMMEDIATE"); !status.ok()) return status;
    DbStatus status = writeRows(db, batch, failCommit);
    if (!status.ok() && sqlite3_get_autocommit(db.handle()) == 0) {
        // Some failures leave the transaction open; nothing of this batch may stick.
        (void)stepDone(db, rollback_, "ROLLBACK");
    }
    return status;
}

// Stops at the first failed row without committing and leaves the rollback to write().
DbStatus ProgressWriter::writeRows(SqliteConnection& db, const KeyMap& batch,
                                   const std::function<bool()>& failCommit) {
    for (const auto& [key, value] : batch) {
        // SQLITE_STATIC means SQLite does not copy the key; the batch must stay unchanged until
        // the bindings are cleared below.
        sqlite3_bind_text(upsert_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_.get(), 2, value);
        DbStatus status = stepDone(db, upsert_, "saving key");
        sqlite3_clear_bindings(upsert_.get());
        if (!status.ok()) {
            status.message += " (key \"" + key + "\")";
            return status;
        }
    }
    // Consulted after the rows are written, so an injected failure exercises the rollback of real
    // changes.
    if (failCommit && failCommit()) {
        DbStatus status;
        status.code = SQLITE_IOERR;
        status.message = "COMMIT: disk I/O error (injected)";
        return status;
    }
    return stepDone(db, commit_, "COMMIT");
}

DbStatus ProgressWriter::prepareAll(SqliteConnection& db) {
    // begin_ stands for all four statements, which holds because a failed preparation empties them
    // all.
    if (begin_.get() != nullptr) return {};
    const struct {
        Statement* stmt;
        const char* sql;
    } all[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&upsert_,
         "INSERT INTO progress(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& [stmt, sql] : all) {
        if (DbStatus status = db.prepare(sql, *stmt); !status.ok()) {
            // Without this, a failure after begin_ compiled would make the next call return early
            // with empty statements.
            reset();
            return status;
        }
    }
    return {};
}

// Assigning an empty Statement finalizes the old one. A connection closed with sqlite3_close_v2
// lingers until its last statement is finalized.
void ProgressWriter::reset() {
    begin_ = Statement();
    upsert_ = Statement();
    commit_ = Statement();
    rollback_ = Statement();
}

}  // namespace rh
