#include "meter/map_links.h"

#include "platform/text.h"
#include "platform/url.h"

namespace {
// A culture's decimal comma would read as the separator between latitude and longitude.
std::string coord(float v, const Culture& culture) {
    std::string s = culture.general(v);
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}
}  // namespace

std::string map_link_position(std::string_view web, float lat, float lon, const Culture& culture) {
    return std::string(web) + "?q=" + coord(lat, culture) + "," + coord(lon, culture);
}

std::string map_link_route(std::string_view web, float lat0, float lon0, float lat1, float lon1, const Culture& culture) {
    return std::string(web) + "/maps/dir/" + coord(lat0, culture) + "," + coord(lon0, culture) + "/" +
           coord(lat1, culture) + "," + coord(lon1, culture) + "/";
}

std::string map_link_address(std::string_view web, std::string_view address) {
    return std::string(web) + "/maps?q=" + percent_encode(address);
}
