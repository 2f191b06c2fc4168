#pragma once
// The fonts the app draws its texts with.
#include <QStringList>
#include <thread>

// The font families, in the order they are tried for each character.
QStringList app_font_families();

// Makes them the application's default font, which every text element of the scene starts from.
void use_app_fonts();

// Reads the system's font list (fontconfig's configuration and caches, a fifth of the work before the
// first frame) on a thread of its own while the scene's files load; the first text laid out waits for
// it under the font database's own lock. Made once the application object exists; joins when it goes.
class FontListReader {
public:
    FontListReader();
    ~FontListReader();
    FontListReader(const FontListReader&) = delete;
    FontListReader& operator=(const FontListReader&) = delete;

private:
    std::thread thread_;
};
