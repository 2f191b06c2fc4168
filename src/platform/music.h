#pragma once
// Music players: given audio (MP3 bytes as downloaded, and a label saying where they came from, for the
// log and the headless recorder), they play it from the start and stop it. Players are shared, so a
// component handed another's player cannot outlive it.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;
    // Replaces what the player holds, stopping it.
    virtual void set_audio(AudioBytes mp3, std::string label) = 0;
    virtual void play() = 0;  // from the start; nothing without audio
    virtual void stop() = 0;
    virtual void set_repeat(bool on) = 0;
    virtual bool playing() const = 0;
    virtual const std::string& label() const = 0;  // what it holds, "" for nothing
    virtual std::size_t bytes() const = 0;         // how many bytes it holds
};

class MusicPlayers {
public:
    virtual ~MusicPlayers() = default;
    // A player named after what it is for ("meter", "Bramik_game"); it plays nothing by itself.
    virtual std::shared_ptr<MusicPlayer> make(const std::string& name) = 0;
};

// Qt Multimedia's players (the media backend the app prefers, FFmpeg, decodes the MP3 bytes).
std::unique_ptr<MusicPlayers> make_qt_music_players();

// Players that play nothing but write each start and stop into a journal ("music NAME play LABEL",
// "music NAME stop"), for tests and the headless driver.
class RecordedMusicPlayer : public MusicPlayer {
public:
    RecordedMusicPlayer(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}
    void set_audio(AudioBytes mp3, std::string label) override;
    void play() override;
    void stop() override;
    void set_repeat(bool on) override { repeat_ = on; }
    bool playing() const override { return playing_; }
    const std::string& label() const override { return label_; }
    std::size_t bytes() const override { return audio_ ? audio_->size() : 0; }
    const std::string& name() const { return name_; }
    bool repeat() const { return repeat_; }
    const AudioBytes& audio() const { return audio_; }

private:
    std::string name_;
    std::vector<std::string>* journal_;
    AudioBytes audio_;
    std::string label_;
    bool playing_ = false, repeat_ = false;
};

class RecordedMusicPlayers : public MusicPlayers {
public:
    explicit RecordedMusicPlayers(std::vector<std::string>* journal) : journal_(journal) {}
    std::shared_ptr<MusicPlayer> make(const std::string& name) override;
    // The players made and still held by someone, in the order made.
    std::vector<std::shared_ptr<RecordedMusicPlayer>> players() const;

private:
    std::vector<std::string>* journal_;
    std::vector<std::weak_ptr<RecordedMusicPlayer>> made_;
};
