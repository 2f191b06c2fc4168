#include "platform/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

void create_private_folders(const std::filesystem::path& folder) {
    std::filesystem::path at;
    for (const auto& part : folder) {
        at /= part;
        struct stat st{};
        if (::stat(at.c_str(), &st) == 0 || errno != ENOENT) continue;  // what is there is looked at below
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot create the folder " + at.string() + ": " + std::strerror(errno));
    }
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::runtime_error(folder.string() + " is not a folder");
}

void check_private_folder(const std::filesystem::path& folder) {
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0)
        throw std::runtime_error("cannot read the data folder " + folder.string() + ": " + std::strerror(errno));
    if (st.st_uid != ::geteuid())
        throw std::runtime_error("the data folder " + folder.string() +
                                 " belongs to another user; choose a folder of your own with --data");
    if (st.st_mode & S_IWOTH)
        throw std::runtime_error("the data folder " + folder.string() +
                                 " can be written by every user; make it yours alone (chmod o-w) or choose another "
                                 "folder with --data");
}

FolderLock::FolderLock(const std::filesystem::path& folder, const char* name) {
    create_private_folders(folder);
    check_private_folder(folder);
    const std::filesystem::path file = folder / name;
    // Not followed: a link planted there would have the pid written into whatever it points at. Not
    // blocking: a FIFO planted there would hang the open.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0 && errno == ELOOP)
        throw std::runtime_error("the lock file " + file.string() +
                                 " is a symbolic link, which is not followed; remove it and start again");
    if (fd_ < 0)
        throw std::runtime_error("cannot open the lock file " + file.string() + ": " + std::strerror(errno));
    struct stat st{};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw std::runtime_error("the lock file " + file.string() + " is not a plain file; remove it and start again");
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        // The holder wrote its process id into the file; it is only for the message.
        char buf[32] = {};
        const ssize_t n = ::pread(fd_, buf, sizeof buf - 1, 0);
        std::string holder = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        if (holder.find_first_not_of("0123456789") != std::string::npos) holder.clear();
        ::close(fd_);
        fd_ = -1;
        if (err == EWOULDBLOCK)
            throw std::runtime_error("the data folder " + folder.string() + " is in use by another taximeter" +
                                     (holder.empty() ? std::string() : " (process " + holder + ")") +
                                     "; close it first, or choose another folder with --data");
        throw std::runtime_error("cannot lock the data folder " + folder.string() + ": " + std::strerror(err));
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
        // The id is only a courtesy for the message of a refused second app; the lock holds without it.
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}
