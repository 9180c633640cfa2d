#include "engine/store/ProgressFile.h"

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "engine/store/DamagedFile.h"
#include "engine/store/PageScan.h"
#include "engine/store/ProgressSalvage.h"
#include "engine/store/ProgressTable.h"

namespace rh {

namespace fs = std::filesystem;

namespace {

// Reading can work where writing cannot (a -shm that opens only for reading): take the
// write lock once, which proves writing works. Holding it, begin the log: start-up pays its
// sync instead of the first save. Only a help: where that cannot be written (a full
// disk) the first save begins the log. Another writer holding the lock is fine: it has the
// log going.
DbStatus checkWritableAndBeginTheLog(SqliteConnection& db) {
    DbStatus status = db.exec("BEGIN IMMEDIATE");
    if (status.code == SQLITE_BUSY || status.code == SQLITE_LOCKED) return {};
    if (!status.ok()) return status;
    if (beginTheLogInTransaction(db).ok()) return {};
    // A failed commit may have ended the transaction already.
    return sqlite3_get_autocommit(db.handle()) != 0 ? DbStatus{} : db.exec("ROLLBACK");
}

DbStatus openAndLoad(const fs::path& file, KeyMap* values, SqliteConnection& db) {
    if (DbStatus status = db.open(file, true); !status.ok()) return status;
    // SQLite quietly opens a file it may not write read-only; every save would then fail.
    if (sqlite3_db_readonly(db.handle(), "main") == 1) {
        DbStatus status;
        status.code = SQLITE_READONLY;
        status.message = "the file is read-only";
        return status;
    }
    // Checked before anything is written: a damaged file goes aside exactly as it was.
    if (DbStatus status = checkProgressFile(db); !status.ok()) return status;
    if (DbStatus status = createProgressSchema(db); !status.ok()) return status;
    if (DbStatus status = checkProgressShape(db); !status.ok()) return status;
    if (values != nullptr) {
        values->clear();
        if (DbStatus status = loadProgress(db, *values); !status.ok()) return status;
    }
    if (DbStatus status = checkWritableAndBeginTheLog(db); !status.ok()) return status;
    db.setCheckpointOnClose(true);  // sound: a clean close may fold the WAL in
    return {};
}

// Switching a new file to WAL needs a lock that SQLite will not wait for, so two
// processes creating the store at once can see "busy" here; give the other a moment.
DbStatus openAndLoadPatiently(const fs::path& file, KeyMap* values, SqliteConnection& db) {
    constexpr int kAttempts = 50;
    DbStatus status;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        status = openAndLoad(file, values, db);
        if (status.ok() || (status.code != SQLITE_BUSY && status.code != SQLITE_LOCKED)) break;
        db.close();
        if (attempt < kAttempts) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

// Only SQLite's own verdict on the file's content counts as damage. Anything else (I/O
// errors, full disk, permissions, locks, a -wal or -shm that cannot be opened) says the file
// cannot be used right now, and moving a healthy file aside for it would lose progress.
bool saysTheFileIsDamaged(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

bool pathExists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

// The usual read-only way first (it sees the WAL); when the -shm cannot be made, the
// main file alone.
SalvagedProgress readReadableRows(const fs::path& file, KeyMap& values) {
    SalvagedProgress best;
    for (const bool immutable : {false, true}) {
        KeyMap read;
        SqliteConnection db;
        SalvagedProgress got;
        got.firstFailure = db.openForReading(file, immutable);
        if (got.firstFailure.ok()) got = salvageProgress(db, read);
        if (!immutable || got.rows > best.rows || (got.rows == best.rows && got.firstFailure.ok())) {
            best = std::move(got);
            values = std::move(read);
        }
        if (best.firstFailure.ok()) break;
    }
    return best;
}

OpenedProgressFile readWithoutWriting(const fs::path& file, const std::string& why, bool quietWhenRead,
                                      KeyMap& values, StoreLog& log) {
    OpenedProgressFile result;
    values.clear();
    const SalvagedProgress read = pathExists(file) ? readReadableRows(file, values) : SalvagedProgress{};
    if (read.rows > 0 || (read.firstFailure.ok() && pathExists(file))) {
        result.access = ProgressAccess::ReadOnly;
        if (!quietWhenRead) {
            log.line("cannot save to progress file " + file.string() + " (" + why + "); playing on the " +
                     std::to_string(read.rows) + " saved entries read from it, nothing will be saved this run");
        }
        return result;
    }
    const std::string reason = why.empty() ? read.firstFailure.message : why;
    log.line("cannot read or save progress file " + file.string() + " (" + reason +
             "); playing on empty progress in memory, nothing will be saved this run");
    return result;
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

void removeWithCompanions(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(withSuffix(file, suffix), ec);
}

// Writes the salvaged rows into a file of their own beside the damaged one, folded into
// its main file, so that putting it in place is a single rename.
DbStatus writeFreshFile(const fs::path& fresh, const KeyMap& salvaged) {
    removeWithCompanions(fresh);
    SqliteConnection db;
    DbStatus status = openAndLoadPatiently(fresh, nullptr, db);
    if (status.ok()) {
        ProgressWriter writer;
        status = writer.write(db, salvaged, {});
        writer.reset();
    }
    if (status.ok()) status = db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    db.close();
    if (!status.ok()) removeWithCompanions(fresh);
    return status;
}

OpenedProgressFile replaceDamagedFile(const fs::path& file, const DbStatus& damage,
                                      const ProgressFileRequest& request, KeyMap& values, StoreLog& log) {
    KeyMap salvaged;
    const SalvagedProgress read = readReadableRows(file, salvaged);
    // What SQLite could not reach may still sit on intact pages; another tool's tables
    // would only add rows of other meanings.
    const std::size_t rows = read.rows + (read.otherShape ? 0 : scanProgressPages(file, salvaged));
    // Whoever had salvaged coins has played: the first-start grant must not run over them.
    if (rows > 0 && !request.playedMarker.empty()) salvaged.insert_or_assign(request.playedMarker, 1);
    values = salvaged;
    const std::string damaged = "progress file " + file.string() + " is damaged (" + damage.message + ")";
    const std::string kept = std::to_string(rows) + " readable entries";
    const std::string notSaving = ", nothing will be saved this run";
    OpenedProgressFile result;
    result.access = rows > 0 ? ProgressAccess::ReadOnly : ProgressAccess::MemoryOnly;

    // Until the salvaged rows are safe in a file of their own, the damaged one stays put.
    const fs::path fresh = withSuffix(file, ".salvaged");
    if (rows > 0) {
        if (DbStatus status = writeFreshFile(fresh, salvaged); !status.ok()) {
            log.line(damaged + "; cannot write its " + kept + " to a fresh file (" + status.message +
                     "), so it stays as it is; playing on them" + notSaving);
            return result;
        }
    }
    std::string renameError;
    const fs::path aside = moveDamagedFileAside(file, renameError);
    if (aside.empty()) {
        removeWithCompanions(fresh);
        log.line(damaged + " and could not be moved aside (" + renameError + "); playing on its " + kept + notSaving);
        return result;
    }
    const std::string movedAside = damaged + ", moved aside to " + aside.string() + ";";
    std::error_code ec;
    if (rows > 0) fs::rename(fresh, file, ec);
    if (!ec) removeWithCompanions(fresh);
    DbStatus status;
    if (ec) {
        status.code = SQLITE_CANTOPEN;
        status.message = "cannot rename " + fresh.string() + ": " + ec.message();
    } else {
        status = openAndLoadPatiently(file, nullptr, result.db);
    }
    if (!status.ok()) {
        result.db.close();
        log.line(movedAside + " cannot make a fresh one (" + status.message + "); playing on its " + kept +
                 " in memory" + notSaving);
        return result;
    }
    result.access = ProgressAccess::Saving;
    log.line(rows > 0 ? movedAside + " its " + kept + " carried over to a fresh file"
                      : movedAside + " starting with empty progress");
    return result;
}

}  // namespace

OpenedProgressFile openProgressFile(const fs::path& file, const ProgressFileRequest& request, KeyMap& values,
                                    StoreLog& log) {
    if (!request.mayWrite) return readWithoutWriting(file, "", true, values, log);
    std::error_code ec;
    if (const fs::path folder = file.parent_path(); !folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) return readWithoutWriting(file, "cannot create folder " + folder.string() + ": " + ec.message(), false,
                                          values, log);
    }
    OpenedProgressFile result;
    const DbStatus status = openAndLoadPatiently(file, &values, result.db);
    if (status.ok()) {
        result.access = ProgressAccess::Saving;
        return result;
    }
    result.db.close();
    values.clear();
    if (saysTheFileIsDamaged(status.code) && pathExists(file)) return replaceDamagedFile(file, status, request, values, log);
    return readWithoutWriting(file, status.message, false, values, log);
}

}  // namespace rh
