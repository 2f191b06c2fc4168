/*
 * Plays MP3 bytes from memory by handing QMediaPlayer a read-only buffer laid over them, without a
 * copy. The constructor sets the source, and ready() and failed() then read the player's status as
 * it stands at each call.
 */
#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>
#include <QUrl>

#include "platform/audio.h"

namespace {
class QtAudioPlayer : public AudioPlayer {
public:
    explicit QtAudioPlayer(AudioBytes mp3)
        : bytes_(std::move(mp3)),
          data_(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes_->data()),
                                        static_cast<qsizetype>(bytes_->size()))) {
        buffer_.setBuffer(&data_);
        buffer_.open(QIODevice::ReadOnly);
        player_.setAudioOutput(&output_);
        // The name only tells the decoder what kind of data the buffer holds.
        player_.setSourceDevice(&buffer_, QUrl(QStringLiteral("download.mp3")));
    }
    ~QtAudioPlayer() override { player_.stop(); }

    void play() override {
        player_.setPosition(0);
        player_.play();
    }
    void stop() override { player_.stop(); }
    bool ready() const override {
        const auto st = player_.mediaStatus();
        // EndOfMedia counts too, so a sound that has played out stays ready to be played again.
        return st == QMediaPlayer::LoadedMedia || st == QMediaPlayer::BufferedMedia || st == QMediaPlayer::BufferingMedia ||
               st == QMediaPlayer::EndOfMedia;
    }
    bool failed() const override {
        return player_.mediaStatus() == QMediaPlayer::InvalidMedia || player_.error() != QMediaPlayer::NoError;
    }
    // Qt counts in milliseconds: 2500 becomes 2.5.
    double duration_seconds() const override { return static_cast<double>(player_.duration()) / 1000.0; }

private:
    // The order of these members matters: data_ points into bytes_, and destruction in reverse
    // ends the player before the buffer and bytes it reads.
    AudioBytes bytes_;  // the buffer reads these in place
    QByteArray data_;
    QBuffer buffer_;
    QAudioOutput output_;
    QMediaPlayer player_;
};
}  // namespace

std::unique_ptr<AudioPlayer> make_qt_audio_player(AudioBytes mp3) {
    // The constructor dereferences the pointer, so null becomes an empty vector first.
    if (!mp3) mp3 = std::make_shared<const std::vector<std::uint8_t>>();
    return std::make_unique<QtAudioPlayer>(std::move(mp3));
}
