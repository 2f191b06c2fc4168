#pragma once
// The three links that open a position, a route or an address in the web map service. `web` is the
// service's web address (the `meter.map_url` setting) without a trailing "/".
#include <string>
#include <string_view>

class Culture;

// web + "?q=" + lat + "," + lon
std::string map_link_position(std::string_view web, float lat, float lon, const Culture& culture);
// web + "/maps/dir/" + lat0 + "," + lon0 + "/" + lat1 + "," + lon1 + "/"
std::string map_link_route(std::string_view web, float lat0, float lon0, float lat1, float lon1, const Culture& culture);
// web + "/maps?q=" + the address escaped for a URL query
std::string map_link_address(std::string_view web, std::string_view address);
