/*
 * Reads what SQLite can still reach of a progress table, including one laid out by another tool.
 * salvageProgress first has readShape work out which columns serve as key and value and in what
 * order the rows are stored. It then has readRows walk the table forwards and, if that breaks off,
 * once more from the far end to collect rows behind the damage. Both passes fill the same map, and
 * the first failure is reported even when rows were recovered.
 */
#include "engine/store/ProgressSalvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace rh {

namespace {

// Column names come from the file, so they are quoted before going into SQL, with inner quotes
// doubled: a"b becomes "a""b".
std::string quotedName(const std::string& name) {
    std::string out = "\"";
    for (const char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + '"';
}

// The names are stored unquoted, but order is ready to go into SQL as it stands.
struct TableShape {
    std::string key;
    std::string value;
    std::string order;  // rowid, else the primary key: the order the rows are stored in
    bool ours = false;  // key as the primary key of a WITHOUT ROWID table, then value
};

// Fills shape from the table's actual columns, or returns a failure when no usable pair of columns
// exists.
DbStatus readShape(SqliteConnection& db, TableShape& shape) {
    Statement columns;
    if (DbStatus status = db.prepare("SELECT name, pk FROM pragma_table_info('progress') ORDER BY cid", columns);
        !status.ok()) {
        return status;
    }
    std::vector<std::string> names;
    std::string primaryKey;
    for (int rc; (rc = sqlite3_step(columns.get())) != SQLITE_DONE;) {
        if (rc != SQLITE_ROW) return db.failure(rc, "reading the progress table's columns");
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
        names.emplace_back(name != nullptr ? name : "");
        // pk is the column's place in the primary key counted from 1, and 0 outside it, so this
        // picks the key's first column.
        if (sqlite3_column_int(columns.get(), 1) == 1) primaryKey = names.back();
    }
    const auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    // The expected names win wherever they stand. Otherwise the first column is the key and the
    // first other column the value, so a table (name, count) is read as name to count.
    shape.key = has("key") ? "key" : names.empty() ? "" : names[0];
    shape.value = has("value") ? "value" : "";
    for (const std::string& name : names) {
        if (shape.value.empty() && name != shape.key) shape.value = name;
    }
    // A missing table yields no columns and ends here too.
    if (shape.key.empty() || shape.value.empty()) {
        DbStatus status;
        status.code = SQLITE_CORRUPT;
        status.message = "no progress table with a key and a value column";
        return status;
    }
    Statement rowid;
    // Preparing is enough to find out: a WITHOUT ROWID table has no rowid to select, so the
    // statement does not compile. No row is read.
    const bool hasRowid = db.prepare("SELECT rowid FROM progress LIMIT 0", rowid).ok();
    // Following the storage order lets SQLite walk the table without sorting. A sort would have to
    // read every row before giving out the first, and one bad page would then cost them all.
    shape.order = hasRowid ? "rowid" : quotedName(primaryKey.empty() ? shape.key : primaryKey);
    shape.ours = !hasRowid && names.size() == 2 && names[0] == "key" && names[1] == "value" && primaryKey == "key";
    return {};
}

// Another tool may have stored text or real numbers; anything that is not a number is skipped.
std::optional<std::int32_t> readValue(sqlite3_stmt* stmt, int column) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            return static_cast<std::int32_t>(std::clamp<sqlite3_int64>(sqlite3_column_int64(stmt, column), kMin, kMax));
        case SQLITE_FLOAT: {
            const double value = sqlite3_column_double(stmt, column);
            if (std::isnan(value)) return std::nullopt;
            // Clamping comes before the cast, as casting a double outside the target range is
            // undefined. The fraction is dropped towards zero, so -2.9 becomes -2.
            return static_cast<std::int32_t>(std::clamp<double>(std::trunc(value), kMin, kMax));
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
            std::int64_t value = 0;
            const auto [end, ec] = std::from_chars(text, text + size, value);
            // The whole text must be a number: "12" is taken, while "12.5" and "12 coins" are
            // skipped.
            if (ec != std::errc() || end != text + size) return std::nullopt;
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, kMin, kMax));
        }
        default:
            return std::nullopt;
    }
}

// Reads rows until the end or the first failure, which it returns.
DbStatus readRows(SqliteConnection& db, const TableShape& shape, bool backwards, KeyMap& out) {
    const std::string sql = "SELECT " + quotedName(shape.key) + ", " + quotedName(shape.value) + " FROM progress ORDER BY " +
                            shape.order + (backwards ? " DESC" : "");
    Statement rows;
    if (DbStatus status = db.prepare(sql.c_str(), rows); !status.ok()) return status;
    for (int rc; (rc = sqlite3_step(rows.get())) != SQLITE_DONE;) {
        if (rc != SQLITE_ROW) return db.failure(rc, "reading progress");
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        const std::optional<std::int32_t> value = readValue(rows.get(), 1);
        // One unusable row is passed over without ending the read; only a failing step does that.
        if (key == nullptr || !value) continue;
        // Taking the size from SQLite keeps keys with a zero byte inside whole.
        std::string text(key, static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0)));
        // Read forwards a later row wins, as the last written would; backwards the rows
        // already read forwards stay.
        if (backwards) {
            out.try_emplace(std::move(text), *value);
        } else {
            out.insert_or_assign(std::move(text), *value);
        }
    }
    return {};
}

}  // namespace

SalvagedProgress salvageProgress(SqliteConnection& db, KeyMap& out) {
    SalvagedProgress result;
    const std::size_t before = out.size();
    TableShape shape;
    result.firstFailure = readShape(db, shape);
    result.otherShape = result.firstFailure.ok() && !shape.ours;
    if (result.firstFailure.ok()) {
        result.firstFailure = readRows(db, shape, false, out);
        // If the page holding rows 40 to 50 of 100 is bad, the first pass brings 1 to 39 and this
        // one 100 down to 51. It is expected to fail at the same spot, so its status is dropped.
        if (!result.firstFailure.ok()) (void)readRows(db, shape, true, out);
    }
    // Counts the keys added, so a key met in several rows or in both passes counts once.
    result.rows = out.size() - before;
    return result;
}

}  // namespace rh
