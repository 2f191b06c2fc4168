#pragma once
// Opening a link that came from outside the app (a server answer, a share template, an account field).
// Such a link reaches another app through the system, so only the schemes a share, a store page, a map
// or a message needs are let through: never file:, javascript:, data: or a link that says nothing.
// Links the app builds itself (the meter's map and SMS links) may go to Device::open_link directly.
#include <string>
#include <string_view>

#include "platform/device.h"

// Why `url` must not be opened, as a short English phrase; empty when it may be.
std::string outside_link_refusal(std::string_view url);

// Opens `url` through `device` when it may be opened; true when an app took it. A refusal is logged
// with `who` (the component that asked) and the reason, and nothing is opened.
bool open_outside_link(Device& device, std::string_view url, std::string_view who);
