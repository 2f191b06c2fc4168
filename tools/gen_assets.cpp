// Draws every picture and sound the app ships, so the assets are reproducible and owe nothing to anyone.
// Usage: QT_QPA_PLATFORM=offscreen gen_assets [OUTPUT_DIR]   (default: the source tree's assets/)
#include <QConicalGradient>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QTransform>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

#ifndef TAXI_ASSET_DIR
#define TAXI_ASSET_DIR "assets"
#endif

namespace {

constexpr double kPi = std::numbers::pi;

QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

bool save(const QImage& img, const QString& dir, const QString& name) {
    const QString path = dir + "/" + name + ".png";
    // Straight (non-premultiplied) alpha, which is what the tint multiplication expects.
    if (!img.convertToFormat(QImage::Format_RGBA8888).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

void smooth(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// ---------------------------------------------------------------------------------------------------
// Seven-segment glyphs. Drawn upright in a local box, then sheared so the top leans right like an LED
// meter. Only white and light grey are used, so a tint multiplies cleanly.

constexpr int kGlyphW = 100, kGlyphH = 180;
constexpr double kSlant = 0.09;     // horizontal lean per unit of height
constexpr double kPadX = 4, kPadY = 6;
constexpr double kBoxH = kGlyphH - 2 * kPadY;
constexpr double kBoxW = kGlyphW - 2 * kPadX - kSlant * kBoxH;
constexpr double kSeg = 20;         // segment thickness: bold enough to read at arm's length
constexpr double kGap = 2.4;        // dark seam between segments
constexpr int kGhostAlpha = 8;      // unlit segments glow faintly, as on a real LED window

QTransform glyph_shear() {
    // x' = x + kSlant * (kBoxH - y) + kPadX, y' = y + kPadY
    return QTransform(1, 0, -kSlant, 1, kPadX + kSlant * kBoxH, kPadY);
}

QPolygonF hseg(double x0, double x1, double yc) {
    const double t = kSeg / 2;
    return QPolygonF({{x0, yc}, {x0 + t, yc - t}, {x1 - t, yc - t}, {x1, yc}, {x1 - t, yc + t}, {x0 + t, yc + t}});
}

QPolygonF vseg(double xc, double y0, double y1) {
    const double t = kSeg / 2;
    return QPolygonF({{xc, y0}, {xc + t, y0 + t}, {xc + t, y1 - t}, {xc, y1}, {xc - t, y1 - t}, {xc - t, y0 + t}});
}

struct Segment {
    QPolygonF shape;
    bool horizontal;
};

// a b c d e f g, in the usual order: top, upper right, lower right, bottom, lower left, upper left, middle.
std::array<Segment, 7> segments() {
    const double t = kSeg / 2, g = kGap, w = kBoxW, h = kBoxH, m = kBoxH / 2;
    return {{
        {hseg(t + g, w - t - g, t), true},
        {vseg(w - t, t + g, m - g), false},
        {vseg(w - t, m + g, h - t - g), false},
        {hseg(t + g, w - t - g, h - t), true},
        {vseg(t, m + g, h - t - g), false},
        {vseg(t, t + g, m - g), false},
        {hseg(t + g, w - t - g, m), true},
    }};
}

// A rod-like shading across the segment: bright centre line, light grey edges.
QBrush segment_brush(const QPolygonF& poly, bool horizontal) {
    const QRectF r = poly.boundingRect();
    QLinearGradient grad = horizontal ? QLinearGradient(r.center().x(), r.top(), r.center().x(), r.bottom())
                                      : QLinearGradient(r.left(), r.center().y(), r.right(), r.center().y());
    grad.setColorAt(0.0, QColor(244, 244, 244));
    grad.setColorAt(0.3, QColor(255, 255, 255));
    grad.setColorAt(0.7, QColor(255, 255, 255));
    grad.setColorAt(1.0, QColor(230, 230, 230));
    return QBrush(grad);
}

// The seven segments lit by `mask` (bit i is segment i of segments()), the others ghosted.
QImage segment_glyph(std::uint8_t mask) {
    QImage img = blank(kGlyphW, kGlyphH);
    QPainter p(&img);
    smooth(p);
    p.setTransform(glyph_shear());
    p.setPen(Qt::NoPen);
    const auto segs = segments();
    for (std::size_t i = 0; i < segs.size(); ++i) {
        const bool lit = (mask >> i) & 1U;
        if (lit) {
            p.setBrush(segment_brush(segs[i].shape, segs[i].horizontal));
        } else {
            p.setBrush(QColor(255, 255, 255, kGhostAlpha));
        }
        p.drawPolygon(segs[i].shape);
    }
    return img;
}

QImage digit_glyph(int digit) {
    static constexpr std::array<std::uint8_t, 10> kMask = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                           0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    return segment_glyph(kMask[static_cast<std::size_t>(digit)]);
}

// A square dot with chamfered corners, centred at (cx, cy) in the upright box.
QPolygonF dot(double cx, double cy, double size) {
    const double s = size / 2, c = size * 0.22;
    return QPolygonF({{cx - s + c, cy - s}, {cx + s - c, cy - s}, {cx + s, cy - s + c}, {cx + s, cy + s - c},
                      {cx + s - c, cy + s}, {cx - s + c, cy + s}, {cx - s, cy + s - c}, {cx - s, cy - s + c}});
}

QBrush dot_brush(const QPolygonF& poly) {
    const QRectF r = poly.boundingRect();
    QRadialGradient grad(r.center(), r.width() * 0.75);
    grad.setColorAt(0.0, QColor(255, 255, 255));
    grad.setColorAt(0.6, QColor(255, 255, 255));
    grad.setColorAt(1.0, QColor(236, 236, 236));
    return QBrush(grad);
}

QImage dots_glyph(const std::vector<QPointF>& centres) {
    QImage img = blank(kGlyphW, kGlyphH);
    QPainter p(&img);
    smooth(p);
    p.setTransform(glyph_shear());
    p.setPen(Qt::NoPen);
    for (const QPointF& c : centres) {
        const QPolygonF d = dot(c.x(), c.y(), kSeg * 1.4);
        p.setBrush(dot_brush(d));
        p.drawPolygon(d);
    }
    return img;
}

QImage colon_glyph() {
    return dots_glyph({{kBoxW / 2, kBoxH * 0.30}, {kBoxW / 2, kBoxH * 0.70}});
}

QImage point_glyph() { return dots_glyph({{kBoxW / 2, kBoxH - kSeg * 0.7}}); }

QImage bar_glyph() {
    constexpr int w = 280, h = 20;
    QImage img = blank(w, h);
    QPainter p(&img);
    smooth(p);
    p.setPen(Qt::NoPen);
    const double t = 8;  // half thickness
    const QPolygonF bar({{2, h / 2.0}, {2 + t, h / 2.0 - t}, {w - 2 - t, h / 2.0 - t}, {w - 2.0, h / 2.0},
                         {w - 2 - t, h / 2.0 + t}, {2 + t, h / 2.0 + t}});
    p.setBrush(segment_brush(bar, true));
    p.drawPolygon(bar);
    return img;
}

// ---------------------------------------------------------------------------------------------------
// Icons: 128x128, flat vector shapes. White ones get their colour from the tint.

constexpr int kIcon = 128;

QPainterPath rounded_rect(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath circle(QPointF c, double r) {
    QPainterPath path;
    path.addEllipse(c, r, r);
    return path;
}

// A thick line with round caps, as a fillable outline.
QPainterPath stroke_line(const std::vector<QPointF>& pts, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
    QPainterPath line;
    line.moveTo(pts.front());
    for (std::size_t i = 1; i < pts.size(); ++i) line.lineTo(pts[i]);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line).simplified();
}

// A polygon whose corners are rounded by radius r (each corner cut by a quadratic curve).
QPainterPath rounded_polygon(const std::vector<QPointF>& pts, double r) {
    QPainterPath path;
    const std::size_t n = pts.size();
    auto towards = [](QPointF a, QPointF b, double d) {
        const QPointF v = b - a;
        const double len = std::hypot(v.x(), v.y());
        return a + v * (d / len);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        const QPointF a = towards(cur, prev, r), b = towards(cur, next, r);
        if (i == 0) {
            path.moveTo(a);
        } else {
            path.lineTo(a);
        }
        path.quadTo(cur, b);
    }
    path.closeSubpath();
    return path;
}

QImage fill_icon(const QPainterPath& shape, const QBrush& brush = QBrush(Qt::white), int w = kIcon,
                 int h = kIcon) {
    QImage img = blank(w, h);
    QPainter p(&img);
    smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(shape);
    return img;
}

QImage icon_play() {
    return fill_icon(rounded_polygon({{34, 18}, {34, 110}, {110, 64}}, 12));
}

QImage icon_pause() {
    QPainterPath path = rounded_rect({28, 20, 26, 88}, 7);
    path.addPath(rounded_rect({74, 20, 26, 88}, 7));
    return fill_icon(path);
}

// A map pin: a drop with a round hole.
QImage icon_map() {
    QPainterPath pin;
    pin.moveTo(64, 118);
    pin.cubicTo(44, 88, 26, 70, 26, 50);
    pin.arcTo(QRectF(26, 12, 76, 76), 180, -180);
    pin.cubicTo(102, 70, 84, 88, 64, 118);
    pin.closeSubpath();
    pin.addEllipse(QPointF(64, 50), 15, 15);
    pin.setFillRule(Qt::OddEvenFill);
    return fill_icon(pin);
}

QImage icon_stop() { return fill_icon(rounded_rect({24, 24, 80, 80}, 14)); }

QImage icon_close() {
    QPainterPath path = stroke_line({{30, 30}, {98, 98}}, 18);
    path = path.united(stroke_line({{98, 30}, {30, 98}}, 18));
    return fill_icon(path);
}

QImage icon_settings() {
    const QPointF c(64, 64);
    QPainterPath gear = circle(c, 38);
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth; ++i) {
        // Each tooth is a slightly tapered block standing on the rim.
        QPainterPath tooth = rounded_polygon({{-11, -34}, {11, -34}, {8.5, -56}, {-8.5, -56}}, 3);
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(360.0 * i / kTeeth);
        gear = gear.united(t.map(tooth));
    }
    gear = gear.subtracted(circle(c, 17));
    return fill_icon(gear);
}

QImage icon_new_guest() {
    QPainterPath person = circle({54, 42}, 21);
    QPainterPath body;
    body.moveTo(12, 112);
    body.cubicTo(12, 80, 30, 70, 54, 70);
    body.cubicTo(78, 70, 96, 80, 96, 112);
    body.closeSubpath();
    person = person.united(rounded_rect({12, 96, 84, 16}, 6).united(body));
    // The plus stands in a cut-out ring so it reads as a separate badge.
    const QPointF pc(98, 40);
    QPainterPath plus = stroke_line({{pc.x() - 17, pc.y()}, {pc.x() + 17, pc.y()}}, 10, Qt::FlatCap)
                            .united(stroke_line({{pc.x(), pc.y() - 17}, {pc.x(), pc.y() + 17}}, 10, Qt::FlatCap));
    person = person.subtracted(circle(pc, 27));
    return fill_icon(person.united(plus));
}

QImage icon_print() {
    // A till receipt with a torn, zig-zag bottom edge and printed lines cut out.
    QPainterPath paper;
    const double l = 26, r = 102, top = 12, bottom = 116;
    paper.moveTo(l + 6, top);
    paper.lineTo(r - 6, top);
    paper.quadTo(r, top, r, top + 6);
    paper.lineTo(r, bottom);
    constexpr int kTeeth = 6;
    const double step = (r - l) / kTeeth;
    for (int i = 0; i < kTeeth; ++i) {
        paper.lineTo(r - step * (i + 0.5), bottom - 10);
        paper.lineTo(r - step * (i + 1), bottom);
    }
    paper.lineTo(l, top + 6);
    paper.quadTo(l, top, l + 6, top);
    paper.closeSubpath();
    for (int i = 0; i < 3; ++i) {
        const double y = 32 + i * 18;
        paper = paper.subtracted(rounded_rect({l + 12, y, (i == 2 ? 30.0 : 52.0), 8}, 4));
    }
    // A total line, bolder, right-aligned like the sum on a receipt.
    paper = paper.subtracted(rounded_rect({r - 12 - 26, 86, 26, 10}, 4));
    paper = paper.subtracted(rounded_rect({l + 12, 88, 18, 6}, 3));
    return fill_icon(paper);
}

QImage icon_search() {
    const QPointF c(54, 54);
    QPainterPath ring = circle(c, 36).subtracted(circle(c, 24));
    QPainterPath handle = stroke_line({{82, 82}, {108, 108}}, 20);
    return fill_icon(ring.united(handle));
}

QImage icon_history() {
    const QPointF c(68, 64);
    const double radius = 44;
    // A clock face open at the lower left: the arc runs clockwise from 9 o'clock to about 7 o'clock, and
    // an arrowhead at 9 o'clock points the other way round, back in time.
    constexpr double kStartDeg = 180, kSpanDeg = -292;
    const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(box, kStartDeg);
    arc.arcTo(box, kStartDeg, kSpanDeg);
    QPainterPathStroker stroker;
    stroker.setWidth(11);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath shape = stroker.createStroke(arc).simplified();
    const double a = kStartDeg * kPi / 180;
    const QPointF at(c.x() + radius * std::cos(a), c.y() - radius * std::sin(a));
    const QPointF back_in_time(-std::sin(a), -std::cos(a));  // counter-clockwise on screen
    const QPointF outward(std::cos(a), -std::sin(a));
    shape = shape.united(rounded_polygon(
        {at + back_in_time * 20, at - back_in_time * 4 + outward * 17, at - back_in_time * 4 - outward * 17}, 3));
    shape = shape.united(stroke_line({{c.x(), c.y() - 27}, {c.x(), c.y()}, {c.x() + 19, c.y() + 13}}, 10));
    return fill_icon(shape);
}

QImage icon_currency() {
    // Two coins, one half hidden behind the other, each with a rim; the front one carries a cut-out sign.
    const QPointF back(82, 46), front(52, 76);
    const auto coin = [](QPointF c, double r) {
        return circle(c, r).subtracted(circle(c, r * 0.8).subtracted(circle(c, r * 0.7)));
    };
    QPainterPath shape = coin(back, 36).subtracted(circle(front, 46));
    QPainterPath face = coin(front, 40);
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(44);
    QPainterPath sign;
    sign.addText(0, 0, font, "$");
    sign.translate(front - sign.boundingRect().center());
    shape = shape.united(face.subtracted(sign));
    return fill_icon(shape);
}

QImage icon_exit() {
    // An open door frame with an arrow leaving through it.
    QPainterPath frame = stroke_line({{70, 22}, {30, 22}, {30, 106}, {70, 106}}, 12, Qt::RoundCap);
    QPainterPath arrow = stroke_line({{52, 64}, {96, 64}}, 12, Qt::RoundCap);
    arrow = arrow.united(stroke_line({{82, 42}, {106, 64}, {82, 86}}, 12, Qt::RoundCap));
    return fill_icon(frame.united(arrow));
}

QImage icon_msg_alert() {
    QImage img = blank(kIcon, kIcon);
    QPainter p(&img);
    smooth(p);
    const QPainterPath tri = rounded_polygon({{64, 10}, {122, 114}, {6, 114}}, 14);
    QLinearGradient grad(0, 10, 0, 114);
    grad.setColorAt(0, QColor(0xFF, 0xCA, 0x3A));
    grad.setColorAt(1, QColor(0xFF, 0xA0, 0x00));
    p.setPen(QPen(QColor(0xE0, 0x86, 0x00), 3));
    p.setBrush(grad);
    p.drawPath(tri);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1A, 0x1A, 0x1A));
    p.drawPath(rounded_polygon({{57, 42}, {71, 42}, {68, 84}, {60, 84}}, 4));
    p.drawEllipse(QPointF(64, 98), 7.5, 7.5);
    return img;
}

QImage badge(QColor top, QColor bottom, QColor rim, const QPainterPath& mark) {
    QImage img = blank(kIcon, kIcon);
    QPainter p(&img);
    smooth(p);
    QLinearGradient grad(0, 8, 0, 120);
    grad.setColorAt(0, top);
    grad.setColorAt(1, bottom);
    p.setPen(QPen(rim, 3));
    p.setBrush(grad);
    p.drawEllipse(QPointF(64, 64), 56, 56);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(mark);
    return img;
}

QImage icon_msg_error() {
    QPainterPath cross = stroke_line({{42, 42}, {86, 86}}, 15).united(stroke_line({{86, 42}, {42, 86}}, 15));
    return badge(QColor(0xF0, 0x4A, 0x45), QColor(0xC6, 0x28, 0x28), QColor(0xA3, 0x1E, 0x1E), cross);
}

QImage icon_msg_success() {
    const QPainterPath tick = stroke_line({{36, 66}, {56, 86}, {92, 46}}, 15);
    return badge(QColor(0x4C, 0xC2, 0x6A), QColor(0x23, 0x94, 0x45), QColor(0x1B, 0x75, 0x36), tick);
}

QImage icon_lang() {
    // A globe: the rim, the equator, two meridian arcs and the axis.
    const QPointF c(64, 64);
    constexpr double r = 46, line = 9;
    QPainterPath shape = circle(c, r).subtracted(circle(c, r - line));
    shape = shape.united(stroke_line({{c.x() - r, c.y()}, {c.x() + r, c.y()}}, line, Qt::FlatCap));
    shape = shape.united(stroke_line({{c.x(), c.y() - r}, {c.x(), c.y() + r}}, line, Qt::FlatCap));
    QPainterPath meridian;
    meridian.addEllipse(QRectF(c.x() - r * 0.5, c.y() - r, r, 2 * r));
    QPainterPathStroker stroker;
    stroker.setWidth(line);
    shape = shape.united(stroker.createStroke(meridian));
    for (double dy : {-r * 0.5, r * 0.5}) {
        const double half = std::sqrt(r * r - dy * dy) - 2;
        shape = shape.united(stroke_line({{c.x() - half, c.y() + dy}, {c.x() + half, c.y() + dy}}, line * 0.8, Qt::FlatCap));
    }
    return fill_icon(shape.intersected(circle(c, r + 1)));
}

QImage icon_lost_internet() {
    // Three signal arcs over a dot, struck through.
    const QPointF c(64, 96);
    QPainterPath shape = circle(c, 9);
    QPainterPathStroker stroker;
    stroker.setWidth(11);
    stroker.setCapStyle(Qt::RoundCap);
    for (double r : {28.0, 50.0, 72.0}) {
        QPainterPath arc;
        const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
        arc.arcMoveTo(box, 45);
        arc.arcTo(box, 45, 90);
        shape = shape.united(stroker.createStroke(arc));
    }
    shape = shape.subtracted(stroke_line({{18, 18}, {110, 110}}, 26));
    shape = shape.united(stroke_line({{22, 22}, {106, 106}}, 11));
    return fill_icon(shape);
}

QImage icon_share() {
    const QPointF a(38, 64), b(92, 32), d(92, 96);
    QPainterPath shape = stroke_line({b, a, d}, 9);
    for (QPointF p : {a, b, d}) shape = shape.united(circle(p, 17));
    return fill_icon(shape);
}

QImage icon_star() {
    // Five points, the inner corners at 0.45 of the outer radius, the tips slightly rounded.
    std::vector<QPointF> pts;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 58 : 26;
        const double a = -kPi / 2 + i * kPi / 5;
        pts.emplace_back(64 + r * std::cos(a), 68 + r * std::sin(a));
    }
    return fill_icon(rounded_polygon(pts, 4));
}

