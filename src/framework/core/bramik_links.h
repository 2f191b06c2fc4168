#pragma once
// Links from outside that the user tapped (an app's store link, a share target): opened through the one
// outside-link opener, a refusal shown in the message box as well as logged.
#include <string_view>

class Bramik;

bool open_tapped_link(Bramik& host, std::string_view url, std::string_view who);
