#pragma once
// One app per data folder. Two apps writing one store would number their trips from the same count and
// overwrite each other's entries, so the second one is refused at start. The lock is the kernel's
// (flock on a file in the folder): a process that is killed leaves nothing stuck behind.
#include <filesystem>

class FolderLock {
public:
    // Takes the lock on `folder`/`name`, creating the file when absent. Throws std::runtime_error with
    // a message for the user when another process holds it (naming that process) or the file cannot be
    // made.
    explicit FolderLock(const std::filesystem::path& folder, const char* name = "taximeter.lock");
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};
