/*
 * Stands in for sound with a playing flag and journal lines; the factory tracks its players
 * weakly, so callers alone keep them alive.
 */
#include "platform/music.h"

void RecordedMusicPlayer::set_audio(AudioBytes mp3, std::string label) {
    if (playing_) stop();
    audio_ = std::move(mp3);
    label_ = std::move(label);
}

void RecordedMusicPlayer::play() {
    if (!audio_) return;
    // Playing again without a stop between journals a second play line.
    playing_ = true;
    if (journal_) journal_->push_back("music " + name_ + " play " + label_ + " (" + std::to_string(audio_->size()) + " bytes)");
}

void RecordedMusicPlayer::stop() {
    if (!playing_) return;
    playing_ = false;
    if (journal_) journal_->push_back("music " + name_ + " stop");
}

std::shared_ptr<MusicPlayer> RecordedMusicPlayers::make(const std::string& name) {
    auto p = std::make_shared<RecordedMusicPlayer>(name, journal_);
    // Entries of released players go first, so repeated calls do not pile up dead ones.
    std::erase_if(made_, [](const auto& w) { return w.expired(); });
    made_.push_back(p);
    return p;
}

std::vector<std::shared_ptr<RecordedMusicPlayer>> RecordedMusicPlayers::players() const {
    std::vector<std::shared_ptr<RecordedMusicPlayer>> out;
    // Each pointer returned keeps its player alive while the caller holds it.
    for (const auto& w : made_)
        if (auto p = w.lock()) out.push_back(std::move(p));
    return out;
}
