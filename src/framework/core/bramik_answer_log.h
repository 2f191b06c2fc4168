#pragma once
// How a server answer is written to the development log: with its secret members ("password",
// "user_password", name and value) cut out at every depth, and every password the request carried
// masked wherever else it shows up. The rest of the answer stays exactly as the server sent it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// `typed` are the secrets the request carried (empty ones are ignored). A result longer than
// `max_bytes` is cut there, after the secrets are out, and says how long the answer was.
std::string answer_for_log(std::string_view answer, const std::vector<std::string>& typed = {},
                           std::size_t max_bytes = 256 * 1024);

// Only the member cutting, for answers of any kind, JSON or not.
std::string cut_secret_members(std::string_view answer);
