/*
 * Decodes URL-encoded bodies into a Form and offers the text checks that suit the decoded values.
 * The parser splits the body at "&" and the first "=" and decodes each half separately, giving up
 * on the whole body at the first bad field. Decoding can produce arbitrary bytes, and the parser
 * does not check them; valid_utf8 and has_control are separate calls for that.
 */
#include "form.h"

namespace devserver {

const std::string* Form::text(std::string_view name) const {
    for (const FormField& f : fields)
        if (!f.is_file && f.name == name) return &f.value;
    return nullptr;
}

// The fallback applies only when the field is absent; a field sent empty returns the empty text.
std::string Form::text_or(std::string_view name, std::string_view fallback) const {
    const std::string* v = text(name);
    return v ? *v : std::string(fallback);
}

const FormField* Form::file(std::string_view name) const {
    for (const FormField& f : fields)
        if (f.is_file && f.name == name) return &f;
    return nullptr;
}

namespace {
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Replaces what out held. On false it may contain the part decoded before the fault, so callers
// must not use it then.
bool decode_component(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: "%41" has i + 2 = 2 below its size 3 and gives
            // "A", while "%4" fails.
            if (i + 2 >= in.size()) return false;
            const int hi = hex_value(in[i + 1]), lo = hex_value(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return true;
}
}  // namespace

std::optional<Form> parse_urlencoded(std::string_view body, std::string& error) {
    Form form;
    form.kind = "urlencoded";
    size_t pos = 0;
    // The bound is inclusive, so an empty body and a body ending in "&" enter once more with an
    // empty pair and leave through the break. Empty pairs are skipped: "a=1&&b=2" gives two
    // fields.
    while (pos <= body.size()) {
        size_t amp = body.find('&', pos);
        if (amp == std::string_view::npos) amp = body.size();
        const std::string_view pair = body.substr(pos, amp - pos);
        pos = amp + 1;
        if (pair.empty()) {
            if (amp == body.size()) break;
            continue;
        }
        const size_t eq = pair.find('=');
        FormField f;
        // Splitting comes before decoding, so "%26" and "%3D" stay part of a name or value.
        // Without "=", substr takes the whole pair as the name and the value stays empty; "a=b=c"
        // gives the value "b=c".
        if (!decode_component(pair.substr(0, eq), f.name) ||
            (eq != std::string_view::npos && !decode_component(pair.substr(eq + 1), f.value))) {
            error = "a field is not valid URL encoding";
            return std::nullopt;
        }
        if (f.name.empty()) {
            error = "a field has no name";
            return std::nullopt;
        }
        form.fields.push_back(std::move(f));
        if (amp == body.size()) break;
    }
    return form;
}

bool valid_utf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned cp;
        // The lead byte's high bits give the length and its low bits start the code point. For C3
        // A9, cp starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(len) > n) return false;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses a code point written longer than needed: C0 80 decodes to 0, which belongs in
        // one byte.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<size_t>(len);
    }
    return true;
}

size_t utf8_length(std::string_view s) {
    size_t count = 0;
    // Counts the bytes that start a character, so C3 A9 adds one.
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

bool has_control(std::string_view s, std::string_view allow) {
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // Compared as unsigned, because a plain char may be negative for bytes from 0x80 up and
        // would then pass as below 0x20.
        if ((u < 0x20 || u == 0x7F) && allow.find(c) == std::string_view::npos) return true;
    }
    return false;
}

}  // namespace devserver