QImage icon_link() {
    // Two rounded chain links, crossed at 45 degrees.
    QPainterPath link = rounded_rect({14, 46, 62, 36}, 18).subtracted(rounded_rect({24, 56, 42, 16}, 8));
    QPainterPath other = link;
    other.translate(38, 0);
    QTransform t;
    t.translate(64, 64);
    t.rotate(-45);
    t.translate(-64, -64);
    return fill_icon(t.map(link.united(other)));
}

QImage icon_download() {
    QPainterPath shape = stroke_line({{64, 16}, {64, 80}}, 14);
    shape = shape.united(stroke_line({{36, 54}, {64, 82}, {92, 54}}, 14));
    shape = shape.united(stroke_line({{20, 100}, {20, 112}, {108, 112}, {108, 100}}, 12));
    return fill_icon(shape);
}

// The maker's other apps: four app tiles in a square.
QImage icon_apps() {
    QPainterPath shape;
    for (double x : {18.0, 70.0})
        for (double y : {18.0, 70.0}) shape = shape.united(rounded_rect({x, y, 40, 40}, 10));
    return fill_icon(shape);
}

// ---------------------------------------------------------------------------------------------------
// The camera and the photo library: white icons, and the five edit tools' own colours.

QImage icon_camera() {
    QPainterPath body = rounded_rect({14, 38, 100, 70}, 14).united(rounded_rect({42, 24, 44, 22}, 6));
    body = body.subtracted(circle({64, 73}, 24));
    body = body.united(circle({64, 73}, 14));
    return fill_icon(body);
}

