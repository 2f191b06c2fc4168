// Draws the development server's icons (PNG) and synthesises its music tracks (WAV, encoded to MP3 by
// make-media.sh), so every file the server hands out is made by this repository.
// Usage: QT_QPA_PLATFORM=offscreen devserver_gen_media OUTPUT_DIR
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Each entry becomes one PNG called name plus ".png", and the label's length sets its font size.
struct Icon {
    const char* name;
    QColor top, bottom;
    const char* label;
};

// Language badges show the language's own code rather than a country flag: a language is not a country.
const Icon kIcons[] = {
    {"lang_en", QColor(30, 80, 160), QColor(15, 45, 110), "EN"},
    {"lang_vi", QColor(200, 40, 40), QColor(140, 20, 20), "VI"},
    {"lang_ar", QColor(20, 130, 80), QColor(10, 85, 50), "AR"},
    {"lang_fr", QColor(60, 90, 200), QColor(35, 55, 140), "FR"},
    {"share_facebook", QColor(66, 103, 178), QColor(40, 70, 140), "f"},
    {"share_x", QColor(40, 40, 40), QColor(10, 10, 10), "X"},
    {"share_telegram", QColor(40, 160, 220), QColor(20, 110, 170), "T"},
    {"share_whatsapp", QColor(40, 190, 90), QColor(20, 130, 60), "W"},
    {"share_linkedin", QColor(10, 102, 194), QColor(5, 70, 140), "in"},
    {"share_reddit", QColor(255, 90, 30), QColor(200, 60, 10), "R"},
    {"share_email", QColor(120, 120, 130), QColor(80, 80, 90), "@"},
    {"share_sms", QColor(250, 180, 30), QColor(200, 130, 10), "SMS"},
    {"app_fuel_log", QColor(240, 120, 30), QColor(180, 70, 10), "FL"},
    {"app_parking_timer", QColor(30, 110, 220), QColor(15, 70, 160), "P"},
    {"app_pixel_racer", QColor(200, 30, 120), QColor(130, 15, 80), "PR"},
    {"app_weather_now", QColor(70, 180, 240), QColor(30, 120, 200), "W"},
    {"app_qr_scan", QColor(60, 60, 70), QColor(25, 25, 30), "QR"},
    {"field_user", QColor(90, 90, 200), QColor(55, 55, 150), "ID"},
    {"field_name", QColor(90, 150, 200), QColor(50, 105, 150), "Aa"},
    {"field_email", QColor(200, 90, 90), QColor(150, 50, 50), "@"},
    {"field_phone", QColor(60, 170, 90), QColor(30, 120, 60), "#"},
    {"field_address", QColor(220, 150, 40), QColor(170, 100, 20), "A"},
    {"field_sex", QColor(170, 90, 190), QColor(120, 50, 140), "S"},
    {"field_status", QColor(100, 100, 110), QColor(60, 60, 70), "i"},
    {"field_password", QColor(50, 50, 60), QColor(20, 20, 25), "***"},
};

// Paints one 128 by 128 badge and saves it in dir, which must already exist because saving creates
// no folders. A failed save is reported on stderr and returned as false.
bool draw_icon(const Icon& icon, const std::string& dir) {
    constexpr int kSize = 128;
    QImage img(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without this fill the corners outside the
    // rounded box would show garbage.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, kSize);
    g.setColorAt(0, icon.top);
    g.setColorAt(1, icon.bottom);
    QPainterPath box;
    box.addRoundedRect(QRectF(4, 4, kSize - 8, kSize - 8), 26, 26);
    p.fillPath(box, g);
    // A faint white ring, alpha 60 of 255. The 4-pixel pen is centred on the ellipse's edge at 18,
    // so it covers 16 to 20 pixels in from each side.
    p.setPen(QPen(QColor(255, 255, 255, 60), 4));
    p.drawEllipse(QRectF(18, 18, kSize - 36, kSize - 36));
    const QString label = QString::fromUtf8(icon.label);
    QFont f("DejaVu Sans");
    f.setBold(true);
    // Longer labels get smaller type to fit inside the box: "f" is 64 pixels, "EN" 50 and "SMS"
    // 36.
    f.setPixelSize(label.size() <= 1 ? 64 : label.size() == 2 ? 50 : 36);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, label);
    p.end();
    const std::string path = dir + "/" + icon.name + ".png";
    // PNG stores straight alpha, so the premultiplied colours used for painting are converted back
    // first.
    if (!img.convertToFormat(QImage::Format_RGBA8888).save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A short tune: notes as semitones from A4 (-100 for a rest), each a fixed length, with a soft envelope.
struct Tune {
    const char* name;
    // Length of every note, rests included: 16 notes of 0.25 s make a 4 s track.
    double beat_seconds;
    std::vector<int> notes;
};

const Tune kTunes[] = {
    {"track_city_lights", 0.25, {0, 4, 7, 12, 7, 4, 0, -100, 2, 5, 9, 14, 9, 5, 2, -100}},
    {"track_night_drive", 0.3, {-5, -2, 0, 3, 0, -2, -5, -7, -5, -2, 0, 5, 3, 0, -2, -5}},
    {"track_morning_route", 0.2, {7, 9, 11, 12, 11, 9, 7, 4, 5, 7, 9, 7, 5, 4, 2, 0, 2, 4, 5, 7}},
};

// WAV fields are little-endian. Writing the low byte first by hand gives the same file on any
// host: 0x1234 goes out as 34 12.
void put16(std::ofstream& out, uint16_t v) { out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8)); }
void put32(std::ofstream& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// Builds all samples in memory before writing, because the header states the data size ahead of
// the data.
bool write_tune(const Tune& t, const std::string& dir) {
    constexpr int kRate = 22050;
    std::vector<int16_t> pcm;
    for (const int n : t.notes) {
        // Rounded down to whole samples: 0.25 s at 22050 Hz is 5512.5, so 5512.
        const auto count = static_cast<size_t>(t.beat_seconds * kRate);
        // Twelve semitones double the frequency: 0 gives 440 Hz, 12 gives 880 Hz.
        const double freq = 440.0 * std::pow(2.0, n / 12.0);
        for (size_t i = 0; i < count; ++i) {
            double v = 0;
            // A rest still pushes its samples, as zeros, so the following notes stay on the beat.
            if (n > -100) {
                const double x = static_cast<double>(i) / kRate;
                // Rises over the first 1/40 s to avoid a click, then decays to about 5% (e^-3) by
                // the note's end.
                const double env = std::min(1.0, x * 40) * std::exp(-3.0 * x / t.beat_seconds);
                v = env * (0.6 * std::sin(2 * std::numbers::pi * freq * x) +
                           0.25 * std::sin(4 * std::numbers::pi * freq * x));
            }
            // The two sines sum to at most 0.85, so samples stay within 10200 and fit 16 bits.
            pcm.push_back(static_cast<int16_t>(v * 12000));
        }
    }
    const std::string path = dir + "/" + t.name + ".wav";
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const auto bytes = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    // Counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header, then the samples.
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three must agree
    // with mono 16-bit data.
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    for (const int16_t s : pcm) put16(out, static_cast<uint16_t>(s));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    // Text drawing needs the application object. It also removes Qt's own options from argc and
    // argv, so the arguments are read after it.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: devserver_gen_media OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    // The call stands left of && so that one failure does not skip the remaining files.
    for (const Icon& i : kIcons) ok = draw_icon(i, dir) && ok;
    for (const Tune& t : kTunes) ok = write_tune(t, dir) && ok;
    return ok ? 0 : 1;
}
