#pragma once
// Downloaded audio: MP3 bytes kept as they came and decoded only for playback, through Qt Multimedia.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound.h"

using AudioBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// A player of MP3 bytes held in memory; play() starts from the beginning, stop() stops.
std::unique_ptr<Sound> make_qt_audio_player(AudioBytes mp3);
