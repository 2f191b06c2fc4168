// The JSON reader of server answers: the text form of single values, safe member access, and the
// nesting limit on reading and writing.
#include "platform/config.h"
#include "platform/json.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include <iterator>
#include <string>

namespace {
// Puts inside at the centre of that many array pairs, so nested(2) gives [[1]]. The inner 1 is a
// plain value and adds no level of its own, which makes levels the exact depth of the text.
std::string nested(std::size_t levels, const std::string& inside = "1") {
    return std::string(levels, '[') + inside + std::string(levels, ']');
}
}  // namespace

TEST(Json, TextFormOfEachKindOfValue) {
    struct Case {
        const char* json;
        // No value and an empty text are different answers: "" must read as an empty string, while
        // null, {} and [1] must give nullopt.
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {R"("Đồng ý")", "Đồng ý"},
        {R"("")", ""},
        {"12", "12"},
        {"-7", "-7"},
        {"18446744073709551615", "18446744073709551615"},  // unsigned 64-bit, digits as sent
        {"1.5", "1.5"},
        {"2.50", "2.5"},
        {"true", "true"},
        {"false", "false"},
        {"null", std::nullopt},
        {"{}", std::nullopt},
        {"[1]", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto v = json::parse(c.json);
        ASSERT_TRUE(v);
        EXPECT_EQ(json::text_form(*v), c.text);
    }
}

TEST(Json, MembersOfWhatIsNotAnObjectOrLacksThemReadAsNoValue) {
    const auto v = json::parse(R"({"sel":1,"name":null,"list":[1],"key":"vi"})");
    ASSERT_TRUE(v);
    EXPECT_EQ(json::member_text(*v, "sel"), "1");
    EXPECT_EQ(json::member_text(*v, "key"), "vi");
    EXPECT_EQ(json::member_text(*v, "name"), std::nullopt);
    EXPECT_EQ(json::member_text_or_empty(*v, "name"), "");
    EXPECT_EQ(json::member_text_or_empty(*v, "missing"), "");
    EXPECT_EQ(json::member_text(*v, "list"), std::nullopt);
    // A list has no text form but is still found as a member. The pointer is asserted first
    // because the next line dereferences it.
    ASSERT_NE(json::member(*v, "list"), nullptr);
    EXPECT_TRUE(json::member(*v, "list")->is_array());
    // The text "key" equals the name looked up, so a string value must not be mistaken for a
    // member. Each entry has to be valid JSON, since the parse result is dereferenced unchecked.
    for (const char* not_object : {"[1]", "\"key\"", "3", "null"})
        EXPECT_EQ(json::member(*json::parse(not_object), "key"), nullptr) << not_object;
}

TEST(Json, WhatIsNotJsonGivesNoValue) {
    for (const char* bad : {"", " ", "{", "[1,]", "{\"a\":1}x", "<html>", "\"open"})
        EXPECT_FALSE(json::parse(bad)) << bad;
    EXPECT_TRUE(json::parse("\xEF\xBB\xBF{\"a\":1}"));  // a byte-order mark first is still JSON
}

TEST(Json, NestingPastTheLimitIsRefusedAndLoggedWithoutACrash) {
    // The limit is inclusive: kMaxDepth brackets still parse, and one more is refused.
    EXPECT_TRUE(json::parse(nested(json::kMaxDepth)));
    // The two large counts could exhaust the stack of a reader that recursed once per level.
    for (const std::size_t levels : {json::kMaxDepth + 1, std::size_t{100'000}, std::size_t{1'000'000}}) {
        SCOPED_TRACE(levels);
        LogCapture log;
        EXPECT_FALSE(json::parse(nested(levels), "Currency list"));
        EXPECT_TRUE(log.has("Currency list: nested deeper than 64 levels; not read"));
    }
    // Objects count as arrays do, and a deep text cut off is refused for its depth as well.
    std::string objects;
    for (int i = 0; i < 100'000; ++i) objects += "{\"a\":";
    LogCapture log;
    EXPECT_FALSE(json::parse(objects, "Language pack"));
    EXPECT_TRUE(log.has("Language pack: nested deeper than 64 levels; not read"));
    // Deep inside a text is no nesting at all.
    EXPECT_TRUE(json::parse("\"" + nested(100'000) + "\""));
}

TEST(Json, AValueBuiltTooDeepIsNotWritten) {
    json::Value v = 1;
    // The value is built in memory because parse would refuse this depth. Moving v hands the chain
    // so far to its new outer array; copying would repeat every level on each turn.
    for (int i = 0; i < 100'000; ++i) v = json::Value::array({std::move(v)});
    // Only containers count: the innermost 1 adds nothing, so 100,000 turns give exactly 100,000.
    EXPECT_EQ(json::depth(v), 100'000u);
    EXPECT_EQ(json::dump(v), std::nullopt);
    EXPECT_EQ(json::dump(*json::parse(R"({"a":[1,{"b":null}]})")), R"({"a":[1,{"b":null}]})");
    EXPECT_EQ(json::depth(json::Value(3)), 0u);
}

TEST(Json, MembersKeepTheirOrderAndANameMetAgainTakesTheLaterValueInItsPlace) {
    // Past the size where names are indexed, and before it.
    for (const int n : {3, 40}) {
        SCOPED_TRACE(n);
        // For n = 3 the text is {"k0":0,"k1":1,"k2":2,"k1":"again","last":0}. Five members are
        // written but four remain, hence the expected size n + 1.
        std::string text = "{";
        for (int i = 0; i < n; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        text += "\"k1\":\"again\",\"last\":0}";
        const auto v = json::parse(text);
        ASSERT_TRUE(v);
        ASSERT_EQ(v->size(), static_cast<std::size_t>(n) + 1);
        auto it = v->begin();
        EXPECT_EQ(it.key(), "k0");
        ++it;
        EXPECT_EQ(it.key(), "k1");
        EXPECT_EQ(*it, "again");
        EXPECT_EQ(std::prev(v->end()).key(), "last");
        EXPECT_EQ(json::member_text(*v, "k1"), "again");
    }
}

TEST(Json, AConfigurationNestedTooDeepIsRefusedByName) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("deep.json").toStdString();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Config::load reads it.
    std::ofstream(file) << "{\"framework\":" << nested(100'000) << "}";
    LogCapture log;
    // The refusal must show twice: as an exception for the caller and as a log line naming the
    // file.
    EXPECT_THROW(Config::load(file), std::runtime_error);
    EXPECT_TRUE(log.has("Configuration " + file + ": nested deeper than 64 levels; not read"));
}
