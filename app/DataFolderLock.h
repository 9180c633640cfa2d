#pragma once
#include <filesystem>

namespace rh {

/// Claims the data folder for this copy of the game until it ends: one copy saves progress,
/// any other that starts on the same folder only reads it. The claim is an flock on
/// "roadhaven.lock" in the folder, so it is gone the moment its process is, however it ends.
class DataFolderLock {
public:
    enum class State {
        Held,       // this copy saves
        Busy,       // another copy holds the folder
        Unclaimed,  // no lock file could be opened (a read-only folder): nobody can save there
    };

    explicit DataFolderLock(const std::filesystem::path& folder);
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    [[nodiscard]] State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unclaimed;
};

}  // namespace rh
