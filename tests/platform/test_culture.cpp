/*
 * Checks how text for people is written and read back under a locale: decimal signs, two-decimal
 * rounding, dates, times of day and stored translations. Most tests build a Culture from a locale
 * name and run a table of inputs through it, and the number table is written for en_US and turned
 * into the vi_VN expectation by swapping the decimal sign. Round trips tie writing to reading,
 * because what general() and f2() produce goes back through parse_float(). The tests share no
 * state, and the translation test makes its own store in a temporary folder.
 */
#include "platform/prefs.h"
#include "platform/culture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include <limits>
#include <optional>
#include <string>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Culture, SeparatorsComeFromTheLocale) {
    EXPECT_EQ(Culture("en_US").decimal_point(), ".");
    EXPECT_EQ(Culture("vi_VN").decimal_point(), ",");
    EXPECT_EQ(Culture("de_DE").decimal_point(), ",");
    EXPECT_EQ(Culture("ar_EG").decimal_point(), "\u066B");
    EXPECT_EQ(Culture("fa_IR").decimal_point(), "\u066B");
    EXPECT_EQ(Culture("hi_IN").decimal_point(), ".");
    EXPECT_EQ(Culture("en_US").date_separator(), '/');
    EXPECT_EQ(Culture("de_DE").date_separator(), '.');
}

// Both texts are as en_US writes them; the vi_VN form is derived from them in the loop.
struct NumberCase {
    float value;
    const char* general;
    const char* f2;
};

// The general form stays plain for 1e14 and 0.00001 and turns to an exponent of at least two
// digits at 1e15 and 1.5e-6. The two-decimal form never uses an exponent and prints the float's
// exact value, so 1e14f, which is really 100000000376832, shows those digits.
TEST(Culture, GeneralAndF2InBothDecimalPoints) {
    const NumberCase cases[] = {
        {1.0f, "1", "1.00"},
        {0.5f, "0.5", "0.50"},
        {12.25f, "12.25", "12.25"},
        {0.1f, "0.1", "0.10"},
        {-3.75f, "-3.75", "-3.75"},
        {0.0f, "0", "0.00"},
        {1000000.0f, "1000000", "1000000.00"},
        {123456792.0f, "123456790", "123456792.00"},  // shortest digits, padded with zeros
        {1e14f, "100000000000000", "100000000376832.00"},
        {1e15f, "1E+15", "999999986991104.00"},
        {1.5e16f, "1.5E+16", "15000000408846336.00"},
        {0.0001f, "0.0001", "0.00"},
        {0.00001f, "0.00001", "0.00"},
        {1.5e-6f, "1.5E-06", "0.00"},
        {1e-30f, "1E-30", "0.00"},
        {3.4e38f, "3.4E+38", "339999995214436424907732413799364296704.00"},
        {2.675f, "2.675", "2.67"},  // exact value is just under 2.675
        {1.005f, "1.005", "1.00"},
        {0.125f, "0.125", "0.13"},  // exact ties round away from zero, as money is rounded
        {-0.125f, "-0.125", "-0.13"},
        {-0.004f, "-0.004", "0.00"},  // rounds to nothing: no sign
        {-0.0f, "-0", "0.00"},
        {9.995f, "9.995", "9.99"},    // exact value is just under 9.995
        {99.999f, "99.999", "100.00"},  // the carry runs through every digit
        {-999.999f, "-999.999", "-1000.00"},
        {1234.5f, "1234.5", "1234.50"},  // no group separators
        {kInf, "Infinity", "Infinity"},
        {-kInf, "-Infinity", "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN", "NaN"},
    };
    const Culture en("en_US");
    const Culture vi("vi_VN");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.general);
        EXPECT_EQ(en.general(c.value), c.general);
        EXPECT_EQ(en.f2(c.value), c.f2);
        // Swapping each point for a comma is enough because neither form groups digits. "1.5E+16"
        // becomes "1,5E+16", while "Infinity" and "NaN" hold no point and must come out the same
        // in both cultures.
        std::string g = c.general;
        std::string f = c.f2;
        for (char& ch : g)
            if (ch == '.') ch = ',';
        for (char& ch : f)
            if (ch == '.') ch = ',';
        EXPECT_EQ(vi.general(c.value), g);
        EXPECT_EQ(vi.f2(c.value), f);
    }
}

