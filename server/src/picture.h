#pragma once
// Pictures users upload (avatars): decoded and written again, so what the server keeps and serves is a
// plain picture and nothing that rode along in the file (trailing bytes, a page or script that a
// browser might run, metadata with where it was taken).
#include <optional>
#include <string>

namespace devserver {

struct Picture {
    std::string bytes;
    std::string type;  // "image/png" or "image/jpeg"
};

// A PNG or JPEG (told by its first bytes) of at most `max_side` pixels a side, written again in its own
// format; none when it is neither, cannot be decoded, or is larger.
std::optional<Picture> reencode_picture(const std::string& bytes, int max_side = 4096);

}  // namespace devserver
