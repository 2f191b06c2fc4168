#pragma once
// A posted form, its fields kept in the order they came, read from either body kind the app sends.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

struct FormField {
    std::string name;
    std::string value;         // text, or the raw bytes of a file field
    std::string filename;      // empty for a text field
    std::string content_type;  // of a file field, as sent
    bool is_file = false;
};

class Form {
public:
    std::vector<FormField> fields;
    std::string kind;  // "urlencoded" or "multipart"

    // The first text field of that name, or none.
    const std::string* text(std::string_view name) const;
    std::string text_or(std::string_view name, std::string_view fallback) const;
    // The first file field of that name, or none.
    const FormField* file(std::string_view name) const;
};

// Decodes an application/x-www-form-urlencoded body; none, with `error` set, when it is malformed.
std::optional<Form> parse_urlencoded(std::string_view body, std::string& error);

// True when `s` is well-formed UTF-8 (no overlong forms, no surrogates).
bool valid_utf8(std::string_view s);
// Number of code points of a well-formed UTF-8 text.
size_t utf8_length(std::string_view s);
// True when the text holds a control character other than the ones `allow` names (e.g. "\n\t").
bool has_control(std::string_view s, std::string_view allow = {});

}  // namespace devserver
