#pragma once
// The app's flat file cache in its persistent data folder: whole files addressed by name. Only the
// framework's own names are accepted ("avatar", "lang_icon", "music_bk", "img_photo_" and a number),
// so no name can reach outside the folder or overwrite the preferences store or the log beside them.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

class Files {
public:
    // Remembers which folder `folder` names now: once the path names another one (the folder was deleted
    // and made again, by someone or by a second app), writes are refused rather than put in there.
    explicit Files(std::filesystem::path folder);

    static bool valid_name(std::string_view name);

    // Writes the whole file at once: a reader sees the old bytes or the new ones, never half of them.
    // False (and a log line) for a refused name or a failed write.
    bool save(std::string_view name, const std::vector<std::uint8_t>& bytes) const;
    bool remove(std::string_view name) const;  // true when no such file is left
    bool exists(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> read(std::string_view name) const;
    // The names of the files there now that start with `prefix` and would be accepted, in no order:
    // what is on the disk, however many numbers a stored count claims.
    std::vector<std::string> names_starting(std::string_view prefix) const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    bool accept(std::string_view name) const;
    bool same_folder(std::string_view name) const;
    std::filesystem::path folder_;
    // The folder held open, so that its inode cannot be given to a folder made again in its place.
    std::shared_ptr<const int> held_;
    std::pair<std::uint64_t, std::uint64_t> identity_{0, 0};  // device and inode; 0, 0: not known
};
