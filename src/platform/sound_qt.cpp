#include <QSoundEffect>
#include <QUrl>
#include <memory>

#include "platform/sound.h"

namespace {
class QtSound : public Sound {
public:
    explicit QtSound(const std::string& asset)
        : source_(QStringLiteral("qrc:/assets/") + QString::fromStdString(asset) + QStringLiteral(".wav")) {}
    // A play before the sound has loaded is kept, and the sound starts as soon as it has.
    void play() override { effect().play(); }
    void stop() override {
        if (effect_) effect_->stop();
    }

private:
    // Made on the first play: the audio service is reached and the sample read then, not before the
    // first frame (a sound effect asks the system for its audio devices when it is made).
    QSoundEffect& effect() {
        if (!effect_) {
            effect_ = std::make_unique<QSoundEffect>();
            effect_->setSource(source_);
            effect_->setVolume(0.8f);
        }
        return *effect_;
    }
    QUrl source_;
    std::unique_ptr<QSoundEffect> effect_;
};

class QtSounds : public Sounds {
public:
    std::unique_ptr<Sound> make(const std::string& asset_name) override { return make_qt_sound(asset_name); }
};
}  // namespace

std::unique_ptr<Sound> make_qt_sound(const std::string& asset_name) { return std::make_unique<QtSound>(asset_name); }
std::unique_ptr<Sounds> make_qt_sounds() { return std::make_unique<QtSounds>(); }
