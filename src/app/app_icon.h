#pragma once
// The window's icon, which the window manager shows in its task list and title bar.
#include <QIcon>

// The app's icon, drawn from the packed pictures (nothing decoded, no image-format plugin asked); from the
// PNG when the pack lacks it.
QIcon app_icon();
