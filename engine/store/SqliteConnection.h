#pragma once
#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace rh {

/// Outcome of a database step: SQLite's primary result code and a line for the log.
struct DbStatus {
    int code = 0;          // SQLITE_OK (0) on success
    std::string message;   // what failed and why; empty on success

    /// True when the step succeeded.
    [[nodiscard]] bool ok() const { return code == 0; }
};

/// Owns one prepared statement.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    /// The raw handle for binding and stepping; null when empty.
    [[nodiscard]] sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

/// Owns one SQLite connection, used by one thread at a time.
class SqliteConnection {
public:
    SqliteConnection() = default;
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection();

    /// Opens file read-write (creating it when create is set) with the settings every
    /// store connection shares: busy timeout, synchronous=NORMAL, no automatic
    /// checkpoints, and no checkpoint on close until setCheckpointOnClose(true).
    [[nodiscard]] DbStatus open(const std::filesystem::path& file, bool create);
    /// Opens file for reading only; nothing this connection does writes to it. immutable
    /// reads the main file alone, ignoring any -wal and -shm: the way to read a file whose
    /// shared-memory index cannot be made.
    [[nodiscard]] DbStatus openForReading(const std::filesystem::path& file, bool immutable);
    /// Whether closing the last connection on the file folds the WAL in and removes it.
    void setCheckpointOnClose(bool enabled);
    /// Closes the connection; a no-op when not open.
    void close();
    /// True while a connection is open.
    [[nodiscard]] bool isOpen() const { return db_ != nullptr; }
    /// Runs one or more statements that return no rows the caller needs.
    [[nodiscard]] DbStatus exec(const char* sql);
    /// Runs a statement and returns the first column of its first row as text.
    [[nodiscard]] DbStatus queryText(const char* sql, std::string& out);
    /// Compiles a statement for repeated use.
    [[nodiscard]] DbStatus prepare(const char* sql, Statement& out);
    /// A failure status for code, with `what` and SQLite's own explanation.
    [[nodiscard]] DbStatus failure(int code, const char* what) const;
    /// The raw handle; null when closed.
    [[nodiscard]] sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace rh
