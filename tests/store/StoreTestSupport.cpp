/*
 * Shared helpers that open stores with their log captured and that read, write and scramble files
 * as raw bytes. A store gets its log sink from a LogCapture, whose mutex lets store threads append
 * while a test reads. The file helpers report no errors, so tests notice a failure through the
 * contents.
 */
#include "tests/store/StoreTestSupport.h"

#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace rh::test {

namespace fs = std::filesystem;

std::function<void(std::string_view)> LogCapture::sink() {
    // The sink keeps a bare pointer to this object, so the LogCapture must outlive every store
    // that was given it.
    return [this](std::string_view line) {
        const std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    };
}

std::vector<std::string> LogCapture::lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::linesWith(std::string_view text) const {
    std::vector<std::string> found;
    // Loops over the copy that lines() returns, so the lock is already released and moving strings
    // out leaves the capture intact.
    for (std::string& line : lines()) {
        if (line.find(text) != std::string::npos) found.push_back(std::move(line));
    }
    return found;
}

std::unique_ptr<SqliteStore> openStore(const fs::path& file, LogCapture& log,
                                       std::function<bool()> injectCommitFailure) {
    SqliteStoreOptions options;
    options.file = file;
    options.log = log.sink();
    options.injectCommitFailure = std::move(injectCommitFailure);
    return SqliteStore::open(std::move(options));
}

std::unique_ptr<SqliteStore> openGameStore(const fs::path& file, LogCapture& log, bool readOnly) {
    SqliteStoreOptions options;
    options.file = file;
    options.log = log.sink();
    options.readOnly = readOnly;
    options.playedMarker = "FirstTimePlay";
    return SqliteStore::open(std::move(options));
}

std::vector<fs::path> movedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    // With an error code, a folder that cannot be listed gives an empty result instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("progress.db.corrupt-", 0) == 0 && !name.ends_with("-wal")) found.push_back(entry.path());
    }
    return found;
}

void writeFile(const fs::path& file, const std::vector<char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<char> readFile(const fs::path& file) {
    // A missing file reads as empty, so callers cannot tell it from a 0-byte one.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<char> randomBytes(std::size_t count, std::uint32_t seed) {
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on
    // each run.
    std::mt19937 rng(seed);
    std::vector<char> bytes(count);
    for (char& byte : bytes) byte = static_cast<char>(rng() & 0xff);
    return bytes;
}

}  // namespace rh::test
