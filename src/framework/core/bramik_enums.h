#pragma once
// The host's enumerations; several go to the server by their lower-case names.
#include <optional>
#include <string>
#include <string_view>

enum class Host { Bramikstore = 0, Localhost = 1 };
enum class ModelApp { Publish = 0, Develope = 1 };
enum class Msg_Icon { Alert = 0, Error = 1, Success = 2 };
enum class OS { Android = 0, Window = 1, Ios = 2, Web = 3 };
enum class Store { Google_Play = 0, Samsung_Galaxy_Store = 1, Microsoft_Store = 2, Amazon_app_store = 3, Bramik_store = 4 };
enum class TypeApp { App = 0, Game = 1 };
enum class TypeRate { Market_Android = 0, Ms_Windows_Store = 1, Amazon_app_store = 2, Link_Share_BramikApp = 3 };

// Enumerator names exactly as written above, and their parsing (used by the configuration file).
std::string_view enum_name(Host v);
std::string_view enum_name(ModelApp v);
std::string_view enum_name(OS v);
std::string_view enum_name(Store v);
std::string_view enum_name(TypeApp v);
std::string_view enum_name(TypeRate v);

template <class E>
std::optional<E> parse_enum(std::string_view name);

std::string lower(std::string_view s);