QImage icon_photo_library() {
    QPainterPath back = rounded_rect({34, 14, 80, 64}, 8).subtracted(rounded_rect({42, 22, 64, 48}, 4));
    QPainterPath front = rounded_rect({14, 40, 80, 70}, 8).subtracted(rounded_rect({22, 48, 64, 54}, 4));
    QPainterPath hills = rounded_polygon({{26, 98}, {48, 70}, {62, 86}, {70, 78}, {84, 98}}, 3);
    return fill_icon(back.subtracted(rounded_rect({10, 36, 88, 78}, 10)).united(front).united(hills).united(circle({70, 62}, 6)));
}

// Two arrows chasing each other round: the other camera.
QImage icon_switch_camera() {
    QPainterPathStroker stroker;
    stroker.setWidth(12);
    stroker.setCapStyle(Qt::FlatCap);
    QPainterPath top, bottom;
    top.arcMoveTo(QRectF(24, 24, 80, 80), 160);
    top.arcTo(QRectF(24, 24, 80, 80), 160, -150);
    bottom.arcMoveTo(QRectF(24, 24, 80, 80), -20);
    bottom.arcTo(QRectF(24, 24, 80, 80), -20, -150);
    QPainterPath shape = stroker.createStroke(top).united(stroker.createStroke(bottom));
    shape = shape.united(rounded_polygon({{92, 44}, {118, 50}, {100, 70}}, 2));
    shape = shape.united(rounded_polygon({{36, 84}, {10, 78}, {28, 58}}, 2));
    return fill_icon(shape);
}

