// Music through Qt Multimedia: the player reads the bytes in place from a buffer and decodes them
// itself; a repeating player starts again at the end.
#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>
#include <QUrl>

#include "platform/devices.h"
#include "platform/music.h"

namespace {
class QtMusicPlayer : public MusicPlayer {
public:
    QtMusicPlayer() {
        player_.setAudioOutput(&output_);
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, [this](QMediaPlayer::Error, const QString& why) {
            device_log("Music: " + label_ + " cannot be played: " + why.toStdString());
            failed_ = true;
        });
    }
    ~QtMusicPlayer() override { player_.stop(); }

    void set_audio(AudioBytes mp3, std::string label) override {
        player_.stop();
        player_.setSourceDevice(nullptr);
        buffer_.close();
        audio_ = std::move(mp3);
        label_ = std::move(label);
        failed_ = false;
        if (!audio_) return;
        data_ = QByteArray::fromRawData(reinterpret_cast<const char*>(audio_->data()), static_cast<qsizetype>(audio_->size()));
        buffer_.setBuffer(&data_);
        buffer_.open(QIODevice::ReadOnly);
        // The name only tells the decoder what kind of data the buffer holds.
        player_.setSourceDevice(&buffer_, QUrl(QStringLiteral("music.mp3")));
    }
    void play() override {
        if (!audio_) return;
        player_.setPosition(0);
        player_.play();
    }
    void stop() override { player_.stop(); }
    void set_repeat(bool on) override { player_.setLoops(on ? QMediaPlayer::Infinite : 1); }
    // A player that failed to decode stays in its playing state: that is no music.
    bool playing() const override {
        return player_.playbackState() == QMediaPlayer::PlayingState && !failed_ &&
               player_.mediaStatus() != QMediaPlayer::InvalidMedia;
    }
    const std::string& label() const override { return label_; }
    std::size_t bytes() const override { return audio_ ? audio_->size() : 0; }

private:
    AudioBytes audio_;  // the buffer reads these in place
    std::string label_;
    bool failed_ = false;  // these bytes would not decode
    QByteArray data_;
    QBuffer buffer_;
    QAudioOutput output_;
    QMediaPlayer player_;
};

class QtMusicPlayers : public MusicPlayers {
public:
    std::shared_ptr<MusicPlayer> make(const std::string&) override { return std::make_shared<QtMusicPlayer>(); }
};
}  // namespace

std::unique_ptr<MusicPlayers> make_qt_music_players() { return std::make_unique<QtMusicPlayers>(); }
