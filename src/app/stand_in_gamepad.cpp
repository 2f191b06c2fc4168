// The headless driver's gamepads: a pad is connected and disconnected by name, and its buttons pressed,
// by the script; the connected pads are a dump member.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/backends.h"

// The rows keep a raw pointer to the returned pads, so they may run only while the caller keeps
// that object alive.
std::unique_ptr<ScriptedGamepads> make_scripted_gamepads(Keys& keys, DriverTable& table) {
    auto pads = std::make_unique<ScriptedGamepads>(keys);
    ScriptedGamepads* p = pads.get();
    table.add({"pad", "connect|disconnect NAME, or press N NAME",
               "connect or disconnect the gamepad NAME (the rest of the line), or press its button N (JoystickButtonN) in the next frame",
               [p](DriverLine& line) {
                   const std::string what = line.word();
                   if (what == "press") {
                       const std::string n_s = line.word();
                       int n = 0;
                       // joystick_button sets the upper bound by answering Key::None. A missing
                       // number arrives as an empty word and is refused here too.
                       if (!parse_number(n_s, n) || n < 0 || joystick_button(n) == Key::None)
                           return line.fail("bad button " + n_s + " (0 to 19)");
                       // The name is the rest of the line, so it may hold spaces: `press 3 Pad A`
                       // presses button 3 of `Pad A`.
                       const std::string name = line.rest();
                       if (!p->press(name, n)) return line.fail("no gamepad " + name + " is connected");
                       return true;
                   }
                   const std::string name = line.rest();
                   if (name.empty()) return line.fail("no gamepad name");
                   // One search serves both commands. Connecting refuses a name already in the
                   // list, so names stay unique and erasing the one match is enough to disconnect.
                   // The list keeps the order of connection.
                   auto& c = p->connected;
                   const auto it = std::find(c.begin(), c.end(), name);
                   if (what == "connect") {
                       if (it != c.end()) return line.fail("gamepad " + name + " is connected already");
                       c.push_back(name);
                       return true;
                   }
                   if (what == "disconnect") {
                       if (it == c.end()) return line.fail("no gamepad " + name + " is connected");
                       c.erase(it);
                       return true;
                   }
                   // Reached only with a name given: `pad foo X` ends here, while `pad foo` has
                   // already failed for want of a name.
                   return line.fail("pad connect NAME, pad disconnect NAME or pad press N NAME");
               }});
    // The list is copied into the dump and not emptied, so a pad shows in each dump until it is
    // disconnected.
    table.add_member("gamepads", [p] { return nlohmann::ordered_json(p->connected); });
    return pads;
}

std::unique_ptr<RecordedMusicPlayers> make_recorded_music(std::vector<std::string>* journal, DriverTable& table) {
    auto music = std::make_unique<RecordedMusicPlayers>(journal);
    RecordedMusicPlayers* m = music.get();
    table.add_member("music", [m] {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        // Every inner pair starts with a string, so the JSON library makes one object of the four
        // pairs, not an array of arrays. The values are read at dump time, so they show the
        // players as they are then.
        for (const auto& p : m->players())
            out.push_back({{"player", p->name()}, {"holds", p->label()}, {"bytes", p->bytes()}, {"playing", p->playing()}});
        return out;
    });
    return music;
}
