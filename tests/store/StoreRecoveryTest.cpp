#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
    for (int i = 0; i < 3000; ++i) store->setInt("old." + std::to_string(i), i + 1);
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> damage;
};

const std::vector<DamageCase>& damageCases() {
    static const std::vector<DamageCase> cases = {
        {"random bytes with a random WAL",
         [](const fs::path& file) {
             writeFile(file, randomBytes(64 * 1024, 1));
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
             // Page 1 (header and schema) stays valid; the second half of the table does not.
             for (std::size_t i = bytes.size() / 2; i < bytes.size(); ++i) bytes[i] = noise[i];
             writeFile(file, bytes);
         }},
        {"a folder where the file should be",
         [](const fs::path& file) {
             fs::create_directories(file);
             writeFile(file / "something", {'x'});
         }},
    };
    return cases;
}

std::vector<fs::path> movedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("progress.db.corrupt-", 0) == 0 && !name.ends_with("-wal")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

TEST(StoreRecovery, DamagedFileIsMovedAsideAndProgressStartsEmpty) {
    for (const DamageCase& damageCase : damageCases()) {
        SCOPED_TRACE(damageCase.name);
        TempDir dir;
        const fs::path file = dir / "progress.db";
        damageCase.damage(file);
        const std::vector<char> walBefore = readFile(fs::path(file) += "-wal");

        LogCapture log;
        {
            auto store = openStore(file, log);
            EXPECT_EQ(store->getInt("old.0"), 0);
            store->setInt("fresh", 5);
        }

        const std::vector<fs::path> aside = movedAside(dir.path());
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

        LogCapture again;
        auto reopened = openStore(file, again);
        EXPECT_EQ(reopened->getInt("fresh"), 5);
        EXPECT_EQ(reopened->getInt("old.0"), 0);
        EXPECT_THAT(again.lines(), IsEmpty());
    }
}

TEST(StoreRecovery, EmptyOrMissingFileIsANewStore) {
    for (const bool createEmptyFile : {true, false}) {
        SCOPED_TRACE(createEmptyFile ? "0-byte file" : "missing file and folder");
        TempDir dir;
        const fs::path file = dir / "data" / "progress.db";
        if (createEmptyFile) {
            fs::create_directories(file.parent_path());
            writeFile(file, {});
        }
        LogCapture log;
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
        if (c.rollbackJournal) bytes[18] = bytes[19] = 1;  // the header's file format versions
        const std::vector<char> noise = randomBytes(bytes.size(), 4);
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
