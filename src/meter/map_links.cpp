#include "meter/map_links.h"

#include "platform/culture.h"
#include "platform/url.h"

namespace {
// A culture's decimal comma would read as the separator between latitude and longitude, and the map
// service reads only the ASCII point (Arabic-script cultures write U+066B).
std::string coord(float v, const Culture& culture) {
    std::string s = culture.general(v);
    const std::string& sign = culture.decimal_point();
    if (const size_t at = s.find(sign); sign != "." && at != std::string::npos) s.replace(at, sign.size(), ".");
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
