#pragma once
// Downloaded audio: MP3 bytes kept as they came and decoded only for playback, through Qt Multimedia.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound.h"

using AudioBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// A player of audio bytes held in memory; play() starts from the beginning, stop() stops. It reads the
// bytes in the background once made: ready() once they decode, failed() when they do not.
class AudioPlayer : public Sound {
public:
    virtual bool ready() const = 0;
    virtual bool failed() const = 0;
    virtual double duration_seconds() const = 0;
};

std::unique_ptr<AudioPlayer> make_qt_audio_player(AudioBytes mp3);

// Picks Qt Multimedia's FFmpeg backend, which decodes MP3 by itself, unless QT_MEDIA_BACKEND says
// otherwise (the GStreamer one needs plugins a bare system lacks). Call before the Qt application.
void prefer_ffmpeg_media_backend();
