/*
 * Builds store files that are corrupt, empty, missing or of a foreign table layout, opens a store
 * on them and checks what survives. Most tests follow one path: write a healthy file and close it,
 * damage its bytes directly, reopen it, then compare the rows, the moved-aside file and the log.
 * Saved row values are the index plus one, so a read of 0 can only mean the row was lost. Closing
 * the store before the bytes are touched matters, because only then does the main file hold all
 * the rows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "tests/store/StoreTestSupport.h"

namespace rh::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// A real store, closed cleanly (so everything sits in the main file), big enough to span
// many pages.
void makeRealStore(const fs::path& file) {
    LogCapture log;
    auto store = openStore(file, log);
    // Values run from 1 to 3000, never 0, because getInt gives 0 for a key the store does not
    // have.
    for (int i = 0; i < 3000; ++i) store->setInt("old." + std::to_string(i), i + 1);
}

// The page size a store file's header gives (big-endian at byte 16; 1 stands for 65536).
std::size_t pageSizeOf(const std::vector<char>& bytes) {
    // Plain char may be signed, so a high byte such as 0x80 (page size 32768) would turn negative
    // without this cast. A file shorter than 18 bytes makes at() throw.
    const auto high = static_cast<unsigned char>(bytes.at(16));
    const auto low = static_cast<unsigned char>(bytes.at(17));
    // Bytes 0x10 0x00 give 16 << 8 | 0 = 4096. The field has only 16 bits, so 65536 does not fit
    // and is stored as 1.
    const std::size_t size = static_cast<std::size_t>(high) << 8 | low;
    return size == 1 ? 65536 : size;
}

// One way to ruin a store. The damage function gets a path at which nothing exists yet and must
// leave a file there that cannot be opened as a healthy store.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> damage;
};

const std::vector<DamageCase>& damageCases() {
    static const std::vector<DamageCase> cases = {
        {"random bytes with a random WAL",
         [](const fs::path& file) {
             writeFile(file, randomBytes(64 * 1024, 1));
             // The += works on a temporary copy of the path and appends without a separator, which
             // gives progress.db-wal beside the database and leaves file itself unchanged.
             writeFile(fs::path(file) += "-wal", randomBytes(8 * 1024, 2));
         }},
        {"truncated to half",
         [](const fs::path& file) {
             makeRealStore(file);
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"table pages overwritten",
         [](const fs::path& file) {
             makeRealStore(file);
             std::vector<char> bytes = readFile(file);
             const std::vector<char> noise = randomBytes(bytes.size(), 3);
             // Page 1 (header and schema) stays valid; the pages of the table's second half do
             // not. Whole pages, as a disk loses them: noise from inside a page could begin in
             // a row's value after its key, and nothing in the file could tell that value is
             // wrong. How the writer's batches fill the pages can vary from run to run.
             const std::size_t pageSize = pageSizeOf(bytes);
             // Dividing and multiplying by the page size rounds the midpoint down to a page start.
             // With 21 pages of 4096 bytes, the middle is 43008, which becomes 40960, so the noise
             // begins exactly where page 11 does.
             for (std::size_t i = bytes.size() / 2 / pageSize * pageSize; i < bytes.size(); ++i) bytes[i] = noise[i];
             writeFile(file, bytes);
         }},
    };
    return cases;
}

// Runs each damage case through two opens: the first must salvage rows, move the original aside
// and log once; the second must find an ordinary store with the same rows and log nothing.
TEST(StoreRecovery, DamagedFileIsMovedAsideWithWhatCouldBeReadCarriedOver) {
    for (const DamageCase& damageCase : damageCases()) {
        SCOPED_TRACE(damageCase.name);
        TempDir dir;
        const fs::path file = dir / "progress.db";
        damageCase.damage(file);
        // Has to be read before the store opens, which may move or replace it. A case without a
        // WAL yields an empty vector here, and that skips the WAL comparison below.
        const std::vector<char> walBefore = readFile(fs::path(file) += "-wal");

        LogCapture log;
        int carried = 0;
        {
            auto store = openStore(file, log);
            for (int i = 0; i < 3000; ++i) {
                const int value = store->getInt("old." + std::to_string(i));
                if (value == 0) continue;
                // Losing a row is allowed, but a wrong value is not: row old.41 may read as 0 or
                // 42 and nothing else.
                ASSERT_EQ(value, i + 1) << "a salvaged row must keep its own value";
                ++carried;
            }
            // Shows that the rebuilt file accepts new saves. The end of this block closes the
            // store, so the value must be on disk for the reopen below.
            store->setInt("fresh", 5);
        }
        // The count is printed rather than held to a minimum, since a file of pure noise has no
        // rows to give back.
        std::printf("[ figures  ] %s: %d of 3000 rows salvaged\n", damageCase.name, carried);

        const std::vector<fs::path> aside = movedAside(dir.path());
        // Must be an ASSERT, as aside[0] is used below and would be out of range if nothing had
        // been moved.
        ASSERT_THAT(aside, SizeIs(1));
        const auto lines = log.linesWith("damaged");
        ASSERT_THAT(lines, SizeIs(1));
        EXPECT_THAT(lines[0], testing::StartsWith("STORE: "));
        EXPECT_THAT(lines[0], testing::Not(HasSubstr("\n")));
        EXPECT_THAT(lines[0], HasSubstr(file.string() + " is damaged"));
        EXPECT_THAT(lines[0], HasSubstr("moved aside to " + aside[0].string() + ";"));
        EXPECT_THAT(log.lines(), SizeIs(1));
        if (!walBefore.empty()) {
            // The stale WAL went along with its file instead of being replayed into the new one.
            EXPECT_EQ(readFile(fs::path(aside[0]) += "-wal"), walBefore);
        }

        // A new capture keeps the damage line of the first open out of the check that the second
        // open is silent.
        LogCapture again;
        auto reopened = openStore(file, again);
        EXPECT_EQ(reopened->getInt("fresh"), 5);
        int reopenedCarried = 0;
        for (int i = 0; i < 3000; ++i) reopenedCarried += reopened->getInt("old." + std::to_string(i)) != 0 ? 1 : 0;
        EXPECT_EQ(reopenedCarried, carried) << "what was salvaged is in the fresh file";
        EXPECT_THAT(again.lines(), IsEmpty());
    }
}

// A file without content holds nothing to rescue, so it must not be treated as damaged: no log
// line and nothing moved aside.
TEST(StoreRecovery, EmptyOrMissingFileIsANewStore) {
    for (const bool createEmptyFile : {true, false}) {
        SCOPED_TRACE(createEmptyFile ? "0-byte file" : "missing file and folder");
        TempDir dir;
        // The data folder is created only in the 0-byte case; in the other one, opening the store
        // has to create it.
        const fs::path file = dir / "data" / "progress.db";
        if (createEmptyFile) {
            fs::create_directories(file.parent_path());
            writeFile(file, {});
        }
        LogCapture log;
        // The store is a temporary, destroyed at the end of this statement, so the value is saved
        // and the file closed before the next line opens it again.
        openStore(file, log)->setInt("coins", 9);
        EXPECT_EQ(openStore(file, log)->getInt("coins"), 9);
        EXPECT_THAT(log.lines(), IsEmpty());
        EXPECT_THAT(movedAside(file.parent_path()), IsEmpty());
    }
}

// The damaged original is what any later rescue works from: nothing may be written into it
// before it is moved aside, not even the switch to WAL mode.
TEST(StoreRecovery, DamagedFileIsMovedAsideByteForByte) {
    struct Case {
        const char* name;
        bool rollbackJournal;
    };
    for (const Case& c : {Case{"a WAL file", false}, Case{"a rollback-journal file, as other tools leave it", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "progress.db";
        makeRealStore(file);
        std::vector<char> bytes = readFile(file);
        // A value of 1 in both bytes means rollback journaling and 2 means WAL. Switching the file
        // to WAL would rewrite them, so the byte comparison at the end would catch it.
        if (c.rollbackJournal) bytes[18] = bytes[19] = 1;  // the header's file format versions
        const std::vector<char> noise = randomBytes(bytes.size(), 4);
        // Noise may start inside a page here, unlike in the case above, because this test compares
        // only raw bytes and reads no rows.
        for (std::size_t i = bytes.size() / 2; i < bytes.size(); ++i) bytes[i] = noise[i];
        writeFile(file, bytes);

        LogCapture log;
        openStore(file, log).reset();

        const std::vector<fs::path> aside = movedAside(dir.path());
        ASSERT_THAT(aside, SizeIs(1));
        EXPECT_TRUE(readFile(aside[0]) == bytes);
    }
}

}  // namespace
}  // namespace rh::test

namespace rh::test {
namespace {

constexpr int kRows = 300;

// 300 saved keys plus a player's coins, closed cleanly, then one page of the table zeroed.
fs::path storeWithOneZeroedPage(const TempDir& dir, int page) {
    const fs::path file = dir / "progress.db";
    {
        LogCapture log;
        auto store = openStore(file, log);
        store->setInt("coins", 4321);
        store->setInt("FirstTimePlay", 1);
        for (int i = 0; i < kRows; ++i) store->setInt("row." + std::to_string(i), i + 1);
    }
    // Page numbers start at 1, so 0 asks for the undamaged file, which is how the page count is
    // found.
    if (page < 1) return file;
    // Read only after the block above has closed the store; before that, rows could still sit in
    // the WAL.
    std::vector<char> bytes = readFile(file);
    constexpr long kPage = 4096;
    const long at = (page - 1) * kPage;
    // Page 4 covers bytes 12288 to 16383. A page beyond the end of the file changes nothing.
    if (at + kPage <= static_cast<long>(bytes.size())) std::fill(bytes.begin() + at, bytes.begin() + at + kPage, 0);
    writeFile(file, bytes);
    return file;
}

int pagesOf(const fs::path& file) { return static_cast<int>(fs::file_size(file) / 4096); }

// Zeroes each page in turn, in a new folder every time, and records the worst and best salvage
// over all of them. The limits are checked after the loop because they concern the extremes, not a
// single page.
TEST(StoreRecovery, OneZeroedPageCostsOnlyTheRowsOnIt) {
    TempDir probe;
    const int pages = pagesOf(storeWithOneZeroedPage(probe, 0));
    ASSERT_GE(pages, 4) << "the table must span several pages for this to mean anything";
    // The two start at opposite ends so that the first page measured sets both.
    int fewest = kRows;
    int most = 0;
    std::string perPage;
    // The header and schema, the table's root, and its leaves.
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        TempDir dir;
        const fs::path file = storeWithOneZeroedPage(dir, page);
        LogCapture log;
        auto store = openGameStore(file, log);
        int salvaged = 0;
        for (int i = 0; i < kRows; ++i) {
            const int value = store->getInt("row." + std::to_string(i));
            if (value == 0) continue;
            EXPECT_EQ(value, i + 1);
            ++salvaged;
        }
        fewest = std::min(fewest, salvaged);
        most = std::max(most, salvaged);
        perPage += " " + std::to_string(page) + ":" + std::to_string(salvaged);
        ASSERT_THAT(movedAside(dir.path()), SizeIs(1));
        // Whoever had rows to salvage has played: the shop must not grant first-start coins.
        EXPECT_EQ(store->getInt("FirstTimePlay"), 1);
        const auto lines = log.linesWith("readable entries carried over to a fresh file");
        ASSERT_THAT(lines, SizeIs(1));
        EXPECT_THAT(log.lines(), SizeIs(1));
        // Closes the rebuilt file first, so the next open sees what was really saved, including
        // the played marker.
        store.reset();
        LogCapture again;
        EXPECT_EQ(openGameStore(file, again)->getInt("FirstTimePlay"), 1);
        EXPECT_THAT(again.lines(), IsEmpty());
    }
    std::printf("[ figures  ] one zeroed page of %d: %d to %d of %d rows salvaged (page:rows%s)\n", pages, fewest,
                most, kRows, perPage.c_str());
    // Each leaf holds about half the rows: everything on the other pages comes back.
    EXPECT_GE(fewest, kRows / 3);
    EXPECT_GE(most, kRows - 2) << "a zeroed header or root page leaves every leaf readable";
}

TEST(StoreRecovery, DamagedFileStaysWhereItIsWhileItsRowsHaveNowhereToGo) {
    TempDir dir;
    const fs::path file = storeWithOneZeroedPage(dir, 4);
    const std::vector<char> before = readFile(file);
    // The fresh file's WAL cannot be made: a folder holds its name.
    fs::create_directories(dir / "progress.db.salvaged-wal" / "x");
    LogCapture log;
    {
        auto store = openGameStore(file, log);
        EXPECT_FALSE(store->saving());
        EXPECT_EQ(store->getInt("FirstTimePlay"), 1);
        // Either row may have been on the zeroed page, so the sum only demands that one of the two
        // came through.
        EXPECT_GT(store->getInt("row.0") + store->getInt("row." + std::to_string(kRows - 1)), 0);
    }
    EXPECT_THAT(movedAside(dir.path()), IsEmpty());
    // Checked after the store is closed, so that writes made while closing would show up too.
    EXPECT_EQ(readFile(file), before);
    ASSERT_THAT(log.lines(), SizeIs(1));
    EXPECT_THAT(log.lines()[0], HasSubstr("so it stays as it is; playing on them, nothing will be saved this run"));
}

}  // namespace
}  // namespace rh::test

namespace rh::test {
namespace {

// Creates a file through SQLite directly, bypassing the store, so the table can have a layout the
// store would not make. It returns void because ASSERT_EQ needs that, and the error text is freed
// only after it has been streamed.
void runSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(StoreRecovery, ProgressTableOfAnotherShapeIsSalvagedLikeADamagedOne) {
    // In the first table the text '1' turns into the integer 1 through the column's INTEGER
    // affinity, while 'lots' cannot convert and stays text. The second has different column names
    // and stores its numbers as REAL.
    const struct {
        const char* name;
        const char* sql;
    } shapes[] = {
        {"key and value with a rowid and a note",
         "CREATE TABLE progress(id INTEGER PRIMARY KEY, key TEXT, value INTEGER, note TEXT);"
         "INSERT INTO progress(key, value, note) VALUES('coins', 4321, 'x'), ('Car2Status', '1', NULL),"
         "('broken', 'lots', NULL), (NULL, 5, NULL);"},
        {"other column names",
         "CREATE TABLE progress(name TEXT PRIMARY KEY, amount REAL) WITHOUT ROWID;"
         "INSERT INTO progress VALUES('coins', 4321.0), ('Car2Status', 1);"},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        TempDir dir;
        const fs::path file = dir / "progress.db";
        runSql(file, shape.sql);
        LogCapture log;
        {
            auto store = openGameStore(file, log);
            EXPECT_EQ(store->getInt("coins"), 4321);
            EXPECT_EQ(store->getInt("Car2Status"), 1);
            // Neither table contains this key. It comes from the playedMarker option that
            // openGameStore sets.
            EXPECT_EQ(store->getInt("FirstTimePlay"), 1);
            EXPECT_EQ(store->getInt("broken"), 0);
            store->setInt("coins", 4000);
        }
        ASSERT_THAT(movedAside(dir.path()), SizeIs(1));
        const auto lines = log.linesWith("another shape");
        ASSERT_THAT(lines, SizeIs(1));
        // Four rows go into the first table, but the one with a text value and the one with a NULL
        // key do not count, which leaves 2. The added marker is not counted either.
        EXPECT_THAT(lines[0], HasSubstr("its 2 readable entries carried over to a fresh file"));
        LogCapture again;
        auto reopened = openGameStore(file, again);
        EXPECT_EQ(reopened->getInt("coins"), 4000) << "the fresh file takes saves";
        EXPECT_EQ(reopened->getInt("Car2Status"), 1);
        EXPECT_THAT(again.lines(), IsEmpty());
    }
}

}  // namespace
}  // namespace rh::test