// A quarter-turn arrow, counter-clockwise as the preview turns.
QImage icon_rotate() {
    QPainterPathStroker stroker;
    stroker.setWidth(12);
    stroker.setCapStyle(Qt::FlatCap);
    QPainterPath arc;
    arc.arcMoveTo(QRectF(22, 26, 84, 84), 80);
    arc.arcTo(QRectF(22, 26, 84, 84), 80, 270);
    QPainterPath shape = stroker.createStroke(arc);
    shape = shape.united(rounded_polygon({{84, 10}, {84, 50}, {58, 30}}, 2));
    // Drawn as the clockwise arrow, then mirrored: the head at the top points left.
    QTransform mirror;
    mirror.translate(128, 0);
    mirror.scale(-1, 1);
    return fill_icon(mirror.map(shape));
}

// Upside down: a triangle over a line over its reflection.
QImage icon_flip() {
    QPainterPath up = rounded_polygon({{64, 12}, {100, 54}, {28, 54}}, 4);
    QPainterPath down = rounded_polygon({{64, 116}, {100, 74}, {28, 74}}, 4).subtracted(rounded_polygon({{64, 104}, {86, 80}, {42, 80}}, 2));
    return fill_icon(up.united(down).united(rounded_rect({10, 60, 108, 8}, 4)));
}

