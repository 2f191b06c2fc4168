#pragma once
// Escaping text for links that other apps open.
#include <string>
#include <string_view>

// Percent-encodes UTF-8 text: every byte but the unreserved characters (A-Z a-z 0-9 - . _ ~) and those
// in `keep` becomes %XX, so a blank, "&", "#", "?" or a line break cannot cut or change a link.
std::string percent_encode(std::string_view text, std::string_view keep = {});
