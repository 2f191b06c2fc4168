#pragma once
// Number, time and date texts in the phone's culture, and the localized-text lookup.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Prefs;

// The phone's culture: which decimal sign numbers carry and how dates are written. Built from a locale
// name such as "en_US" or "vi_VN"; the empty name means the system's. Numbers are written with ASCII
// digits and the culture's own decimal sign, which in Arabic-script cultures (ar_EG, fa_IR) is U+066B;
// whatever a culture writes, it reads back.
class Culture {
public:
    explicit Culture(std::string_view locale_name = {});
    // Whether the name is a culture the platform knows ("en_US", "vi_VN", "C"); "" is the phone's own.
    static bool known(std::string_view locale_name);
    const std::string& name() const { return name_; }
    const std::string& decimal_point() const { return decimal_; }  // UTF-8: ".", "," or "\u066B"
    char date_separator() const { return date_sep_; }

    // The general text form of a 32-bit float: the shortest digits that read back as the same float,
    // fixed notation for exponents from -5 to 14 ("1", "0.5", "12.25", "1000000"), otherwise
    // scientific ("1E+15", "1E-06"); "NaN", "Infinity", "-Infinity".
    std::string general(float v) const;
    // Fixed-point with two decimals ("F2"), rounded from the exact value: 0.1 -> "0.10".
    std::string f2(float v) const;
    // Parses a decimal number as the phone's culture writes it (surrounding blanks allowed). Where the
    // culture's decimal sign is not ASCII, the ASCII point is taken for it too, as phone keyboards offer
    // both. Nothing when the text is not a number.
    std::optional<float> parse_float(std::string_view s) const;
    std::optional<std::int32_t> parse_int(std::string_view s) const;

    // The platform's default date-and-time text of the current local time.
    std::string now_date_time() const;
    // Today as "M/d/yyyy" with the culture's date separator in place of "/".
    std::string today_mdy() const;

private:
    std::string name_;
    std::string decimal_ = ".";
    char date_sep_ = '/';
};

// "{0:D2}:{1:D2}:{2:D2}" of the hours (wrapping at 24), minutes and seconds of a number of seconds.
std::string hms_text(float seconds);

// Right-to-left text. A number, date, code or link put into a sentence of the other direction is
// drawn by the Unicode bidirectional algorithm together with what stands beside it: "Invoice Date:" in
// Arabic followed by "12/24/2026 8:13 PM" shows as "PM 8:13 12/24/2026". Unicode isolates (UAX #9:
// FSI ... PDI) keep such a value in its own order and leave the sentence around it as it was.

// Whether the text holds a right-to-left letter (Hebrew, Arabic, ...), an Arabic digit or a
// right-to-left mark.
bool has_right_to_left(std::string_view text);
// The value between FSI (U+2068) and PDI (U+2069): it takes the direction of its first strong letter,
// left to right when it has none (a plain number).
std::string isolate(std::string_view value);
// The value as it goes into `sentence`: isolated where the two may run in different directions (either
// holds right-to-left text), as it is otherwise, so a text in one direction stays byte for byte the same.
std::string isolated_in(std::string_view sentence, std::string_view value);
// The text with its first `mark` ("{0}") replaced by `value`, isolated as isolated_in says.
std::string put_value(std::string text, std::string_view mark, std::string_view value);
// The text with every link in it ("https://...", "www....", an e-mail address) isolated, when the text
// holds right-to-left text; a link ends at a blank.
std::string isolate_links(std::string_view text);

// Localized text: the stored text under `key` when the key is present (even when it is empty), else the
// English default written at the place of use.
std::string tr_text(const Prefs& prefs, std::string_view key, std::string_view english);
