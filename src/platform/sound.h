#pragma once
// Sound players: the click sound of taps and, later, downloaded audio.
#include <memory>
#include <string>
#include <vector>

class Sound {
public:
    virtual ~Sound() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
};

// Plays a shipped sound effect (a WAV asset) through Qt Multimedia.
std::unique_ptr<Sound> make_qt_sound(const std::string& asset_name);

// Remembers what was played, for tests and the headless driver.
class RecordedSound : public Sound {
public:
    RecordedSound(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}
    void play() override {
        ++plays;
        if (journal_) journal_->push_back(name_);
    }
    void stop() override { ++stops; }
    int plays = 0, stops = 0;

private:
    std::string name_;
    std::vector<std::string>* journal_;
};
