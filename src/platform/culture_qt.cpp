#include "platform/culture.h"

#include "platform/prefs.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The empty name stands for the system's culture. QLocale::system() is asked again each time rather
// than rebuilt from its name, so that split settings (say LC_NUMERIC apart from LANG) are honoured.
QLocale locale_of(const std::string& name) {
    return name.empty() ? QLocale::system() : QLocale(QString::fromStdString(name));
}

// Our texts are ASCII-punctuated; a culture whose separator is not ASCII falls back to the default.
char ascii_or(const QString& s, char fallback) {
    if (s.size() != 1 || s.at(0).unicode() >= 0x80) return fallback;
    return static_cast<char>(s.at(0).unicode());
}

// The first character in a date format that is neither a field letter, a blank nor a quote.
char separator_in(const QString& format) {
    for (const QChar c : format) {
        if (c.isLetter() || c.isSpace() || c == u'\'') continue;
        return ascii_or(QString(c), '/');
    }
    return '/';
}

std::string non_finite(float v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

void use_decimal_point(std::string& s, const std::string& point) {
    if (point == ".") return;
    if (const size_t at = s.find('.'); at != std::string::npos) s.replace(at, 1, point);
}

QString trimmed_qstring(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).trimmed();
}

// Lays out the shortest round-trip digits of `v` ("d.ddde±x" from to_chars) in the general form.
std::string general_layout(float v) {
    std::array<char, 32> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
    const std::string_view sci(buf.data(), static_cast<size_t>(res.ptr - buf.data()));

    std::string out;
    size_t pos = 0;
    if (sci[pos] == '-') {
        out += '-';
        ++pos;
    }
    const size_t e_pos = sci.find('e');
    std::string digits;
    for (size_t i = pos; i < e_pos; ++i)
        if (sci[i] != '.') digits += sci[i];
    const int exp = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
    const int n = static_cast<int>(digits.size());

    if (exp >= -5 && exp <= 14) {
        if (exp < 0) {
            out += "0.";
            out.append(static_cast<size_t>(-exp - 1), '0');
            out += digits;
        } else if (n <= exp + 1) {
            out += digits;
            out.append(static_cast<size_t>(exp + 1 - n), '0');
        } else {
            out.append(digits, 0, static_cast<size_t>(exp + 1));
            out += '.';
            out.append(digits, static_cast<size_t>(exp + 1));
        }
        return out;
    }
    out += digits[0];
    if (n > 1) {
        out += '.';
        out.append(digits, 1);
    }
    out += exp < 0 ? "E-" : "E+";
    const int mag = std::abs(exp);
    if (mag < 10) out += '0';
    out += std::to_string(mag);
    return out;
}

}  // namespace

bool Culture::known(std::string_view locale_name) {
    if (locale_name.empty() || locale_name == "C" || locale_name == "POSIX") return true;
    // Qt gives the C locale for a name it cannot read.
    return QLocale(QString::fromUtf8(locale_name.data(), static_cast<qsizetype>(locale_name.size()))).language() !=
           QLocale::C;
}

Culture::Culture(std::string_view locale_name) : name_(locale_name) {
    const QLocale loc = locale_of(name_);
    decimal_ = loc.decimalPoint().toStdString();
    if (decimal_.empty()) decimal_ = ".";
    date_sep_ = separator_in(loc.dateFormat(QLocale::ShortFormat));
}

std::string Culture::general(float v) const {
    if (!std::isfinite(v)) return non_finite(v);
    std::string s = general_layout(v);
    use_decimal_point(s, decimal_);
    return s;
}

std::string Culture::f2(float v) const {
    if (!std::isfinite(v)) return non_finite(v);
    // Money is rounded half away from zero, as a person rounds: 0.125 shows 0.13. The float's exact
    // decimal expansion is printed far enough that its third decimal is exact, then rounded by hand.
    std::array<char, 96> buf{};
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<double>(v), std::chars_format::fixed, 40);
    std::string exact(buf.data(), res.ptr);
    const size_t point = exact.find('.');
    std::string s = exact.substr(0, point + 3);
    if (exact[point + 3] >= '5') {
        // Add one unit in the last place, carrying through the digits.
        size_t i = s.size();
        while (i-- > 0) {
            if (s[i] == '.' || s[i] == '-') continue;
            if (s[i] == '9') {
                s[i] = '0';
                continue;
            }
            ++s[i];
            break;
        }
        if (i == static_cast<size_t>(-1)) s.insert(s[0] == '-' ? 1 : 0, "1");
    }
    // An amount that rounds to nothing carries no sign: -0.004 and -0 show 0.00.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    use_decimal_point(s, decimal_);
    return s;
}

