#include "platform/files.h"

#include <QFile>
#include <QSaveFile>
#include <string>

#include "platform/log.h"

namespace {
QString path_in(const std::filesystem::path& folder, std::string_view name) {
    return QString::fromStdString((folder / std::string(name)).string());
}
}  // namespace

bool Files::valid_name(std::string_view name) {
    if (name == "avatar" || name == "lang_icon" || name == "music_bk") return true;
    constexpr std::string_view photo = "img_photo_";
    if (!name.starts_with(photo)) return false;
    const std::string_view number = name.substr(photo.size());
    // Numbers as the photo counter writes them: decimal digits, no leading zeros, within 32 bits.
    if (number.empty() || number.size() > 10 || (number.size() > 1 && number[0] == '0')) return false;
    for (char c : number)
        if (c < '0' || c > '9') return false;
    return std::stoull(std::string(number)) <= 0x7fffffffULL;
}

bool Files::accept(std::string_view name) const {
    if (valid_name(name)) return true;
    log_line("File cache: refused the file name \"" + std::string(name) + "\"");
    return false;
}

bool Files::save(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    if (!accept(name)) return false;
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
    if (!accept(name)) return false;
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
    return std::vector<std::uint8_t>(data.begin(), data.end());
}
