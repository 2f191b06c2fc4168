// The headless driver's device: links and quits are recorded, reachability is the script's.
#include <nlohmann/json.hpp>

#include "app/backends.h"

std::unique_ptr<ScriptedDevice> make_scripted_device(const Options& options, DriverTable& table) {
    auto d = std::make_unique<ScriptedDevice>();
    // The scripted phone speaks the language of the culture it was given.
    if (!options.locale.empty()) d->language = language_name_of(options.locale);
    d->online = !options.offline;
    ScriptedDevice* device = d.get();
    table.add({"online", "yes|no", "internet reachability", [device](DriverLine& line) {
                   const std::string s = line.word();
                   if (s != "yes" && s != "no") return line.fail("say yes or no");
                   if (!line.end()) return false;
                   device->online = s == "yes";
                   return true;
               }});
    table.add_member("links", [device] {
        auto links = nlohmann::ordered_json::array();
        for (const auto& l : device->links) links.push_back(l);
        device->links.clear();
        return links;
    });
    return d;
}
