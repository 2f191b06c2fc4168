#include "platform/outside_link.h"

#include <array>
#include <cctype>

#include "platform/log.h"

namespace {

// The web, mail and messages, the phone, and the app stores the server's store links use.
constexpr std::array<std::string_view, 9> kAllowed{
    "https", "http", "mailto", "sms", "tel", "market", "samsungapps", "ms-windows-store", "amzn",
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool scheme_char(char c, bool first) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) return true;
    return !first && (std::isdigit(u) || c == '+' || c == '-' || c == '.');
}

}  // namespace

std::string outside_link_refusal(std::string_view url) {
    if (url.empty()) return "the link is empty";
    // A line break or another control character can end the link early or smuggle a second one in.
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "the link holds a control character";
    }
    // The scheme, as a URI spells it: a letter, then letters, digits, "+", "-" or ".", then ":".
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "the link has no scheme";
    for (std::size_t i = 0; i < colon; ++i)
        if (!scheme_char(url[i], i == 0)) return "the link has no scheme";
    const std::string scheme = lower(url.substr(0, colon));
    bool allowed = false;
    for (const auto s : kAllowed) allowed = allowed || scheme == s;
    if (!allowed) return "the scheme " + scheme + ": is not one the app opens";
    // A web link names a host; "https:" alone or "https:///x" opens nothing anyone meant.
    if (scheme == "http" || scheme == "https") {
        const std::string_view rest = url.substr(colon + 1);
        if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/' || rest[2] == '?' || rest[2] == '#')
            return "the web link names no host";
    }
    return {};
}

bool open_outside_link(Device& device, std::string_view url, std::string_view who) {
    const std::string why = outside_link_refusal(url);
    if (!why.empty()) {
        // The link itself may be long or carry what it should not; its size is enough to find it again.
        log_line(std::string(who) + ": a link was not opened (" + why + ", " + std::to_string(url.size()) + " bytes)");
        return false;
    }
    return device.open_link(std::string(url));
}
