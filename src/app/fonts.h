#pragma once
// The fonts the app draws its texts with.
#include <QStringList>

// The font families, in the order they are tried for each character.
QStringList app_font_families();

// Makes them the application's default font, which every text element of the scene starts from.
void use_app_fonts();
