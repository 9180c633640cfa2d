// A progress file that cannot be opened or written right now is not a damaged one: it stays
// as it is, the game plays on what it could read, and nothing reaches the file this run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// A player's progress, closed cleanly.
void savePlayersProgress(const fs::path& file) {
    LogCapture log;
    auto store = openGameStore(file, log);
    // Exactly three entries are saved, the number the log message is expected to name later.
    store->setInt("coins", 1234);
    store->setInt("FirstTimePlay", 1);
    store->setInt("Car2Status", 1);
}

// Fills the disk that holds folder until a write fails.
void fillDisk(const fs::path& folder) {
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::vector<char> block(4096, 'f');
    // Flushing after each block pushes it out of the stream's buffer, so the loop ends at the
    // first block the disk refuses.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
}

// A condition that keeps a healthy file from being written. The end function must undo what begin
// did, because the test goes on to save and reopen in the same folder.
struct Outage {
    const char* name;
    std::function<void(const fs::path& folder)> begin;  // after the progress was saved
    std::function<void(const fs::path& folder)> end;
};

const std::vector<Outage>& outages() {
    // SQLite needs regular files under the -wal and -shm names in WAL mode, so a folder holding
    // either name blocks it without touching the database. The full disk leaves both names free
    // but has no room for them.
    static const std::vector<Outage> all = {
        {"a folder named progress.db-wal", [](const fs::path& d) { fs::create_directory(d / "progress.db-wal"); },
         [](const fs::path& d) { fs::remove(d / "progress.db-wal"); }},
        {"a folder named progress.db-shm", [](const fs::path& d) { fs::create_directory(d / "progress.db-shm"); },
         [](const fs::path& d) { fs::remove(d / "progress.db-shm"); }},
        {"a full disk", fillDisk, [](const fs::path& d) { fs::remove(d / "filler"); }},
    };
    return all;
}

// A small tmpfs: its own disk that can be filled. Skips when mounting is not permitted.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& at) : at_(at) {
        fs::create_directories(at_);
        // Mounting needs privileges that an ordinary test run may lack, so failure is recorded
        // rather than treated as an error. The 256k limit lets fillDisk finish quickly.
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=256k") == 0;
        // Read straight after the mount call, before another call can overwrite errno.
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        // Only a mount that succeeded is undone; otherwise at_ is just an ordinary folder.
        if (mounted_) ::umount(at_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] const std::string& why() const { return why_; }

private:
    fs::path at_;
    bool mounted_ = false;
    std::string why_;
};

TEST(StoreUnavailable, HealthyFileIsLeftAloneReadAndNeverWrittenThisRun) {
    for (const Outage& outage : outages()) {
        SCOPED_TRACE(outage.name);
        TempDir dir;
        const fs::path folder = dir / "data";
        // Declared after dir and before the stores, so destruction runs in the order needed:
        // stores close their files, the disk is unmounted, then the temporary folder goes.
        SmallDisk disk(folder);
        if (!disk.mounted()) {
            // Leaves the whole test, not just this round, so without mount rights the two folder
            // cases are skipped as well.
            GTEST_SKIP() << "cannot mount a small tmpfs for a full disk: " << disk.why();
        }
        const fs::path file = folder / "progress.db";
        savePlayersProgress(file);
        // Taken before the outage begins, as the reference for the check that not a single byte
        // changed.
        const std::vector<char> before = readFile(file);
        outage.begin(folder);

        LogCapture log;
        auto store = openGameStore(file, log);
        EXPECT_EQ(store->getInt("coins"), 1234);
        EXPECT_EQ(store->getInt("FirstTimePlay"), 1);
        EXPECT_FALSE(store->saving());
        // One outage is reported once, although several reads came before this check.
        ASSERT_THAT(log.lines(), SizeIs(1));
        EXPECT_THAT(log.lines()[0], HasSubstr("cannot save to progress file " + file.string()));
        EXPECT_THAT(log.lines()[0], HasSubstr("playing on the 3 saved entries read from it, nothing will be saved"));

        // First-start defaults written now must not reach the file once it could be written.
        store->setInt("coins", 10000);
        // The obstacle goes away while the store is still open. A store that tried again would now
        // succeed, so the write, flush and close that follow prove it does not.
        outage.end(folder);
        store->setInt("FirstTimePlay", 0);
        store->flush();
        store.reset();
        EXPECT_THAT(movedAside(folder), IsEmpty());
        EXPECT_EQ(readFile(file), before);
        LogCapture again;
        auto reopened = openGameStore(file, again);
        // The 10000 set during the outage lived only in that store's memory, so the player's 1234
        // is back.
        EXPECT_EQ(reopened->getInt("coins"), 1234);
        // Once the obstacle is gone, a new open saves normally again; the refusal lasts only for
        // the store that met it.
        EXPECT_TRUE(reopened->saving());
        EXPECT_THAT(again.lines(), IsEmpty());
    }
}

TEST(StoreUnavailable, UnopenableFileIsLeftAloneAndProgressStaysInMemory) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    // A folder in place of the file cannot be opened as a database. The file put inside shows
    // later whether the folder was replaced or emptied.
    fs::create_directories(file);
    writeFile(file / "something", {'x'});
    LogCapture log;
    auto store = openGameStore(file, log);
    EXPECT_FALSE(store->saving());
    store->setInt("coins", 10000);
    // Setting and reading still work from memory, so the game can go on without a file.
    EXPECT_EQ(store->getInt("coins"), 10000);
    store.reset();
    ASSERT_THAT(log.lines(), SizeIs(1));
    EXPECT_THAT(log.lines()[0], HasSubstr("cannot read or save progress file " + file.string()));
    EXPECT_THAT(log.lines()[0], HasSubstr("playing on empty progress in memory, nothing will be saved this run"));
    EXPECT_THAT(movedAside(dir.path()), IsEmpty());
    EXPECT_EQ(readFile(file / "something"), std::vector<char>{'x'});
}

TEST(StoreUnavailable, ReadOnlyStoreReadsWhileAnotherSavesAndWritesNothing) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    LogCapture log;
    auto saver = openGameStore(file, log);
    saver->setInt("coins", 500);
    // Needed before the reader opens, since it can only see what has reached the file.
    saver->flush();
    {
        auto reader = openGameStore(file, log, true);
        EXPECT_FALSE(reader->saving());
        EXPECT_EQ(reader->getInt("coins"), 500);
        // The reader may accept the value, but neither its flush nor its close may carry it to the
        // file, which the final 500 confirms.
        reader->setInt("coins", 1);
        reader->flush();
    }
    // Closes the saver before the last check, so the value read there comes from the file.
    saver.reset();
    EXPECT_EQ(openGameStore(file, log)->getInt("coins"), 500);
    EXPECT_THAT(log.lines(), IsEmpty());
}

}  // namespace
}  // namespace rh::test
