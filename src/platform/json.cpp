#include "platform/json.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace json {
namespace {

// Builds the value as the parser reads it, refusing to open a level past kMaxDepth, so a deep text stops
// where it gets too deep instead of being read whole first.
//
// Members go straight onto the end of their object: the ordered object's own insert looks the name up
// among every member before it, which makes an object of n members cost n² (a pack of 200,000 texts
// took over a minute). A name met again replaces the earlier value in its place, as the ordered
// object's own insert does; the names are indexed once an object is big enough for that to pay.
class Builder {
public:
    using Members = Value::object_t::Container;

    bool null() { return put(Value(nullptr)); }
    bool boolean(bool b) { return put(Value(b)); }
    bool number_integer(Value::number_integer_t n) { return put(Value(n)); }
    bool number_unsigned(Value::number_unsigned_t n) { return put(Value(n)); }
    bool number_float(Value::number_float_t d, const Value::string_t& /*text*/) { return put(Value(d)); }
    bool string(Value::string_t& s) { return put(Value(std::move(s))); }
    bool binary(Value::binary_t& b) { return put(Value::binary(std::move(b))); }
    bool start_object(std::size_t /*size*/) { return open(Value::object()); }
    bool key(Value::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t /*size*/) { return open(Value::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t /*at*/, const std::string& /*token*/, const nlohmann::detail::exception& /*e*/) {
        return false;
    }

    bool too_deep = false;
    Value root;

private:
    struct Level {
        Value* value;
        std::unordered_map<std::string, std::size_t> index;  // names to places, once the object is big
    };
    static constexpr std::size_t kIndexFrom = 16;

    Value* add(Value&& v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        Level& top = open_.back();
        if (top.value->is_array()) {
            auto& items = *top.value->get_ptr<Value::array_t*>();
            items.push_back(std::move(v));
            return &items.back();
        }
        Members& members = *top.value->get_ptr<Value::object_t*>();
        if (members.size() >= kIndexFrom && top.index.empty())
            for (std::size_t i = 0; i < members.size(); ++i) top.index.emplace(members[i].first, i);
        if (!top.index.empty()) {
            const auto [at, fresh] = top.index.emplace(key_, members.size());
            if (!fresh) return &(members[at->second].second = std::move(v));
        } else {
            for (auto& m : members)
                if (m.first == key_) return &(m.second = std::move(v));
        }
        members.emplace_back(std::move(key_), std::move(v));
        return &members.back().second;
    }
    bool put(Value&& v) {
        add(std::move(v));
        return true;
    }
    bool open(Value&& v) {
        if (open_.size() >= kMaxDepth) {
            too_deep = true;
            return false;
        }
        // The parent is not touched again until this level closes, so the pointer stays good.
        Value* at = add(std::move(v));
        open_.push_back({at, {}});
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    std::vector<Level> open_;
    std::string key_;
};

}  // namespace

std::optional<Value> parse(std::string_view text, std::string_view what) {
    Builder b;
    const bool ok = Value::sax_parse(text.begin(), text.end(), &b, Value::input_format_t::json, true, false);
    if (b.too_deep) {
        log_line(std::string(what) + ": nested deeper than " + std::to_string(kMaxDepth) + " levels; not read");
        return std::nullopt;
    }
    if (!ok) return std::nullopt;
    return std::move(b.root);
}

std::size_t depth(const Value& v) {
    std::size_t deepest = 0;
    std::vector<std::pair<const Value*, std::size_t>> todo{{&v, 0}};
    while (!todo.empty()) {
        const auto [at, level] = todo.back();
        todo.pop_back();
        if (!at->is_structured()) continue;
        deepest = std::max(deepest, level + 1);
        for (const Value& inner : *at) todo.emplace_back(&inner, level + 1);
    }
    return deepest;
}

std::optional<std::string> dump(const Value& v) {
    if (depth(v) > kMaxDepth) return std::nullopt;
    return v.dump(-1, ' ', false, Value::error_handler_t::replace);
}

void append_member(Value& object, std::string name, Value value) {
    if (object.is_null()) object = Value::object();
    object.get_ptr<Value::object_t*>()->Container::emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> text_form(const Value& v) {
    if (v.is_string()) return v.get_ref<const std::string&>();
    if (v.is_number_float() && !std::isfinite(v.get<double>())) return std::nullopt;  // "1e999"
    if (v.is_number() || v.is_boolean()) return v.dump();
    return std::nullopt;
}

const Value* member(const Value& v, std::string_view name) {
    if (!v.is_object()) return nullptr;
    for (const auto& [k, inner] : *v.get_ptr<const Value::object_t*>())
        if (k == name) return &inner;
    return nullptr;
}

std::optional<std::string> member_text(const Value& v, std::string_view name) {
    const Value* m = member(v, name);
    return m ? text_form(*m) : std::nullopt;
}

std::string member_text_or_empty(const Value& v, std::string_view name) {
    return member_text(v, name).value_or(std::string());
}

}  // namespace json
