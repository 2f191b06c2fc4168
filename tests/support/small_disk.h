#pragma once
// A small file system of its own (tmpfs with a size limit) for tests of a full disk. Mounting needs root;
// where it cannot be made, mounted() is false and the test says so and skips.
#include <QTemporaryDir>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

class SmallDisk {
public:
    explicit SmallDisk(const char* size = "4m") {
        const std::string opts = std::string("size=") + size + ",mode=0755";
        mounted_ = ::mount("tmpfs", root().c_str(), "tmpfs", 0, opts.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(root().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    std::filesystem::path root() const { return std::filesystem::path(dir_.path().toStdString()); }

    // Writes a filler file until the disk refuses more; true when it is then full. tmpfs hands out whole
    // pages, so what is left after a refused block cannot take a single page more.
    bool fill() {
        const std::filesystem::path f = root() / ("filler_" + std::to_string(fillers_.size()));
        FILE* out = std::fopen(f.c_str(), "wb");
        if (!out) return errno == ENOSPC;
        fillers_.push_back(f);
        const std::vector<char> block(4096, 'x');
        bool full = false;
        while (!full) full = std::fwrite(block.data(), 1, block.size(), out) != block.size() || std::fflush(out) != 0;
        const int err = errno;
        std::fclose(out);
        return err == ENOSPC;
    }
    void free_filler() {
        for (const auto& f : fillers_) std::filesystem::remove(f);
        fillers_.clear();
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::vector<std::filesystem::path> fillers_;
};
