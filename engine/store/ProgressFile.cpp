#include "engine/store/ProgressFile.h"

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "engine/store/DamagedFile.h"
#include "engine/store/ProgressTable.h"

namespace rh {

namespace fs = std::filesystem;

namespace {

DbStatus openAndLoad(const fs::path& file, KeyMap* values, SqliteConnection& db) {
    if (DbStatus status = db.open(file, true); !status.ok()) return status;
    // Checked before anything is written: a damaged file goes aside exactly as it was.
    if (DbStatus status = checkProgressFile(db); !status.ok()) return status;
    if (DbStatus status = createProgressSchema(db); !status.ok()) return status;
    if (values != nullptr) {
        values->clear();
        if (DbStatus status = loadProgress(db, *values); !status.ok()) return status;
    }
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

// These say the file could not be used right now, not that it is bad; moving a healthy
// file aside because a peer held a lock would throw progress away.
bool saysNothingAboutTheFile(int code) {
    switch (code) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

OpenedProgressFile unavailable(DbStatus status, KeyMap* values) {
    if (values != nullptr) values->clear();
    OpenedProgressFile result;
    result.status = std::move(status);
    return result;
}

}  // namespace

OpenedProgressFile openProgressFile(const fs::path& file, KeyMap* values, StoreLog& log) {
    std::error_code ec;
    if (const fs::path folder = file.parent_path(); !folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            DbStatus status;
            status.code = SQLITE_CANTOPEN;
            status.message = "cannot create folder " + folder.string() + ": " + ec.message();
            return unavailable(std::move(status), values);
        }
    }

    OpenedProgressFile result;
    result.status = openAndLoadPatiently(file, values, result.db);
    if (result.status.ok()) return result;
    result.db.close();
    if (saysNothingAboutTheFile(result.status.code) || !fs::exists(fs::symlink_status(file, ec))) {
        return unavailable(std::move(result.status), values);
    }

    std::string renameError;
    const fs::path aside = moveDamagedFileAside(file, renameError);
    if (aside.empty()) {
        DbStatus status;
        status.code = result.status.code;
        status.message = "progress file " + file.string() + " is damaged (" + result.status.message +
                         ") and could not be moved aside: " + renameError;
        return unavailable(std::move(status), values);
    }
    log.line("progress file " + file.string() + " is damaged (" + result.status.message +
             "), moved aside to " + aside.string() + "; starting with empty progress");

    result.status = openAndLoadPatiently(file, values, result.db);
    if (!result.status.ok()) {
        result.db.close();
        return unavailable(std::move(result.status), values);
    }
    return result;
}

}  // namespace rh
