#include "platform/log.h"

#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>

namespace {

// Lines come from the UI thread and from worker threads alike. Recursive, so that a listener which
// itself logs does not deadlock (it must not add or remove listeners from inside the callback).
std::recursive_mutex& log_mutex() {
    static std::recursive_mutex m;
    return m;
}

bool put_line(std::FILE* f, std::string_view line) {
    const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputc('\n', f) != EOF;
    return ok;
}

}  // namespace

Log& Log::instance() {
    static Log log;
    return log;
}

std::string Log::open_file(const std::filesystem::path& file) {
    std::lock_guard lock(log_mutex());
    close_file();
    std::string why;
    try {
        if (file.has_parent_path()) create_private_folders(file.parent_path());
    } catch (const std::exception& e) {
        why = e.what();
    }
    const int fd = why.empty() ? ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600) : -1;
    struct stat st{};
    if (!why.empty()) {
        // said below
    } else if (fd < 0 && errno == ELOOP) {
        why = "it is a symbolic link, which is not followed; remove it";
    } else if (fd < 0) {
        why = std::strerror(errno);
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is not a plain file; remove it";
    } else {
        file_ = ::fdopen(fd, "a");
        if (!file_) why = std::strerror(errno);
    }
    if (!file_ && fd >= 0) ::close(fd);
    if (file_) return {};
    why = "Cannot open log file " + file.string() + ": " + why + " (lines go to standard error only)";
    write(why);
    return why;
}

void Log::close_file() {
    std::lock_guard lock(log_mutex());
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void Log::write(std::string_view line) {
    std::lock_guard lock(log_mutex());
    if (to_stderr_) (void)put_line(stderr, line);
    if (file_) {
        // Flushed line by line: the lines just before a crash are the ones worth having. A full disk
        // loses log lines, never the app: the failure is said once on standard error, the stream is
        // made usable again, and writing resumes when there is room.
        const bool ok = put_line(file_, line) && std::fflush(file_) == 0;
        if (!ok) {
            const int err = errno;
            std::clearerr(file_);
            if (!file_failing_) {
                const std::string note = std::string("Log file: lines are being lost: ") + std::strerror(err);
                (void)put_line(stderr, note);
            }
        }
        file_failing_ = !ok;
    }
    for (const auto& entry : listeners_) entry.second(line);
}

int Log::add_listener(Listener l) {
    std::lock_guard lock(log_mutex());
    const int id = next_id_++;
    listeners_.emplace_back(id, std::move(l));
    return id;
}

void Log::remove_listener(int id) {
    std::lock_guard lock(log_mutex());
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}
