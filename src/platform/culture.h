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

// Localized text: the stored text under `key` when the key is present (even when it is empty), else the
// English default written at the place of use.
std::string tr_text(const Prefs& prefs, std::string_view key, std::string_view english);
