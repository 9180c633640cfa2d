// Mutated progress files (and their write-ahead logs) opened the way the game opens them at
// start. Input layout: a 4-byte little-endian length n, then n bytes of progress.db, then
// the rest as progress.db-wal (no -wal when nothing is left; the whole rest is progress.db
// when n is larger). An empty database part means no file at all: a first start.
//
// What must hold, beyond no crash and no sanitizer report:
// - the open succeeds in a writable folder, or fails only with a reason while the player's
//   file is still there;
// - a successful open hands over exactly the rows a separate reader finds in the file once it
//   is closed, and that file passes SQLite's own check: never success with garbage;
// - the file it leaves behind opens again, as it is, with the same rows (one exception, which
//   is SQLite's: a header whose write version asks for a newer SQLite makes the file one that
//   SQLite reads but never writes; with a -wal beside it the first open reads it in WAL mode
//   and passes, once the -wal is folded in the next open cannot switch it to WAL and is
//   refused as read-only, which leaves the file as it is);
// - a file moved aside as damaged is still there, under its new name.
#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "engine/store/ProgressFile.h"
#include "engine/store/StoreLog.h"

namespace fs = std::filesystem;

namespace {

fs::path folder;

[[noreturn]] void broken(const char* rule, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz: %s %s\n", rule, detail.c_str());
    std::abort();
}

void writeBytes(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) broken("cannot write the input to", file.string());
}

using Rows = std::map<std::string, std::int32_t>;

Rows sorted(const rh::KeyMap& values) { return Rows(values.begin(), values.end()); }

/// Everything in the progress table as a separate read-only reader sees it, after SQLite's own
/// check of the whole file.
Rows readWithSqlite(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        broken("an accepted file does not open read-only");
    }
    sqlite3_stmt* stmt = nullptr;
    std::string verdict;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    if (verdict != "ok") broken("an accepted file fails quick_check:", verdict);

    Rows rows;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM progress", -1, &stmt, nullptr) != SQLITE_OK)
        broken("an accepted file has no progress table");
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string text = key ? std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))) : "";
        rows[text] = static_cast<std::int32_t>(std::clamp<sqlite3_int64>(
            sqlite3_column_int64(stmt, 1), std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max()));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (rc != SQLITE_DONE) broken("an accepted file cannot be read to the end");
    return rows;
}

/// Whether a file moved aside as damaged is in the folder, as big as the player's file was.
bool damagedCopyKept(std::size_t size) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("progress.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-journal") &&
            entry.is_regular_file(ec) && entry.file_size(ec) == size)
            return true;
    }
    return false;
}

bool anyDamagedCopy() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().starts_with("progress.db.corrupt-")) return true;
    return false;
}

/// Byte 18 of the header: a write version above 2 means only a newer SQLite may write the file.
bool newerWriteVersion(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[19] = {};
    return in.read(header, sizeof header) && static_cast<unsigned char>(header[18]) > 2;
}

void removeFolder() {
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fs::temp_directory_path() / ("rh-fuzz-progress-" + std::to_string(::getpid()));
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    if (ec) broken("cannot make the folder", folder.string());
    const fs::path file = folder / "progress.db";

    std::size_t dbSize = size;
    std::size_t offset = 0;
    if (size >= 4) {
        dbSize = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8 |
                 static_cast<std::size_t>(data[2]) << 16 | static_cast<std::size_t>(data[3]) << 24;
        offset = 4;
        dbSize = std::min(dbSize, size - offset);
    }
    const bool hadFile = dbSize > 0;
    if (hadFile) writeBytes(file, data + offset, dbSize);
    if (offset + dbSize < size) {
        fs::path wal = file;
        wal += "-wal";
        writeBytes(wal, data + offset + dbSize, size - offset - dbSize);
    }

    int logLines = 0;
    rh::StoreLog log([&logLines](std::string_view line) {
        ++logLines;
        if (line.find('\n') != std::string_view::npos) broken("a log line holds a line break");
    });
    rh::KeyMap values;
    const rh::ProgressFileRequest request;
    rh::OpenedProgressFile opened = rh::openProgressFile(file, request, values, log);
    if (opened.access != rh::ProgressAccess::Saving) {
        if (opened.db.isOpen()) broken("an open that saves nothing left a connection open");
        if (logLines == 0) broken("an open that saves nothing says nothing about why");
        if (opened.access == rh::ProgressAccess::MemoryOnly && !values.empty())
            broken("an open that read nothing handed over rows");
        if (hadFile && !fs::exists(file, ec) && !damagedCopyKept(dbSize)) broken("an open that saves nothing lost the file");
        return 0;
    }
    if (!opened.db.isOpen()) broken("a saving open has no connection");
    if (hadFile && !fs::exists(file, ec)) broken("the progress file is gone after a saving open");
    if (anyDamagedCopy() && !damagedCopyKept(dbSize)) broken("the file moved aside is not the player's whole file");
    opened.db.close();

    const Rows loaded = sorted(values);
    if (readWithSqlite(file) != loaded) broken("the rows handed over are not the rows in the file");

    rh::KeyMap again;
    rh::OpenedProgressFile reopened = rh::openProgressFile(file, request, again, log);
    if (reopened.access == rh::ProgressAccess::MemoryOnly) broken("a file the open accepted does not open again");
    if (reopened.access == rh::ProgressAccess::ReadOnly && !newerWriteVersion(file))
        broken("a file the open accepted cannot be saved to the second time");
    if (sorted(again) != loaded) broken("a file the open accepted reads differently the second time");
    return 0;
}
