// The headless driver's camera: its devices and the picture its feeds deliver are set by the script.
#include <nlohmann/json.hpp>

#include "app/backends.h"

// The caller owns the camera; the rows and the dump member keep only a raw pointer to it, so none
// of them may run once it is destroyed.
std::unique_ptr<ScriptedCamera> make_scripted_camera(DriverTable& table) {
    auto c = std::make_unique<ScriptedCamera>();
    // A phone's usual pair, until the script says otherwise.
    c->device_list = {{"Front camera", true}, {"Back camera", false}};
    add_camera_rows(table, c.get());
    return c;
}

// A null `scripted` stands for the real camera. Both rows are added all the same and fail with
// kNotScripted, and the dump member is then an empty object.
void add_camera_rows(DriverTable& table, ScriptedCamera* scripted) {
    static constexpr const char* kNotScripted = "the real camera is in use, not the script's";
    table.add({"camera_devices", "[front|back:NAME ...]",
               "the camera devices, in order (none: a device without a camera)", [scripted](DriverLine& line) {
                   std::vector<CameraDevice> devices;
                   // The list is built aside and moved in only when every word has passed, so one
                   // bad word leaves the earlier devices as they were.
                   for (std::string w = line.word(); !w.empty(); w = line.word()) {
                       const std::size_t colon = w.find(':');
                       const std::string facing = w.substr(0, colon);
                       // The split is at the first colon: `back:Wide:2` gives the facing `back`
                       // and the name `Wide:2`. A word without a colon, or with nothing after it
                       // such as `front:`, is refused.
                       if (colon == std::string::npos || colon + 1 == w.size() || (facing != "front" && facing != "back"))
                           return line.fail("say front:NAME or back:NAME, not " + w);
                       devices.push_back({w.substr(colon + 1), facing == "front"});
                   }
                   if (!scripted) return line.fail(kNotScripted);
                   scripted->device_list = std::move(devices);
                   return true;
               }});
    table.add({"camera_feed", "W H|FILE|none",
               "what the camera delivers: the known pattern of W x H pixels, a picture file, or nothing yet",
               [scripted](DriverLine& line) {
                   const std::string args = line.rest();
                   if (args.empty()) return line.fail("say W H, a picture file or none");
                   if (!scripted) return line.fail(kNotScripted);
                   if (args == "none") {
                       scripted->set_delivers(false);
                       return true;
                   }
                   // rest() has already taken the whole line, so the size is read from a second
                   // DriverLine over the same text. A failure there has to be handed on to `line`,
                   // which is the one the driver reports.
                   DriverLine size(args, line.out());
                   const std::string a = size.word(), b = size.word();
                   int w = 0, h = 0;
                   // The first word decides: if it parses as a number the line must be a size,
                   // otherwise all of it is one file path, spaces included. `640 480` is a size;
                   // `640` alone is refused and not tried as a file.
                   if (parse_number(a, w)) {
                       if (!parse_number(b, h) || w < 1 || h < 1 || w > 8192 || h > 8192)
                           return line.fail("a size is two whole numbers from 1 to 8192");
                       if (!size.end()) return line.fail(size.reason());
                       scripted->set_picture(stand_in_pattern(w, h));
                   } else {
                       auto img = Image::load(args);
                       if (!img || img->empty()) return line.fail("cannot read the picture " + args);
                       scripted->set_picture(std::move(*img));
                   }
                   // Turned on last, so a refused size or an unreadable file changes neither the
                   // picture nor whether one is delivered.
                   scripted->set_delivers(true);
                   return true;
               }});
    table.add_member("camera", [scripted] {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        if (!scripted) return out;
        auto devices = nlohmann::ordered_json::array();
        for (const CameraDevice& d : scripted->device_list)
            devices.push_back(std::string(d.front_facing ? "front:" : "back:") + d.name);
        out["devices"] = devices;
        out["opened"] = scripted->opened;
        out["running"] = scripted->running();
        return out;
    });
}
