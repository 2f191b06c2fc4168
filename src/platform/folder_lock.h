#pragma once
// One app per data folder. Two apps writing one store would number their trips from the same count and
// overwrite each other's entries, so the second one is refused at start. The lock is the kernel's
// (flock on a file in the folder): a process that is killed leaves nothing stuck behind.
//
// The folder holds where the car went and, later, the account: it is made for this user alone, and a
// folder that someone else made or may write (a pre-created /tmp/meter) is refused, since they could
// plant links in it or swap the store.
#include <filesystem>

// Creates `folder` and each missing parent with mode 0700. Throws std::runtime_error naming the part
// that cannot be made.
void create_private_folders(const std::filesystem::path& folder);

// Throws std::runtime_error with a message for the user when `folder` belongs to another user or
// others may write it.
void check_private_folder(const std::filesystem::path& folder);

class FolderLock {
public:
    // Makes the folder when absent (0700), checks that it is this user's, and takes the lock on
    // `folder`/`name`, creating the file (0600) when absent. Throws std::runtime_error with a message for
    // the user when another process holds it (naming that process), when a symbolic link or anything but
    // a plain file is found there, or when the folder or file cannot be made.
    explicit FolderLock(const std::filesystem::path& folder, const char* name = "taximeter.lock");
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};