QImage icon_shutter() {
    QPainterPath ring = circle({64, 64}, 56).subtracted(circle({64, 64}, 47));
    return fill_icon(ring.united(circle({64, 64}, 38)));
}

QImage icon_save() { return fill_icon(stroke_line({{24, 66}, {52, 94}, {106, 36}}, 16)); }

QImage icon_edit() {
    QPainterPath pencil = rounded_polygon({{88, 16}, {112, 40}, {46, 106}, {22, 82}}, 4);
    pencil = pencil.united(rounded_polygon({{22, 90}, {38, 106}, {14, 114}}, 2));
    return fill_icon(pencil.subtracted(stroke_line({{76, 28}, {100, 52}}, 5, Qt::FlatCap)));
}

QImage icon_delete() {
    QPainterPath bin = rounded_polygon({{30, 38}, {98, 38}, {90, 116}, {38, 116}}, 6);
    for (double x : {50.0, 64.0, 78.0}) bin = bin.subtracted(stroke_line({{x, 52}, {x, 102}}, 6));
    bin = bin.united(rounded_rect({20, 24, 88, 10}, 4)).united(rounded_rect({50, 12, 28, 14}, 4));
    return fill_icon(bin);
}

QImage icon_tool_brightness() {
    QPainterPath sun = circle({64, 64}, 22);
    for (int i = 0; i < 8; ++i) {
        const double a = kPi * i / 4;
        sun = sun.united(stroke_line({{64 + 34 * std::cos(a), 64 + 34 * std::sin(a)}, {64 + 50 * std::cos(a), 64 + 50 * std::sin(a)}}, 10));
    }
    return fill_icon(sun);
}

