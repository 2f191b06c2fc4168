/*
 * Drives Qt Quick items by property name, signal signature and a few QQuickItem calls. The static
 * fits tests tell by class, signal or property whether an element suits a wrapper, and the other
 * methods then work on its item. With no item, setters do nothing and getters return an empty or
 * fallback value. Actions go through a Relay picked by item, signal and key: on_done, on_click and
 * on_change store one there, while done, click, Slider::set_value and Dropdown::select fire it
 * from code.
 */
#include "platform/ui/widgets.h"

#include <QColor>
#include <QStringList>
#include <QVariant>

#include "platform/picture_item.h"
#include "platform/ui/relay.h"

namespace {
// A string_view need not end in a zero byte, so the length goes along with the pointer.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QColor qcolor(const Color& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }
}  // namespace

bool Text::fits(const Element& e) {
    QQuickItem* i = e.item();
    return i && (i->inherits("QQuickText") || i->inherits("QQuickTextInput") || i->inherits("QQuickTextEdit"));
}
// A plain Text item passes Text::fits but has no editingFinished signal, so only editable items
// get through.
bool InputField::fits(const Element& e) { return Text::fits(e) && e.has_signal("editingFinished()"); }
bool Button::fits(const Element& e) { return e.has_signal("clicked()"); }
bool ImageElement::fits(const Element& e) { return qobject_cast<PictureItem*>(e.item()) != nullptr; }
bool RawImage::fits(const Element& e) { return ImageElement::fits(e); }
// Sliders have a value too; the moved signal parts the two, so no element fits both wrappers.
bool ProgressBar::fits(const Element& e) { return e.has_property("value") && !e.has_signal("moved()"); }
bool Slider::fits(const Element& e) { return e.has_property("value") && e.has_signal("moved()"); }
bool Dropdown::fits(const Element& e) { return e.has_property("currentIndex") && e.has_signal("activated(int)"); }
bool ScrollView::fits(const Element& e) { return e.has_property("contentX") && e.has_property("contentY"); }

void Text::set_text(std::string_view s) const {
    if (item_) item_->setProperty("text", qs(s));
}
std::string Text::text() const { return item_ ? item_->property("text").toString().toStdString() : std::string(); }
void Text::set_color(const Color& c) const {
    if (item_) item_->setProperty("color", qcolor(c));
}

// done() must name the same signal and key as this, or it would ask for a different relay than the
// one holding the action.
void InputField::on_done(const Lifetime& owner, std::function<void()> action) const {
    if (auto* r = Relay::of(item_.data(), SIGNAL(editingFinished()), "done")) r->action = Owned<>(owner, std::move(action));
}
void InputField::done() const {
    if (auto* r = Relay::of(item_.data(), SIGNAL(editingFinished()), "done")) r->fire();
}
void InputField::focus() const {
    if (item_) item_->forceActiveFocus();
}

void Button::on_click(const Lifetime& owner, std::function<void()> action) const {
    if (auto* r = Relay::of(item_.data(), SIGNAL(clicked()), "click")) r->action = Owned<>(owner, std::move(action));
}
// The relay is fired directly, without a tap on the item, so the enabled state that would stop a
// tap has to be tested here.
void Button::click() const {
    if (!interactable()) return;
    if (auto* r = Relay::of(item_.data(), SIGNAL(clicked()), "click")) r->fire();
}
void Button::set_interactable(bool on) const {
    if (item_) item_->setEnabled(on);
}
// isEnabled is the effective state: a button under a disabled parent reads false even after
// set_interactable(true).
bool Button::interactable() const { return item_ && item_->isEnabled(); }
void Button::focus() const {
    if (item_) item_->forceActiveFocus();
}

// The cast gives null for a missing item and for one of another class, so one test covers both.
void ImageElement::set_picture(PictureRef p) const {
    if (auto* pic = qobject_cast<PictureItem*>(item_.data())) pic->set_picture(std::move(p));
}
PictureRef ImageElement::picture() const {
    auto* pic = qobject_cast<PictureItem*>(item_.data());
    return pic ? pic->picture() : nullptr;
}
void ImageElement::set_color(const Color& c) const {
    if (auto* pic = qobject_cast<PictureItem*>(item_.data())) pic->set_tint(qcolor(c));
}
Color ImageElement::color() const {
    auto* pic = qobject_cast<PictureItem*>(item_.data());
    if (!pic) return {};
    const QColor c = pic->tint();
    return {static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF()),
            static_cast<float>(c.alphaF())};
}
void ImageElement::set_size(float w, float h) const {
    if (item_) item_->setSize(QSizeF(w, h));
}
void ImageElement::set_scale(float s) const {
    if (item_) item_->setScale(s);
}

void RawImage::set_rotation(float degrees) const {
    if (item_) item_->setRotation(degrees);
}
float RawImage::rotation() const { return item_ ? static_cast<float>(item_->rotation()) : 0.0f; }

void ProgressBar::set_value(float v) const {
    if (item_) item_->setProperty("value", v);
}
float ProgressBar::value() const { return item_ ? item_->property("value").toFloat() : 0.0f; }

// The value is written before the relay fires, so an action that calls value() reads the new one.
void Slider::set_value(float v) const {
    if (!item_) return;
    item_->setProperty("value", v);
    if (auto* r = Relay::of(item_.data(), SIGNAL(moved()), "change")) r->fire();
}
float Slider::value() const { return item_ ? item_->property("value").toFloat() : 0.0f; }
void Slider::on_change(const Lifetime& owner, std::function<void()> action) const {
    if (auto* r = Relay::of(item_.data(), SIGNAL(moved()), "change")) r->action = Owned<>(owner, std::move(action));
}

void Dropdown::set_options(const std::vector<std::string>& options) const {
    if (!item_) return;
    QStringList list;
    for (const auto& o : options) list << qs(o);
    item_->setProperty("model", list);
}
// The index is passed on unchecked, and is set before the action runs so that selected() already
// gives the new choice.
void Dropdown::select(int index) const {
    if (!item_) return;
    item_->setProperty("currentIndex", index);
    if (auto* r = Relay::of(item_.data(), SIGNAL(activated(int)), "change")) r->fire();
}
int Dropdown::selected() const { return item_ ? item_->property("currentIndex").toInt() : -1; }
void Dropdown::on_change(const Lifetime& owner, std::function<void()> action) const {
    if (auto* r = Relay::of(item_.data(), SIGNAL(activated(int)), "change")) r->action = Owned<>(owner, std::move(action));
}

void ScrollView::set_normalized(float x, float y) const {
    if (!item_) return;
    const double cw = item_->property("contentWidth").toDouble(), ch = item_->property("contentHeight").toDouble();
    const double w = item_->width(), h = item_->height();
    item_->setProperty("contentX", x * std::max(0.0, cw - w));
    item_->setProperty("contentY", (1.0 - y) * std::max(0.0, ch - h));
}

void Surface::set_color(const Color& c) const {
    if (item_) item_->setProperty("color", qcolor(c));
}
Color Surface::color() const {
    if (!item_) return {};
    const QColor c = item_->property("color").value<QColor>();
    return {static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF()),
            static_cast<float>(c.alphaF())};
}

// The search by objectName happens once, here; the later calls only test a_ and do not look again.
Animation Animation::in(const Element& owner, std::string_view name) {
    QQuickItem* item = owner.item();
    return Animation(item ? item->findChild<QObject*>(qs(name)) : nullptr);
}
void Animation::set_running(bool on) const {
    if (!a_) return;
    a_->setProperty("running", on);
}
bool Animation::running() const { return a_ && a_->property("running").toBool(); }
