#include "engine/store/SqliteConnection.h"

#include <sqlite3.h>

#include <utility>

namespace rh {

namespace {
// Long enough to ride out another process's commit or checkpoint, short enough that
// a stuck peer turns into a logged, retried failure.
constexpr int kBusyTimeoutMs = 2000;

// SQLite's URI file names want %, ? and # (and anything unprintable) escaped.
std::string fileUri(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : file.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || c == '%' || c == '?' || c == '#') {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        } else {
            uri += c;
        }
    }
    return uri;
}
}  // namespace

Statement::Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)) {}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

SqliteConnection::~SqliteConnection() { close(); }

DbStatus SqliteConnection::open(const std::filesystem::path& file, bool create) {
    close();
    // Each connection is used by one thread at a time, so SQLite's own mutex is not needed.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    if (const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr); rc != SQLITE_OK) {
        DbStatus status = failure(rc, "open");
        close();
        return status;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Off until the caller knows the file is sound: a damaged file's WAL must move aside
    // with it, not be checkpointed into it or deleted when this connection closes.
    setCheckpointOnClose(false);
    // Checkpoints belong to the background checkpointer, never to whoever commits.
    const int rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;",
                                nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure(rc, "reading the file");
    return {};
}

DbStatus SqliteConnection::openForReading(const std::filesystem::path& file, bool immutable) {
    close();
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    const std::string name = fileUri(file) + (immutable ? "?immutable=1" : "");
    if (const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr); rc != SQLITE_OK) {
        DbStatus status = failure(rc, "open for reading");
        close();
        return status;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    setCheckpointOnClose(false);
    return {};
}

void SqliteConnection::setCheckpointOnClose(bool enabled) {
    if (db_ != nullptr) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, enabled ? 0 : 1, nullptr);
}

void SqliteConnection::close() {
    if (db_ == nullptr) return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

DbStatus SqliteConnection::exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure(rc, sql);
    return {};
}

DbStatus SqliteConnection::queryText(const char* sql, std::string& out) {
    Statement stmt;
    if (DbStatus status = prepare(sql, stmt); !status.ok()) return status;
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt.get(), 0);
        out.assign(text != nullptr ? reinterpret_cast<const char*>(text) : "",
                   static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), 0)));
        return {};
    }
    if (rc == SQLITE_DONE) {
        out.clear();
        return {};
    }
    return failure(rc, sql);
}

DbStatus SqliteConnection::prepare(const char* sql, Statement& out) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    out = Statement(stmt);
    if (rc != SQLITE_OK) return failure(rc, sql);
    return {};
}

DbStatus SqliteConnection::failure(int code, const char* what) const {
    DbStatus status;
    status.code = code & 0xff;
    if (status.code == SQLITE_OK) status.code = SQLITE_ERROR;  // a failure is never "ok"
    status.message = what;
    status.message += ": ";
    status.message += db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return status;
}

}  // namespace rh