std::optional<float> Culture::parse_float(std::string_view s) const {
    const QLocale loc = locale_of(name_);
    QString text = trimmed_qstring(s);
    const QString point = loc.decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() >= 0x80 && !loc.groupSeparator().contains(u'.'))
        text.replace(u'.', point);
    bool ok = false;
    const double d = loc.toDouble(text, &ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;

    // QLocale has judged the text; now read it straight into a float where we can. Going through the
    // double rounds twice, which for 7.038531e-26 lands on the neighbouring float, and
    // QLocale::toFloat even refuses "3.4028235E+38", the shortest text of the largest float.
    if (!text.contains(loc.groupSeparator())) {
        QString ascii = text;
        ascii.replace(point, QStringLiteral("."));
        const std::string plain = ascii.toStdString();
        float f = 0.0f;
        const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), f);
        if (res.ptr == plain.data() + plain.size()) {
            if (res.ec != std::errc{}) return std::nullopt;  // beyond the float range either way
            return f;
        }
    }
    // Grouped digits, a '+' sign and the like: the double is close enough.
    constexpr double max = std::numeric_limits<float>::max();
    constexpr double overflow = 0x1.ffffffp127;  // halfway from the largest float to 2^128
    if (std::fabs(d) >= overflow) return std::nullopt;
    const float f = std::fabs(d) > max ? static_cast<float>(std::copysign(max, d)) : static_cast<float>(d);
    if (f == 0.0f && d != 0.0) return std::nullopt;  // too small for any float, as QLocale has it
    return f;
}

std::optional<std::int32_t> Culture::parse_int(std::string_view s) const {
    bool ok = false;
    const int v = locale_of(name_).toInt(trimmed_qstring(s), &ok);
    if (!ok) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::string Culture::now_date_time() const {
    return locale_of(name_).toString(QDateTime::currentDateTime(), QLocale::ShortFormat).toStdString();
}

std::string Culture::today_mdy() const {
    const QDate d = QDate::currentDate();
    const std::string year = std::to_string(d.year());
    const std::string sep(1, date_sep_);
    return std::to_string(d.month()) + sep + std::to_string(d.day()) + sep +
           std::string(year.size() < 4 ? 4 - year.size() : 0, '0') + year;
}

std::string hms_text(float seconds) {
    // Only the time of day is shown, so reduce modulo one day first: exact for every float, and no
    // integer overflow however large the count. Negative, NaN and infinite counts show as zero.
    const double whole = std::trunc(static_cast<double>(seconds));
    const int in_day = whole > 0 && std::isfinite(whole) ? static_cast<int>(std::fmod(whole, 86400.0)) : 0;
    const int parts[3] = {in_day / 3600, in_day / 60 % 60, in_day % 60};
    std::string out;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) out += ':';
        out += static_cast<char>('0' + parts[i] / 10);
        out += static_cast<char>('0' + parts[i] % 10);
    }
    return out;
}

std::string tr_text(const Prefs& prefs, std::string_view key, std::string_view english) {
    const std::string* stored = prefs.find_string(key);
    return stored ? *stored : std::string(english);
}

bool has_right_to_left(std::string_view text) {
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Letters beyond the first 64K (old scripts) are left out: no text of the app carries them.
        switch (s.at(i).direction()) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
                return true;
            default:
                break;
        }
    }
    return false;
}

std::string isolate(std::string_view value) {
    return "\u2068" + std::string(value) + "\u2069";
}

std::string isolated_in(std::string_view sentence, std::string_view value) {
    if (value.empty() || (!has_right_to_left(sentence) && !has_right_to_left(value))) return std::string(value);
    return isolate(value);
}

std::string put_value(std::string text, std::string_view mark, std::string_view value) {
    const auto at = text.find(mark);
    if (at == std::string::npos) return text;
    std::string around = text;
    around.erase(at, mark.size());
    return text.replace(at, mark.size(), isolated_in(around, value));
}

namespace {
bool starts_link(std::string_view rest) {
    return rest.starts_with("https://") || rest.starts_with("http://") || rest.starts_with("www.") ||
           rest.starts_with("mailto:") || rest.starts_with("tel:");
}
bool blank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
}  // namespace

std::string isolate_links(std::string_view text) {
    if (!has_right_to_left(text)) return std::string(text);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (blank(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !blank(text[end])) ++end;
        const std::string_view word = text.substr(i, end - i);
        i = end;
        // An e-mail address: a word of one direction with an "@" and a dot after it.
        const auto at = word.find('@');
        const bool mail = at != std::string_view::npos && word.find('.', at) != std::string_view::npos &&
                          !has_right_to_left(word);
        if (!starts_link(word) && !mail) {
            out += word;
            continue;
        }
        // A sentence's full stop, comma or bracket after a link is the sentence's, not the link's.
        std::size_t keep = word.size();
        while (keep > 0 && (word[keep - 1] == '.' || word[keep - 1] == ',' || word[keep - 1] == ')')) --keep;
        out += isolate(word.substr(0, keep));
        out += word.substr(keep);
    }
    return out;
}
