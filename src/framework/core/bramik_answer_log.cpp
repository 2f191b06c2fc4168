#include "framework/core/bramik_answer_log.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

bool secret_name(std::string_view name) { return name == "password" || name == "user_password"; }
bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A replacement of the bytes [from, to) of the original text.
struct Edit {
    std::size_t from, to;
    std::string with;
};

std::string apply(std::string_view text, std::vector<Edit>& edits) {
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from < b.from; });
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (const Edit& e : edits) {
        out.append(text.substr(at, e.from - at));
        out += e.with;
        at = e.to;
    }
    out.append(text.substr(at));
    return out;
}

std::string cut_members(std::string_view text, int level);

// Walks an answer that is known to be JSON and notes where its secret members are, so they can be cut
// out of the text as it came: nothing else of the answer is rewritten. A text value that itself holds
// JSON with a secret (an answer packed into a string) has only that value rewritten.
class JsonScan {
public:
    JsonScan(std::string_view text, int level) : t_(text), level_(level) {}

    // False when nesting is too deep to walk safely; the caller then cuts by pattern.
    bool run(std::vector<Edit>& edits) {
        edits_ = &edits;
        if (t_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;  // a byte-order mark, which the JSON reader skips too
        skip();
        return value(0);
    }

private:
    static constexpr int kMaxDepth = 200;

    void skip() {
        while (i_ < t_.size() && space(t_[i_])) ++i_;
    }
    char at() const { return i_ < t_.size() ? t_[i_] : '\0'; }

    // A string token at i_; leaves i_ after it. `raw_escaped` says whether it holds any escape.
    void string_token(std::size_t& begin, bool& raw_escaped) {
        begin = i_++;
        raw_escaped = false;
        while (i_ < t_.size() && t_[i_] != '"') {
            if (t_[i_] == '\\') {
                raw_escaped = true;
                ++i_;
            }
            ++i_;
        }
        ++i_;  // the closing quote
    }
    std::string decoded(std::size_t begin) const {
        return nlohmann::json::parse(t_.substr(begin, i_ - begin)).get<std::string>();
    }

    bool value(int depth) {
        if (depth > kMaxDepth) return false;
        switch (at()) {
            case '{': return object(depth + 1);
            case '[': return array(depth + 1);
            case '"': {
                std::size_t b = 0;
                bool escaped = false;
                string_token(b, escaped);
                // Only escaped quotes can make a text value hold members of its own.
                if (escaped) {
                    const std::string inner = decoded(b);
                    if (inner.find("password") != std::string::npos) {
                        std::string cut = cut_members(inner, level_ + 1);
                        if (cut != inner)
                            edits_->push_back({b, i_, nlohmann::json(cut).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
                    }
                }
                return true;
            }
            default:
                while (i_ < t_.size() && !space(t_[i_]) && t_[i_] != ',' && t_[i_] != ']' && t_[i_] != '}') ++i_;
                return true;
        }
    }

    bool array(int depth) {
        ++i_;
        skip();
        if (at() == ']') {
            ++i_;
            return true;
        }
        for (;;) {
            if (!value(depth)) return false;
            skip();
            const char c = at();
            ++i_;
            if (c == ']') return true;
            skip();  // after ','
        }
    }

    bool object(int depth) {
        struct Member {
            std::size_t begin, end;
            bool secret;
        };
        std::vector<Member> members;
        ++i_;
        skip();
        if (at() == '}') {
            ++i_;
            return true;
        }
        for (;;) {
            std::size_t b = 0;
            bool escaped = false;
            string_token(b, escaped);
            const bool secret = escaped ? secret_name(decoded(b)) : secret_name(t_.substr(b + 1, i_ - b - 2));
            skip();
            ++i_;  // ':'
            skip();
            const std::size_t inner_edits = edits_->size();
            if (!value(depth)) return false;
            if (secret) edits_->resize(inner_edits);  // the whole member goes
            members.push_back({b, i_, secret});
            skip();
            const char c = at();
            ++i_;
            if (c == '}') break;
            skip();  // after ','
        }
        // A member followed by a kept one goes with the separator after it; the members after the last
        // kept one go with the separator before them, so no comma is left dangling.
        int last_kept = -1;
        for (int k = 0; k < static_cast<int>(members.size()); ++k)
            if (!members[static_cast<std::size_t>(k)].secret) last_kept = k;
        for (int k = 0; k < last_kept; ++k) {
            const auto ku = static_cast<std::size_t>(k);
            if (members[ku].secret) edits_->push_back({members[ku].begin, members[ku + 1].begin, {}});
        }
        if (last_kept + 1 < static_cast<int>(members.size())) {
            const std::size_t from = last_kept >= 0 ? members[static_cast<std::size_t>(last_kept)].end : members.front().begin;
            edits_->push_back({from, members.back().end, {}});
        }
        return true;
    }

    std::string_view t_;
    int level_;
    std::size_t i_ = 0;
    std::vector<Edit>* edits_ = nullptr;
};

// For a text that is not JSON (a truncated body, a warning printed before the JSON): every
// "password": value pair is cut out as text. A value that never ends takes the rest of the text with it,
// so a cut-off secret is not logged either.
std::string cut_secret_pairs(std::string text) {
    for (std::string_view key : {"\"user_password\"", "\"password\""}) {
        std::size_t at = 0;
        while ((at = text.find(key, at)) != std::string::npos) {
            std::size_t i = at + key.size();
            while (i < text.size() && space(text[i])) ++i;
            if (i >= text.size() || text[i] != ':') {
                at += key.size();
                continue;
            }
            ++i;
            while (i < text.size() && space(text[i])) ++i;
            if (i < text.size() && text[i] == '"') {
                for (++i; i < text.size() && text[i] != '"'; ++i)
                    if (text[i] == '\\') ++i;
                if (i < text.size()) ++i;  // the closing quote
            } else if (i < text.size() && (text[i] == '{' || text[i] == '[')) {
                // A nested value: up to its matching bracket, strings skipped.
                int depth = 0;
                for (; i < text.size(); ++i) {
                    const char c = text[i];
                    if (c == '"') {
                        for (++i; i < text.size() && text[i] != '"'; ++i)
                            if (text[i] == '\\') ++i;
                    } else if (c == '{' || c == '[') {
                        ++depth;
                    } else if ((c == '}' || c == ']') && --depth == 0) {
                        ++i;
                        break;
                    }
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']') ++i;
            }
            i = std::min(i, text.size());
            // One separating comma goes with the pair: the one after it, else the one before it.
            std::size_t from = at;
            std::size_t after = i;
            while (after < text.size() && space(text[after])) ++after;
            if (after < text.size() && text[after] == ',') {
                i = after + 1;
                while (i < text.size() && space(text[i])) ++i;
            } else {
                std::size_t before = from;
                while (before > 0 && space(text[before - 1])) --before;
                if (before > 0 && text[before - 1] == ',') from = before - 1;
            }
            text.erase(from, i - from);
            at = from;
        }
    }
    return text;
}

std::string cut_members(std::string_view text, int level) {
    // Nothing to cut unless the name is there, plainly or spelt with escapes.
    if (text.find("password") == std::string_view::npos && text.find("\\u") == std::string_view::npos)
        return std::string(text);
    if (level < 4 && nlohmann::json::accept(text)) {
        std::vector<Edit> edits;
        if (JsonScan(text, level).run(edits)) return apply(text, edits);
    }
    return cut_secret_pairs(std::string(text));
}

void mask_all(std::string& text, std::string_view secret) {
    if (secret.empty()) return;
    static constexpr std::string_view kMask = "***";
    for (std::size_t at = 0; (at = text.find(secret, at)) != std::string::npos; at += kMask.size())
        text.replace(at, secret.size(), kMask);
}

}  // namespace

std::string cut_secret_members(std::string_view answer) { return cut_members(answer, 0); }

std::string answer_for_log(std::string_view answer, const std::vector<std::string>& typed, std::size_t max_bytes) {
    std::string out = cut_members(answer, 0);
    for (const std::string& s : typed) {
        mask_all(out, s);
        // As a JSON text the server may have escaped it.
        const std::string escaped = nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        mask_all(out, std::string_view(escaped).substr(1, escaped.size() - 2));
    }
    if (out.size() > max_bytes) {
        std::size_t cut = max_bytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
        out.resize(cut);
        out += "… (" + std::to_string(answer.size()) + " bytes)";
    }
    return out;
}