// The colour wheel: hue round the circle, full saturation.
QImage icon_tool_saturation() {
    QConicalGradient wheel(64, 64, 0);
    for (int i = 0; i <= 6; ++i) wheel.setColorAt(i / 6.0, QColor::fromHsvF(std::fmod(i / 6.0, 1.0), 1, 1));
    return fill_icon(circle({64, 64}, 50), QBrush(wheel));
}

QImage icon_tint(QColor c) { return fill_icon(circle({64, 64}, 46), QBrush(c)); }

// A list row's background: a faint fill inside a full-strength rim, both white, so the row's tint
// colours it (the template's grey, or the theme colour for the row in force).
// A pair of eighth notes on one beam.
QImage icon_music() {
    QPainterPath shape = circle({40, 96}, 16).united(circle({92, 84}, 16));
    shape = shape.united(stroke_line({{54, 96}, {54, 26}}, 9, Qt::FlatCap));
    shape = shape.united(stroke_line({{106, 84}, {106, 14}}, 9, Qt::FlatCap));
    shape = shape.united(stroke_line({{50, 28}, {110, 16}}, 16, Qt::FlatCap));
    return fill_icon(shape);
}

// A tick in a ring: the track to choose.
QImage icon_select() {
    QPainterPath shape = circle({64, 64}, 52).subtracted(circle({64, 64}, 42));
    shape = shape.united(stroke_line({{40, 66}, {58, 84}, {90, 46}}, 12));
    return fill_icon(shape);
}

// A gamepad: a rounded body with a cross on the left and four buttons on the right.
QImage icon_gamepad() {
    QPainterPath body = rounded_rect({8, 34, 112, 62}, 30);
    QPainterPath holes = rounded_rect({26, 58, 30, 10}, 3).united(rounded_rect({36, 48, 10, 30}, 3));
    for (QPointF p : {QPointF(86, 52), QPointF(86, 78), QPointF(74, 65), QPointF(98, 65)}) holes = holes.united(circle(p, 6));
    return fill_icon(body.subtracted(holes));
}

QImage row_bg() {
    constexpr int w = 256, h = 96;
    QImage img = blank(w, h);
    QPainter p(&img);
    smooth(p);
    p.setPen(QPen(QColor(255, 255, 255, 255), 3));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(2, 2, w - 4, h - 4), 16, 16);
    return img;
}

QImage icon_taxi() {
    // A roof sign: a yellow lamp with black letters over a black-and-yellow checker band.
    constexpr int w = 192, h = 112;
    QImage img = blank(w, h);
    QPainter p(&img);
    smooth(p);
    const QColor yellow(0xFF, 0xC4, 0x00), deep(0xE8, 0xA8, 0x00), ink(0x14, 0x14, 0x14);
    const QPainterPath lamp = rounded_polygon({{34, 6}, {158, 6}, {186, 84}, {6, 84}}, 12);
    QLinearGradient grad(0, 6, 0, 84);
    grad.setColorAt(0, QColor(0xFF, 0xD8, 0x4D));
    grad.setColorAt(1, deep);
    p.setPen(QPen(ink, 4));
    p.setBrush(grad);
    p.drawPath(lamp);
    // The foot: a checker strip.
    const QRectF band(10, 86, 172, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(rounded_rect(band, 5));
    constexpr int kCols = 12;
    const double cw = (band.width() - 6) / kCols, ch = (band.height() - 6) / 2;
    p.setBrush(yellow);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < kCols; ++col) {
            if ((row + col) % 2 == 0) p.drawRect(QRectF(band.left() + 3 + col * cw, band.top() + 3 + row * ch, cw, ch));
        }
    }
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(48);
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    QPainterPath text;
    text.addText(0, 0, font, "TAXI");
    const QRectF tb = text.boundingRect();
    text.translate(w / 2.0 - tb.center().x(), 47 - tb.center().y());
    p.setBrush(ink);
    p.drawPath(text);
    return img;
}

// The app's icon in a desktop's or phone's app list: the roof sign on the meter's dark face, in a
// rounded square that reads at 48 px as well as at 256.
QImage app_icon() {
    constexpr int s = 256;
    QImage img = blank(s, s);
    QPainter p(&img);
    smooth(p);
    QLinearGradient face(0, 0, 0, s);
    face.setColorAt(0, QColor(0x2A, 0x2F, 0x36));
    face.setColorAt(1, QColor(0x12, 0x15, 0x19));
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawRoundedRect(QRectF(8, 8, s - 16, s - 16), 48, 48);
    const QImage sign = icon_taxi();
    const QRectF at(24, 40, s - 48, (s - 48) * sign.height() / double(sign.width()));
    p.drawImage(at, sign);
    // A green fare reading under the sign, as the meter shows it.
    p.setBrush(QColor(0x00, 0xE6, 0x76));
    for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(52 + i * 40, 186, 32, 14), 5, 5);
    return img;
}

// ---------------------------------------------------------------------------------------------------
// The button click: a short, soft tick. A mellow tone with a brighter overtone, a 1 ms rise and a fast
// exponential fall, so it sounds like a key rather than a beep.

