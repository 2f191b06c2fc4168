// The headless driver's sound: what was played is recorded, and shown by the dump.
#include <nlohmann/json.hpp>

#include "app/backends.h"

namespace {
class JournaledSounds : public RecordedSounds {
public:
    JournaledSounds() : RecordedSounds(&journal) {}
    std::vector<std::string> journal;
};
}  // namespace

std::unique_ptr<Sounds> make_recorded_sounds(std::vector<std::string>*& journal, DriverTable& table) {
    auto s = std::make_unique<JournaledSounds>();
    std::vector<std::string>* played = &s->journal;
    journal = played;
    table.add_member("sounds", [played] {
        nlohmann::ordered_json out = *played;
        played->clear();
        return out;
    });
    return s;
}
