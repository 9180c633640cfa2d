/*
 * Names each folder by process id and a counter, so test programs running side by side and several
 * folders in one program stay apart.
 */
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>

namespace rh::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() / ("rh-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    // Clears leftovers of an earlier process that had the same id.
    fs::remove_all(path_, ec);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace rh::test