TEST(Culture, GeneralReadsBackAsTheSameFloatInEveryCulture) {
    // 7.038531e-26 is the one float whose shortest text reads back wrong when rounded through a double.
    for (const char* name : {"en_US", "vi_VN", "de_DE", "ar_EG", "fa_IR", "hi_IN", "ar_SA", "ps_AF"}) {
        const Culture c(name);
        for (const float v : {0.1f, -1.0f / 3.0f, 12.5f, -0.0f, 16777216.0f, 7.038531e-26f,
                              std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::lowest(), 9.999999e14f}) {
            // A refused text gives an empty optional, which equals no float, so a failed parse
            // fails here too. Negative zero compares equal to zero, so its sign is not checked by
            // this line.
            EXPECT_EQ(c.parse_float(c.general(v)), v) << name << " " << c.general(v);
            // Two decimals lose digits, so the result is compared with the rounded text and not
            // with v: -1/3 is written as -0.33 and must read back as the float nearest -0.33.
            EXPECT_EQ(c.parse_float(c.f2(v)), std::stof(Culture("C").f2(v))) << name << " " << c.f2(v);
        }
    }
}

TEST(Culture, ArabicScriptCulturesWriteTheirDecimalSignAndTakeThePointToo) {
    const Culture ar("ar_EG");
    EXPECT_EQ(ar.general(12.5f), "12\u066B5");
    EXPECT_EQ(ar.f2(0.125f), "0\u066B13");
    EXPECT_EQ(ar.general(1.5e16f), "1\u066B5E+16");
    EXPECT_EQ(ar.parse_float("12\u066B5"), 12.5f);
    EXPECT_EQ(ar.parse_float("12.5"), 12.5f);  // the keyboard's ASCII point
    EXPECT_EQ(ar.parse_float("\u0661\u0662\u066B\u0665"), 12.5f);  // Arabic-Indic digits as typed
    EXPECT_EQ(ar.parse_float("1\u066C250"), 1250.0f);  // grouped
    // The comma is neither this culture's decimal sign nor the accepted ASCII point, so the text
    // is refused and not read as 125.
    EXPECT_EQ(ar.parse_float("12,5"), std::nullopt);
    EXPECT_EQ(Culture("fa_IR").parse_float("2.5"), 2.5f);
    // Where the point groups digits it keeps that meaning.
    EXPECT_EQ(Culture("de_DE").parse_float("1.250"), 1250.0f);
}

// An empty optional means that culture must refuse the text.
struct ParseCase {
    const char* text;
    std::optional<float> en;
    std::optional<float> vi;
};

