/*
 * Turns the enum values into their text names and back, using one constant table per enum for both
 * directions, so a name that is written out reads back as the same value. The overloads and
 * specializations only pick the table by type; two shared templates do the search. A separate
 * helper lowercases text, and neither lookup calls it.
 */
#include "framework/core/bramik_enums.h"

#include <array>
#include <cctype>
#include <utility>

namespace {
// N must equal the number of rows: a larger N leaves zero-valued rows with empty names, and an
// empty text would then parse as a value.
template <class E, size_t N>
using Names = std::array<std::pair<E, std::string_view>, N>;

constexpr Names<Host, 2> kHost{{{Host::Bramikstore, "Bramikstore"}, {Host::Localhost, "Localhost"}}};
constexpr Names<ModelApp, 2> kModel{{{ModelApp::Publish, "Publish"}, {ModelApp::Develope, "Develope"}}};
constexpr Names<OS, 4> kOs{{{OS::Android, "Android"}, {OS::Window, "Window"}, {OS::Ios, "Ios"}, {OS::Web, "Web"}}};
constexpr Names<Store, 5> kStore{{{Store::Google_Play, "Google_Play"},
                                  {Store::Samsung_Galaxy_Store, "Samsung_Galaxy_Store"},
                                  {Store::Microsoft_Store, "Microsoft_Store"},
                                  {Store::Amazon_app_store, "Amazon_app_store"},
                                  {Store::Bramik_store, "Bramik_store"}}};
constexpr Names<TypeApp, 2> kType{{{TypeApp::App, "App"}, {TypeApp::Game, "Game"}}};
constexpr Names<TypeRate, 4> kRate{{{TypeRate::Market_Android, "Market_Android"},
                                    {TypeRate::Ms_Windows_Store, "Ms_Windows_Store"},
                                    {TypeRate::Amazon_app_store, "Amazon_app_store"},
                                    {TypeRate::Link_Share_BramikApp, "Link_Share_BramikApp"}}};

template <class E, size_t N>
std::string_view name_in(const Names<E, N>& t, E v) {
    // The view returned points at a string literal, so it stays valid after the call.
    for (const auto& [e, n] : t)
        if (e == v) return n;
    // A value without a row, such as one cast from an integer, gives an empty name.
    return {};
}
template <class E, size_t N>
std::optional<E> parse_in(const Names<E, N>& t, std::string_view s) {
    // The match is exact, case included: "Android" gives OS::Android, while "android" or "Windows"
    // gives nullopt.
    for (const auto& [e, n] : t)
        if (n == s) return e;
    return std::nullopt;
}
}  // namespace

std::string_view enum_name(Host v) { return name_in(kHost, v); }
std::string_view enum_name(ModelApp v) { return name_in(kModel, v); }
std::string_view enum_name(OS v) { return name_in(kOs, v); }
std::string_view enum_name(Store v) { return name_in(kStore, v); }
std::string_view enum_name(TypeApp v) { return name_in(kType, v); }
std::string_view enum_name(TypeRate v) { return name_in(kRate, v); }

template <> std::optional<Host> parse_enum<Host>(std::string_view s) { return parse_in(kHost, s); }
template <> std::optional<ModelApp> parse_enum<ModelApp>(std::string_view s) { return parse_in(kModel, s); }
template <> std::optional<OS> parse_enum<OS>(std::string_view s) { return parse_in(kOs, s); }
template <> std::optional<Store> parse_enum<Store>(std::string_view s) { return parse_in(kStore, s); }
template <> std::optional<TypeApp> parse_enum<TypeApp>(std::string_view s) { return parse_in(kType, s); }
template <> std::optional<TypeRate> parse_enum<TypeRate>(std::string_view s) { return parse_in(kRate, s); }

std::string lower(std::string_view s) {
    std::string out(s);
    // Works byte by byte; the cast to unsigned char is needed because std::tolower is undefined
    // for negative values other than EOF. "Google_Play" becomes "google_play".
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
