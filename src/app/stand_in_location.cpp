// The headless driver's position source: the script sets the fix and the service's state.
#include "app/backends.h"

// Ownership goes to the caller while the rows keep a raw pointer, so the location must be there
// whenever a row runs.
std::unique_ptr<ScriptedLocation> make_scripted_location(DriverTable& table) {
    auto l = std::make_unique<ScriptedLocation>();
    add_location_rows(table, l.get());
    return l;
}

// With a null `scripted` both rows still exist, and a well-formed line fails with kNotScripted
// instead of having no effect.
void add_location_rows(DriverTable& table, ScriptedLocation* scripted) {
    static constexpr const char* kNotScripted = "the position comes from --location, not from the script";
    table.add({"fix", "LAT LON", "the location service's last fix becomes (LAT, LON)", [scripted](DriverLine& line) {
                   // The two initialisers run in the order written, so `a` takes LAT and `b` takes
                   // LON. A missing word comes back empty and fails to parse below.
                   const std::string a = line.word(), b = line.word();
                   float lat = 0, lon = 0;
                   if (!parse_number(a, lat) || !parse_number(b, lon)) return line.fail("bad position " + a + " " + b);
                   if (!line.end()) return false;
                   if (!scripted) return line.fail(kNotScripted);
                   scripted->set_fix(lat, lon);
                   return true;
               }});
    table.add({"location", "STATE", "the location service's state: off, initializing, running or failed", [scripted](DriverLine& line) {
                   const std::string s = line.word();
                   if (!line.end()) return false;
                   if (!scripted) return line.fail(kNotScripted);
                   struct State {
                       const char* name;
                       bool enabled;
                       LocationStatus status;
                   };
                   // The status beside `off` is a filler that is not applied, because the state is
                   // written only for an enabled row.
                   static constexpr State kStates[] = {{"off", false, LocationStatus::Running},
                                                       {"initializing", true, LocationStatus::Initializing},
                                                       {"running", true, LocationStatus::Running},
                                                       {"failed", true, LocationStatus::Failed}};
                   for (const State& st : kStates) {
                       if (s != st.name) continue;
                       scripted->enabled = st.enabled;
                       // After `failed`, `off` clears only `enabled` and the state remains Failed;
                       // a following `running` then sets both.
                       if (st.enabled) scripted->state = st.status;
                       return true;
                   }
                   // A bare `location` ends here as well, since its empty word matches no name.
                   return line.fail("unknown state " + s);
               }});
}
