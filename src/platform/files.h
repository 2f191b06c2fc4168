#pragma once
// The app's flat file cache in its persistent data folder: whole files addressed by name. Only the
// framework's own names are accepted ("avatar", "lang_icon", "music_bk", "img_photo_" and a number),
// so no name can reach outside the folder or overwrite the preferences store or the log beside them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

class Files {
public:
    explicit Files(std::filesystem::path folder) : folder_(std::move(folder)) {}

    static bool valid_name(std::string_view name);

    // Writes the whole file at once: a reader sees the old bytes or the new ones, never half of them.
    // False (and a log line) for a refused name or a failed write.
    bool save(std::string_view name, const std::vector<std::uint8_t>& bytes) const;
    bool remove(std::string_view name) const;  // true when no such file is left
    bool exists(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> read(std::string_view name) const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    bool accept(std::string_view name) const;
    std::filesystem::path folder_;
};