// Refusal covers the whole text: a trailing unit, a second decimal sign or misplaced grouping
// yields nothing, not the leading number. Range is strict at both ends, so 1e39 does not become
// infinity, and 1e-50, below the smallest float, does not become zero.
TEST(Culture, ParseFloatFollowsTheCulture) {
    const ParseCase cases[] = {
        {"12.5", 12.5f, std::nullopt},
        {"12,5", std::nullopt, 12.5f},
        {"  7 ", 7.0f, 7.0f},
        {"-0.25", -0.25f, std::nullopt},
        {"-0,25", std::nullopt, -0.25f},
        {"1e3", 1000.0f, 1000.0f},
        {"+2", 2.0f, 2.0f},
        {"1,234.5", 1234.5f, std::nullopt},  // grouped digits, as QLocale reads them
        {"1.234,5", std::nullopt, 1234.5f},
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
        {"1,2,3", std::nullopt, std::nullopt},
        {"12.5km", std::nullopt, std::nullopt},
        {"1e39", std::nullopt, std::nullopt},  // beyond float
        {"3.4028236e38", std::nullopt, std::nullopt},
        {"1e-50", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
    };
    const Culture en("en_US");
    const Culture vi("vi_VN");
    for (const auto& c : cases) {
        // The quotes make the empty and the blank texts visible in a failure message.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(en.parse_float(c.text), c.en);
        EXPECT_EQ(vi.parse_float(c.text), c.vi);
    }
}

// The limits are those of 32 bits: -2147483648 is accepted, while 2147483648, one past the
// maximum, is refused and does not wrap. Surrounding spaces are allowed, a fraction is not.
TEST(Culture, ParseInt) {
    const Culture en("en_US");
    EXPECT_EQ(en.parse_int(" 42 "), 42);
    EXPECT_EQ(en.parse_int("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(en.parse_int("2147483648"), std::nullopt);
    EXPECT_EQ(en.parse_int("4.5"), std::nullopt);
    EXPECT_EQ(en.parse_int(""), std::nullopt);
    EXPECT_EQ(en.parse_int("x1"), std::nullopt);
}

TEST(Culture, TodayUsesMonthDayYearWithTheCultureSeparator) {
    // The date is read on both sides of the calls because midnight may pass between them; both
    // texts have to fit one of the two dates.
    const QDate before = QDate::currentDate();
    const std::string en = Culture("en_US").today_mdy();
    const std::string de = Culture("de_DE").today_mdy();
    const QDate after = QDate::currentDate();
    for (const QDate& d : {before, after}) {
        // Month and day carry no leading zero, so month 3 and day 5 start as "3/5/" in en_US and
        // "3.5." in de_DE.
        const std::string m = std::to_string(d.month());
        const std::string day = std::to_string(d.day());
        const std::string y = std::to_string(d.year());
        if (en == m + "/" + day + "/" + y && de == m + "." + day + "." + y) return;
    }
    ADD_FAILURE() << en << " " << de;
}

// Fractions are cut off, not rounded, and whole days drop out: 90061 is 86400 + 3661, which leaves
// 01:01:01. 3.0e9 does not fit a signed 32-bit integer, yet must still leave 19200 seconds,
// 05:20:00. Negative and non-finite input gives midnight.
TEST(Hms, TimeOfDayFromSeconds) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {0.0f, "00:00:00"},       {59.9f, "00:00:59"},      {61.0f, "00:01:01"},
        {3661.0f, "01:01:01"},    {90061.0f, "01:01:01"},   {86400.0f + 3600.0f, "01:00:00"},
        {86399.0f, "23:59:59"},   {86400.0f, "00:00:00"},   {-5.0f, "00:00:00"},
        {3.0e9f, "05:20:00"},     {kInf, "00:00:00"},       {std::numeric_limits<float>::quiet_NaN(), "00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(hms_text(c.seconds), c.text) << c.seconds;
}

// The fallback is used when the key is absent or holds an integer; an empty stored string counts
// as a translation.
TEST(TrText, StoredTextWinsEvenWhenEmpty) {
    QTemporaryDir dir;
    Prefs p(std::filesystem::path(dir.path().toStdString()) / "prefs.db");
    ASSERT_TRUE(p.set_string("lang.start", "Bắt đầu"));
    ASSERT_TRUE(p.set_string("lang.blank", ""));
    ASSERT_TRUE(p.set_int("lang.number", 3));
    EXPECT_EQ(tr_text(p, "lang.start", "Start"), "Bắt đầu");
    EXPECT_EQ(tr_text(p, "lang.blank", "Blank"), "");
    EXPECT_EQ(tr_text(p, "lang.absent", "Absent"), "Absent");
    EXPECT_EQ(tr_text(p, "lang.number", "Number"), "Number");
}

}  // namespace
