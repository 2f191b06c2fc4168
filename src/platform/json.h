#pragma once
// The one JSON reader for server answers and the configuration file.
//
// - Parsing gives an object (members in the order they came), an array, a text, a number (a 64-bit
//   integer when its text has no decimal point or exponent, else a double), true, false or null; a text
//   that is not JSON gives no value. Objects and arrays nested deeper than kMaxDepth give no value
//   either, with a log line: no answer of this system nests more than a few levels, and a deep one
//   must not run the stack out in whatever later walks it.
// - Reading an object's member never throws: a missing member, or a value that is not an object, reads
//   as no value.
// - The text form of a single value: a text is itself, an integer its plain decimal digits, a double
//   its shortest form that reads back the same (1.5, 0.1, 2.0), true and false their names. Null, an
//   object and an array are not single values and have no text form; what that means (a faulty record,
//   an empty text) is the reader's to say.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace json {

using Value = nlohmann::ordered_json;

// Objects and arrays inside one another up to this many levels ("[[1]]" is 2).
inline constexpr std::size_t kMaxDepth = 64;

// The value of `text`; none when it is not JSON or nests deeper than kMaxDepth. `what` names the text in
// the log line that says it was refused for its depth ("Language list").
std::optional<Value> parse(std::string_view text, std::string_view what = "JSON text");

// How many objects and arrays lie inside one another in `v` (0 for a single value), counted without
// recursion, so that any value may be asked.
std::size_t depth(const Value& v);

// The JSON text of `v` on one line; none when it nests deeper than kMaxDepth (a value built by hand may).
// A text that is not valid UTF-8 has the bad bytes replaced.
std::optional<std::string> dump(const Value& v);

// Adds a member at the end of `object` (made an object when null) without looking its name up among
// the members before it: for a caller whose names are known to differ (a map's keys), so that an
// object of n members costs n, not n².
void append_member(Value& object, std::string name, Value value);

// The text form (above); none for null, an object or an array.
std::optional<std::string> text_form(const Value& v);

// The member `name` of `v`; null when `v` is not an object or lacks it.
const Value* member(const Value& v, std::string_view name);

// The text form of the member `name`; none when it is missing or has no text form.
std::optional<std::string> member_text(const Value& v, std::string_view name);

// The text form of the member `name`, or an empty text where there is none: for texts only shown or
// compared, where a missing name and a null are as good as an empty one.
std::string member_text_or_empty(const Value& v, std::string_view name);

}  // namespace json
