// The headless driver's screen: the offscreen window's size, which `screen` changes as a person resizing
// the window (or a phone rotating its screen) would, and the device's orientation as `turn` holds it.
#include <QQuickView>
#include <nlohmann/json.hpp>

#include "app/backends.h"
#include "platform/screen_qt.h"

// The rows hold raw pointers to the view and to the returned screen, so both must outlive any use
// of the table.
std::unique_ptr<Screen> make_scripted_screen(QQuickView& view, DriverTable& table) {
    auto s = std::make_unique<WindowSizeScreen>(view);
    WindowSizeScreen* screen = s.get();
    QQuickView* window = &view;
    table.add({"screen", "W H", "resize the window (the screen the app draws on) to W x H pixels", [window](DriverLine& line) {
                   const std::string a = line.word(), b = line.word();
                   int w = 0, h = 0;
                   // Both limits are allowed: `100 8000` passes and `99 600` is refused. All
                   // checks come before the resize, so a refused line leaves the window alone.
                   if (!parse_number(a, w) || !parse_number(b, h) || w < 100 || h < 100 || w > 8000 || h > 8000)
                       return line.fail("a size is two whole numbers of pixels from 100 to 8000, not " + a + " " + b);
                   if (!line.end()) return false;
                   window->resize(w, h);
                   return true;
               }});
    table.add({"turn", "ORIENTATION", "turn the device: portrait, portrait_upside_down, landscape_left, landscape_right, face_up, face_down or unknown",
               [screen](DriverLine& line) {
                   const std::string name = line.word();
                   if (!line.end()) return false;
                   const auto o = orientation_named(name);
                   if (!o) return line.fail("unknown orientation " + name);
                   // Only the held orientation changes. The window keeps its size, so a script
                   // that wants the rotated shape too gives a `screen` line as well.
                   screen->held = *o;
                   return true;
               }});
    table.add_member("screen", [screen] {
        const ScreenSize size = screen->size();
        // The pair of ints becomes a JSON array and the named pairs an object, as in `"size":
        // [800, 600]`. The casts drop any fraction, so the size is dumped as whole pixels.
        return nlohmann::ordered_json{{"size", {static_cast<int>(size.width), static_cast<int>(size.height)}}, {"device", orientation_name(screen->orientation())}};
    });
    return s;
}
