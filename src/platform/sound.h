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

// Makes the players of shipped sound effects (WAV assets), for the components that play them.
class Sounds {
public:
    virtual ~Sounds() = default;
    virtual std::unique_ptr<Sound> make(const std::string& asset_name) = 0;
};

// Plays a shipped sound effect (a WAV asset) through Qt Multimedia.
std::unique_ptr<Sound> make_qt_sound(const std::string& asset_name);
std::unique_ptr<Sounds> make_qt_sounds();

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

// Players that write every play into one journal, for tests and the headless driver.
class RecordedSounds : public Sounds {
public:
    explicit RecordedSounds(std::vector<std::string>* journal) : journal_(journal) {}
    std::unique_ptr<Sound> make(const std::string& asset_name) override {
        return std::make_unique<RecordedSound>(asset_name, journal_);
    }

private:
    std::vector<std::string>* journal_;
};