bool write_wav(const QString& path, const std::vector<std::int16_t>& samples, int rate) {
    QByteArray out;
    auto u32 = [&out](std::uint32_t v) {
        for (int b = 0; b < 4; ++b) out.append(static_cast<char>((v >> (8 * b)) & 0xFFU));
    };
    auto u16 = [&out](std::uint16_t v) {
        out.append(static_cast<char>(v & 0xFFU));
        out.append(static_cast<char>((v >> 8) & 0xFFU));
    };
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.append("RIFF");
    u32(36 + data_bytes);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.append("data");
    u32(data_bytes);
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool write_click(const QString& path) {
    constexpr int kRate = 44100;
    constexpr double kDuration = 0.040;
    const int n = static_cast<int>(kRate * kDuration);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
    std::uint32_t noise = 0x1234567U;
    double lowpass = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, t / 0.001);
        const double body = std::exp(-t / 0.0065);
        const double tail = 0.5 * (1 + std::cos(kPi * static_cast<double>(i) / n));  // reaches silence at the end
        const double tone = 0.62 * std::sin(2 * kPi * 1850 * t) + 0.28 * std::sin(2 * kPi * 3700 * t + 0.6) +
                            0.22 * std::sin(2 * kPi * 920 * t);
        // A breath of softened noise in the first milliseconds gives the tick its edge.
        noise = noise * 1664525U + 1013904223U;
        const double white = static_cast<double>(noise >> 8) / static_cast<double>(1U << 24) * 2 - 1;
        lowpass += 0.35 * (white - lowpass);
        const double click = lowpass * std::exp(-t / 0.0012);
        const double v = (tone * body + 0.5 * click) * attack * tail * 0.5;
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }

    return write_wav(path, samples, kRate);
}

// The shutter: a short mechanical double click (the curtain opening, then closing), filtered noise
// with a low body, 16-bit PCM mono 44.1 kHz.
bool write_shutter(const QString& path) {
    constexpr int kRate = 44100;
    constexpr double kDuration = 0.16;
    const int n = static_cast<int>(kRate * kDuration);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
    std::uint32_t noise = 0x7654321U;
    double lowpass = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        noise = noise * 1664525U + 1013904223U;
        const double white = static_cast<double>(noise >> 8) / static_cast<double>(1U << 24) * 2 - 1;
        lowpass += 0.45 * (white - lowpass);
        const double first = std::exp(-t / 0.012);
        const double second = t > 0.085 ? 0.7 * std::exp(-(t - 0.085) / 0.010) : 0;
        const double body = 0.35 * std::sin(2 * kPi * 420 * t);
        const double tail = 0.5 * (1 + std::cos(kPi * static_cast<double>(i) / n));
        const double v = (lowpass + body) * (first + second) * tail * 0.6;
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }
    return write_wav(path, samples, kRate);
}

// The account's person: a head over shoulders, filled.
QPainterPath person_shape() {
    QPainterPath body;
    body.moveTo(20, 114);
    body.cubicTo(20, 82, 40, 72, 64, 72);
    body.cubicTo(88, 72, 108, 82, 108, 114);
    body.closeSubpath();
    return circle({64, 40}, 24).united(rounded_rect({20, 100, 88, 14}, 6)).united(body);
}

QImage icon_user_login_true() { return fill_icon(person_shape()); }

QImage icon_user_login_false() {
    // The same person drawn as an outline: nobody is logged in.
    QPainterPathStroker stroker;
    stroker.setWidth(9);
    stroker.setJoinStyle(Qt::RoundJoin);
    return fill_icon(stroker.createStroke(person_shape()).simplified());
}

QImage icon_user_edit() {
    // A pencil, leaning right.
    QPainterPath pencil = rounded_polygon({{22, 106}, {30, 80}, {86, 24}, {104, 42}, {48, 98}}, 4);
    pencil = pencil.subtracted(stroke_line({{76, 32}, {96, 52}}, 5, Qt::FlatCap));
    return fill_icon(pencil);
}

QImage icon_user_change_password() {
    // A key: a ring and a toothed shaft.
    QPainterPath key = circle({38, 64}, 26).subtracted(circle({38, 64}, 11));
    key = key.united(rounded_rect({58, 57, 56, 14}, 4));
    key = key.united(rounded_rect({88, 66, 10, 22}, 3)).united(rounded_rect({104, 66, 10, 16}, 3));
    return fill_icon(key);
}

QImage icon_user_logout() {
    // A door frame open on the left and an arrow leaving through it.
    QPainterPath shape = stroke_line({{62, 20}, {104, 20}, {104, 108}, {62, 108}}, 12);
    shape = shape.united(stroke_line({{20, 64}, {78, 64}}, 12));
    shape = shape.united(stroke_line({{42, 42}, {20, 64}, {42, 86}}, 12));
    return fill_icon(shape);
}

QPainterPath eye_shape() {
    QPainterPath outer;
    outer.moveTo(10, 64);
    outer.quadTo(64, 4, 118, 64);
    outer.quadTo(64, 124, 10, 64);
    outer.closeSubpath();
    QPainterPath inner;
    inner.moveTo(26, 64);
    inner.quadTo(64, 22, 102, 64);
    inner.quadTo(64, 106, 26, 64);
    inner.closeSubpath();
    return outer.subtracted(inner).united(circle({64, 64}, 17));
}

