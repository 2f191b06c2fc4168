// Music through Qt Multimedia: the bytes are read in place by the player, which decodes them itself.
#include "platform/music.h"

namespace {
class QtMusicPlayer : public MusicPlayer {
public:
    void set_audio(AudioBytes mp3, std::string label) override {
        player_.reset();
        label_ = std::move(label);
        if (mp3) player_ = make_qt_audio_player(std::move(mp3));
        playing_ = false;
    }
    void play() override {
        if (!player_) return;
        player_->play();
        playing_ = true;
    }
    void stop() override {
        if (player_) player_->stop();
        playing_ = false;
    }
    void set_repeat(bool on) override { repeat_ = on; }
    bool playing() const override { return playing_ && player_ && !player_->failed(); }
    const std::string& label() const override { return label_; }

private:
    std::unique_ptr<AudioPlayer> player_;
    std::string label_;
    bool playing_ = false;
    bool repeat_ = false;
};

class QtMusicPlayers : public MusicPlayers {
public:
    std::shared_ptr<MusicPlayer> make(const std::string&) override { return std::make_shared<QtMusicPlayer>(); }
};
}  // namespace

std::unique_ptr<MusicPlayers> make_qt_music_players() { return std::make_unique<QtMusicPlayers>(); }
