#pragma once
// Music players: given audio (MP3 bytes as downloaded, and a label saying what they are, for the log and
// the headless recorder), they play it from the start and stop it. Each is shared, so a component that
// is handed another's player cannot outlive it.
#include <memory>
#include <string>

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
};

class MusicPlayers {
public:
    virtual ~MusicPlayers() = default;
    // A player named after what it is for ("meter", "Bramik_game"); it plays nothing by itself.
    virtual std::shared_ptr<MusicPlayer> make(const std::string& name) = 0;
};

// Qt Multimedia's players.
std::unique_ptr<MusicPlayers> make_qt_music_players();
