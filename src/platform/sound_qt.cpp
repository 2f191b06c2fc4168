#include <QSoundEffect>
#include <QUrl>

#include "platform/sound.h"

namespace {
class QtSound : public Sound {
public:
    explicit QtSound(const std::string& asset) {
        effect_.setSource(QUrl(QStringLiteral("qrc:/assets/") + QString::fromStdString(asset) + QStringLiteral(".wav")));
        effect_.setVolume(0.8f);
    }
    void play() override { effect_.play(); }
    void stop() override { effect_.stop(); }

private:
    QSoundEffect effect_;
};

class QtSounds : public Sounds {
public:
    std::unique_ptr<Sound> make(const std::string& asset_name) override { return make_qt_sound(asset_name); }
};
}  // namespace

std::unique_ptr<Sound> make_qt_sound(const std::string& asset_name) { return std::make_unique<QtSound>(asset_name); }
std::unique_ptr<Sounds> make_qt_sounds() { return std::make_unique<QtSounds>(); }
