/*
 * Keeps whole files in one folder under a fixed set of names. The constructor opens the folder and
 * records its device and inode. Saving and removing check the name first, then compare that record
 * with what the path names now; reading, listing and the existence test check names only, so they
 * follow the path wherever it leads. File errors come back as false, nullopt or a shorter list.
 */
#include "platform/files.h"

#include <QFile>
#include <QSaveFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include "platform/log.h"

namespace {
QString path_in(const std::filesystem::path& folder, std::string_view name) {
    return QString::fromStdString((folder / std::string(name)).string());
}
}  // namespace

namespace {
// A failed stat gives 0, 0, which differs from a recorded identity, so a deleted folder counts as
// replaced.
std::pair<std::uint64_t, std::uint64_t> identity_of(const std::filesystem::path& folder) {
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0) return {0, 0};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}
}  // namespace

Files::Files(std::filesystem::path folder) : folder_(std::move(folder)) {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Copies of a Files share this descriptor, and the last one to go closes it.
    held_ = std::shared_ptr<const int>(new int(fd), [](const int* p) {
        ::close(*p);
        delete p;
    });
    // Taken from the descriptor, not the path, so the identity is that of the folder held open
    // even if the path changes meanwhile.
    struct stat st{};
    if (::fstat(fd, &st) == 0) identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool Files::same_folder(std::string_view name) const {
    // With no identity recorded, as when the folder could not be opened at construction, there is
    // nothing to compare and the caller goes ahead.
    if (identity_ == std::pair<std::uint64_t, std::uint64_t>{0, 0} || identity_of(folder_) == identity_) return true;
    log_line("File cache: not writing " + std::string(name) + ": the data folder " + folder_.string() +
             " was deleted or replaced while the app ran");
    return false;
}

bool Files::valid_name(std::string_view name) {
    if (name == "avatar" || name == "lang_icon" || name == "music_bk") return true;
    constexpr std::string_view photo = "img_photo_";
    if (!name.starts_with(photo)) return false;
    const std::string_view number = name.substr(photo.size());
    // Numbers as the photo counter writes them: decimal digits, no leading zeros, within 32 bits.
    if (number.empty() || number.size() > 10 || (number.size() > 1 && number[0] == '0')) return false;
    for (char c : number)
        if (c < '0' || c > '9') return false;
    // At most ten digits get here, so stoull cannot overflow: img_photo_2147483647 passes,
    // img_photo_2147483648 does not, and img_photo_07 was refused above.
    return std::stoull(std::string(number)) <= 0x7fffffffULL;
}

bool Files::accept(std::string_view name) const {
    if (valid_name(name)) return true;
    log_line("File cache: refused the file name \"" + std::string(name) + "\"");
    return false;
}

bool Files::save(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    if (!accept(name) || !same_folder(name)) return false;
    // QSaveFile writes to a temporary file that commit() renames over the old one; returning
    // before that discards it and keeps the old file.
    QSaveFile f(path_in(folder_, name));
    // The user's picture and photos are for this user alone: the new file is made 0600 before a byte
    // goes in, whatever mode an older copy had.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !f.commit()) {
        log_line("File cache: cannot write " + std::string(name) + ": " + f.errorString().toStdString());
        return false;
    }
    return true;
}

bool Files::remove(std::string_view name) const {
    if (!accept(name) || !same_folder(name)) return false;
    QFile f(path_in(folder_, name));
    return !f.exists() || f.remove();
}

bool Files::exists(std::string_view name) const {
    if (!valid_name(name)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(folder_ / std::string(name), ec);
}

std::optional<std::vector<std::uint8_t>> Files::read(std::string_view name) const {
    if (!accept(name)) return std::nullopt;
    QFile f(path_in(folder_, name));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = f.readAll();
    // An empty file gives an empty vector, not nullopt.
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::vector<std::string> Files::names_starting(std::string_view prefix) const {
    std::vector<std::string> out;
    std::error_code ec;
    // A failed increment sets ec and ends the loop, so names found before it are still returned.
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A link is listed as itself (removing it leaves what it points at); a folder is no file.
        std::error_code kind;
        const auto type = it->symlink_status(kind).type();
        if (name.starts_with(prefix) && valid_name(name) &&
            (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink))
            out.push_back(name);
    }
    if (ec) log_line("File cache: cannot list " + folder_.string() + ": " + ec.message());
    return out;
}