QImage icon_view_pass() { return fill_icon(eye_shape()); }

QImage icon_no_view_pass() {
    // The eye struck through: the password shows.
    QPainterPath shape = eye_shape().subtracted(stroke_line({{22, 22}, {106, 106}}, 22));
    return fill_icon(shape.united(stroke_line({{26, 26}, {102, 102}}, 10)));
}

QImage icon_user_field() {
    // A small "i" in a ring: a field of the account.
    QPainterPath shape = circle({64, 64}, 46).subtracted(circle({64, 64}, 36));
    shape = shape.united(circle({64, 42}, 7)).united(rounded_rect({58, 56, 12, 36}, 4));
    return fill_icon(shape);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // fonts for the taxi sign need a GUI application
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TAXI_ASSET_DIR);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return 1;
    }
    bool ok = true;
    for (int d = 0; d <= 9; ++d) ok &= save(digit_glyph(d), dir, QString("glyph_%1").arg(d));
    ok &= save(colon_glyph(), dir, "glyph_10");
    ok &= save(bar_glyph(), dir, "glyph_11");
    ok &= save(point_glyph(), dir, "glyph_12");
    ok &= save(segment_glyph(0x40), dir, "glyph_13");  // minus: the middle segment

    ok &= save(icon_msg_alert(), dir, "icon_msg_alert");
    ok &= save(icon_msg_error(), dir, "icon_msg_error");
    ok &= save(icon_msg_success(), dir, "icon_msg_success");
    ok &= save(icon_play(), dir, "sp_taxi_play");
    ok &= save(icon_pause(), dir, "sp_taxi_pause");
    ok &= save(icon_settings(), dir, "icon_settings");
    ok &= save(icon_stop(), dir, "icon_stop");
    ok &= save(icon_new_guest(), dir, "icon_new_guest");
    ok &= save(icon_print(), dir, "icon_print");
    ok &= save(icon_close(), dir, "icon_close");
    ok &= save(icon_search(), dir, "icon_search");
    ok &= save(icon_history(), dir, "icon_history");
    ok &= save(icon_currency(), dir, "icon_currency");
    ok &= save(icon_exit(), dir, "icon_exit");
    ok &= save(icon_taxi(), dir, "icon_taxi");
    ok &= save(app_icon(), dir, "app_icon");
    ok &= save(icon_lang(), dir, "icon_lang");
    ok &= save(icon_lost_internet(), dir, "icon_lost_internet");
    ok &= save(icon_share(), dir, "icon_share");
    ok &= save(icon_link(), dir, "icon_link");
    ok &= save(icon_star(), dir, "icon_star");
    ok &= save(icon_download(), dir, "icon_download");
    ok &= save(icon_apps(), dir, "icon_apps");
    ok &= save(row_bg(), dir, "row_bg");
    ok &= save(icon_map(), dir, "icon_map");
    ok &= save(icon_user_login_true(), dir, "icon_user_login_true");
    ok &= save(icon_user_login_false(), dir, "icon_user_login_false");
    ok &= save(icon_user_edit(), dir, "icon_user_edit");
    ok &= save(icon_user_change_password(), dir, "icon_user_change_password");
    ok &= save(icon_user_logout(), dir, "icon_user_logout");
    ok &= save(icon_view_pass(), dir, "icon_view_pass");
    ok &= save(icon_no_view_pass(), dir, "icon_no_view_pass");
    ok &= save(icon_user_field(), dir, "icon_user_field");
    ok &= save(icon_music(), dir, "icon_music");
    ok &= save(icon_select(), dir, "icon_select");
    ok &= save(icon_gamepad(), dir, "icon_gamepad");

    ok &= save(icon_camera(), dir, "icon_camera");
    ok &= save(icon_photo_library(), dir, "icon_photo_library");
    ok &= save(icon_switch_camera(), dir, "icon_switch_camera");
    ok &= save(icon_rotate(), dir, "icon_rotate");
    ok &= save(icon_flip(), dir, "icon_flip");
    ok &= save(icon_shutter(), dir, "icon_shutter");
    ok &= save(icon_save(), dir, "icon_save");
    ok &= save(icon_edit(), dir, "icon_edit");
    ok &= save(icon_delete(), dir, "icon_delete");
    ok &= save(icon_tool_brightness(), dir, "icon_tool_brightness");
    ok &= save(icon_tool_saturation(), dir, "icon_tool_saturation");
    ok &= save(icon_tint(QColor(235, 45, 45)), dir, "icon_tool_red");
    ok &= save(icon_tint(QColor(45, 200, 80)), dir, "icon_tool_green");
    ok &= save(icon_tint(QColor(55, 115, 240)), dir, "icon_tool_blue");

    ok &= write_click(dir + "/click.wav");
    ok &= write_shutter(dir + "/shutter.wav");
    std::printf("%s: assets written to %s\n", ok ? "ok" : "FAILED", qPrintable(dir));
    return ok ? 0 : 1;
}
