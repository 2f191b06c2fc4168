/*
 * Reads and writes Qt Quick items by property name, so the wrappers can serve controls declared in
 * QML. The fits tests check an element's class, signals or properties; the other methods fetch the
 * item through get() and fall back to doing nothing, or to a neutral value, when there is none.
 * User actions and calls from code meet in a Relay chosen by item, signal and key: one method
 * stores the action and another fires it. Some settings, such as a field's kind or a button's
 * paint, live as properties on the item itself, so separate wrappers of one item share them.
 * Animations are searched for anew at each call.
 */
#include "platform/ui/widgets.h"

#include <QColor>
#include <QVector3D>
#include <cmath>
#include <QStringList>
#include <QVariant>

#include "platform/picture_item_qt.h"
#include "platform/ui/element_qt.h"
#include "platform/ui/relay_qt.h"

namespace {
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// Channels are fractions, so half red is 0.5 and not 128; an alpha outside 0 to 1 gives an invalid
// colour.
QColor qcolor(const Color& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }
}  // namespace

bool Text::fits(const Element& e) {
    QQuickItem* i = item_of(e);
    // inherits compares class names up the whole base chain, so types derived from these three
    // pass as well.
    return i && (i->inherits("QQuickText") || i->inherits("QQuickTextInput") || i->inherits("QQuickTextEdit"));
}
bool InputField::fits(const Element& e) { return Text::fits(e) && e.has_signal("editingFinished()"); }
bool Button::fits(const Element& e) { return e.has_signal("clicked()"); }
bool ImageElement::fits(const Element& e) { return qobject_cast<PictureItem*>(item_of(e)) != nullptr; }
bool RawImage::fits(const Element& e) { return ImageElement::fits(e); }
bool ProgressBar::fits(const Element& e) { return e.has_property("value") && !e.has_signal("moved()"); }
// Together with the opposite test in ProgressBar::fits, this sorts an element with a value into
// exactly one of the two.
bool Slider::fits(const Element& e) { return e.has_property("value") && e.has_signal("moved()"); }
bool Dropdown::fits(const Element& e) { return e.has_property("currentIndex") && e.has_signal("activated(int)"); }
bool ScrollView::fits(const Element& e) { return e.has_property("contentX") && e.has_property("contentY"); }

void Text::set_text(std::string_view s) const {
    if (get()) get()->setProperty("text", qs(s));
}
std::string Text::text() const { return get() ? get()->property("text").toString().toStdString() : std::string(); }
void Text::set_color(const Color& c) const {
    if (get()) get()->setProperty("color", qcolor(c));
}

// The signal and key here must stay equal to those in done(), which looks the relay up again to
// fire it.
void InputField::on_done(const Lifetime& owner, std::function<void()> action) const {
    if (auto* r = Relay::of(get(), SIGNAL(editingFinished()), "done")) r->action = Owned<>(owner, std::move(action));
}
void InputField::done() const {
    if (auto* r = Relay::of(get(), SIGNAL(editingFinished()), "done")) r->fire();
}
void InputField::focus() const {
    if (get()) get()->forceActiveFocus();
}
bool InputField::has_focus() const { return get() && get()->hasActiveFocus(); }
void InputField::blur() const {
    // Only a field with the active focus is touched; one that merely holds the focus inside an
    // inactive focus scope keeps it.
    if (QQuickItem* item = get(); item && item->hasActiveFocus()) item->setFocus(false);
}
void InputField::select_on_focus() const {
    QQuickItem* item = get();
    if (!item) return;
    // The item is sender and context at once, so the connection ends with it and the captured
    // pointer is not used afterwards. Each call adds another connection. selectAll is invoked by
    // name, which needs no private Qt Quick type.
    QObject::connect(item, &QQuickItem::activeFocusChanged, item, [item](bool on) {
        if (on) QMetaObject::invokeMethod(item, "selectAll");
    });
}

namespace {
// QQuickTextInput's echo modes and the input method hints each kind asks the keyboard for.
constexpr int kEchoNormal = 0, kEchoPassword = 2;
// These hints steer the on-screen keyboard and do not check the text. For example, the Number kind
// still lets a minus sign and a decimal point through, so a caller must parse what comes back.
int hints_of(InputKind k) {
    switch (k) {
        case InputKind::Password: return Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
        case InputKind::Number: return Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText;
        case InputKind::Email: return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
        case InputKind::Telephone: return Qt::ImhDialableCharactersOnly | Qt::ImhNoPredictiveText;
        case InputKind::Standard: break;
    }
    return Qt::ImhNone;
}
}  // namespace

void InputField::set_content_kind(InputKind k) const {
    QQuickItem* item = get();
    if (!item) return;
    // The echo mode is written for every kind, so changing a field from Password to Email also
    // takes its mask off.
    item->setProperty("echoMode", k == InputKind::Password ? kEchoPassword : kEchoNormal);
    item->setProperty("inputMethodHints", hints_of(k));
    item->setProperty("inputKind", static_cast<int>(k));  // a dynamic property, read back by kind()
}
// The echo mode is asked first, so a field masked by the scene reads as Password though no kind
// was ever set. After that the stored number decides: 2 gives Number, and 7 is out of range and
// gives Standard. Telephone marks the upper limit, so a kind added after it would read back as
// Standard until the limit moves.
InputKind InputField::content_kind() const {
    QQuickItem* item = get();
    if (!item) return InputKind::Standard;
    if (item->property("echoMode").toInt() != kEchoNormal) return InputKind::Password;
    const QVariant v = item->property("inputKind");
    if (!v.isValid()) return InputKind::Standard;
    const int k = v.toInt();
    return k >= 0 && k <= static_cast<int>(InputKind::Telephone) ? static_cast<InputKind>(k) : InputKind::Standard;
}
void InputField::set_placeholder(std::string_view hint) const {
    if (get()) get()->setProperty("placeholderText", qs(hint));
}
std::string InputField::shown_text() const {
    QQuickItem* item = get();
    // This follows the echo mode and not the stored kind: if the scene unmasks a password,
    // content_kind() stays Password while the plain text is returned here.
    if (!item) return {};
    // A masked field shows its mask characters, never the text.
    if (item->property("echoMode").toInt() != kEchoNormal) return item->property("displayText").toString().toStdString();
    return text();
}

void Button::on_click(const Lifetime& owner, std::function<void()> action) const {
    if (auto* r = Relay::of(get(), SIGNAL(clicked()), "click")) r->action = Owned<>(owner, std::move(action));
}
void Button::click() const {
    // Firing the relay takes no tap on the item, so a disabled button must be turned away here.
    if (!interactable()) return;
    if (auto* r = Relay::of(get(), SIGNAL(clicked()), "click")) r->fire();
}
void Button::set_interactable(bool on) const {
    if (get()) get()->setEnabled(on);
}
// This is the effective state, which is false while any parent item is disabled, whatever
// set_interactable was given.
bool Button::interactable() const { return get() && get()->isEnabled(); }
void Button::focus() const {
    if (get()) get()->forceActiveFocus();
}
void Button::set_accessible_name(std::string_view name) const {
    QQuickItem* item = get();
    // Looks among declared properties only; without this test setProperty would quietly add a
    // dynamic one that nothing in the QML reads.
    if (!item || item->metaObject()->indexOfProperty("accessibleName") < 0) return;
    item->setProperty("accessibleName", QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}
void Button::set_color(const Color& c) const {
    // No test for the property here: on a button that does not declare it, setProperty makes a
    // dynamic one, which color() can still read.
    if (get()) get()->setProperty("paint", qcolor(c));
}
Color Button::color() const {
    if (!get()) return {};
    const QVariant v = get()->property("paint");
    // A button never painted and without a declared paint has no such property, and gets the
    // default Color.
    if (!v.isValid()) return {};
    const QColor c = v.value<QColor>();
    return {static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF()),
            static_cast<float>(c.alphaF())};
}

void ImageElement::set_picture(PictureRef p) const {
    // An item of another class fails the cast just as a missing one does, and the picture is
    // dropped.
    if (auto* pic = qobject_cast<PictureItem*>(get())) pic->set_picture(std::move(p));
}
PictureRef ImageElement::picture() const {
    auto* pic = qobject_cast<PictureItem*>(get());
    return pic ? pic->picture() : nullptr;
}
void ImageElement::set_color(const Color& c) const {
    if (auto* pic = qobject_cast<PictureItem*>(get())) pic->set_tint(qcolor(c));
}
Color ImageElement::color() const {
    auto* pic = qobject_cast<PictureItem*>(get());
    if (!pic) return {};
    const QColor c = pic->tint();
    return {static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF()),
            static_cast<float>(c.alphaF())};
}
void ImageElement::set_size(float w, float h) const {
    if (get()) get()->setSize(QSizeF(w, h));
}
// Width and height are the item's own, before scaling: a picture 100 wide under set_scale(2) still
// reports 100.
std::pair<float, float> ImageElement::size() const {
    if (!get()) return {0.0f, 0.0f};
    return {static_cast<float>(get()->width()), static_cast<float>(get()->height())};
}
void ImageElement::set_scale(float s) const {
    if (get()) get()->setScale(s);
}

void RawImage::set_rotation(float degrees) const {
    if (get()) get()->setRotation(degrees);
}
float RawImage::rotation() const { return get() ? static_cast<float>(get()->rotation()) : 0.0f; }
void RawImage::set_local_scale(float x, float y, float z) const {
    if (get() && has_property("localScale")) get()->setProperty("localScale", QVector3D(x, y, z));
}
std::array<float, 3> RawImage::local_scale() const {
    // Ones are the neutral scale, so a caller can multiply by the result even where the element
    // has no localScale.
    if (!get() || !has_property("localScale")) return {1.0f, 1.0f, 1.0f};
    const QVector3D v = get()->property("localScale").value<QVector3D>();
    return {v.x(), v.y(), v.z()};
}

void ProgressBar::set_value(float v) const {
    if (get()) get()->setProperty("value", v);
}
float ProgressBar::value() const { return get() ? get()->property("value").toFloat() : 0.0f; }

void Slider::set_value(float v) const {
    if (!get()) return;
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    if (whole_numbers()) v = std::round(v);
    get()->setProperty("value", v);
    // Writing the property is not a user's move, so the action is fired by hand, after the write,
    // and value() inside it reads the new number.
    if (auto* r = Relay::of(get(), SIGNAL(moved()), "change")) r->fire();
}
float Slider::value() const { return get() ? get()->property("value").toFloat() : 0.0f; }
void Slider::on_change(const Lifetime& owner, std::function<void()> action) const {
    if (auto* r = Relay::of(get(), SIGNAL(moved()), "change")) r->action = Owned<>(owner, std::move(action));
}

// Does not run the change action, even where the new limits move the value.
void Slider::set_range(float min, float max) const {
    if (!get()) return;
    get()->setProperty("from", min);
    get()->setProperty("to", max);
}
void Slider::set_whole_numbers(bool on) const {
    if (!get()) return;
    // A finger's drag snaps to the steps too.
    get()->setProperty("stepSize", on ? 1.0 : 0.0);
    get()->setProperty("snapMode", on ? 2 : 0);  // Slider.SnapAlways, Slider.NoSnap
    // Brings the present value into line at once, so 2.4 becomes 2, without running the change
    // action. Switching off leaves the value as it is.
    if (on) get()->setProperty("value", std::round(get()->property("value").toDouble()));
}
// The step size is the only record of the setting, so a slider declared with a step of 1 in the
// scene counts as well.
bool Slider::whole_numbers() const { return get() && get()->property("stepSize").toDouble() == 1.0; }

void Dropdown::set_options(const std::vector<std::string>& options) const {
    if (!get()) return;
    QStringList list;
    // Order is kept, so an index given to select() or returned by selected() counts from 0 in this
    // vector.
    for (const auto& o : options) list << qs(o);
    get()->setProperty("model", list);
}
void Dropdown::select(int index) const {
    if (!get()) return;
    get()->setProperty("currentIndex", index);
    // The action takes no argument; it learns the choice from selected(), which is why the index
    // is written first.
    if (auto* r = Relay::of(get(), SIGNAL(activated(int)), "change")) r->fire();
}
// The fallback is -1 because 0 would name the first option.
int Dropdown::selected() const { return get() ? get()->property("currentIndex").toInt() : -1; }
void Dropdown::on_change(const Lifetime& owner, std::function<void()> action) const {
    if (auto* r = Relay::of(get(), SIGNAL(activated(int)), "change")) r->action = Owned<>(owner, std::move(action));
}

// The scrollable span is content size minus view size, never below 0. Since contentY grows
// downwards, y is turned round: content 900 high in a view of 300 has a span of 600, so y 1 gives
// 0, y 0.5 gives 300 and y 0 gives 600.
void ScrollView::set_normalized(float x, float y) const {
    if (!get()) return;
    const double cw = get()->property("contentWidth").toDouble(), ch = get()->property("contentHeight").toDouble();
    const double w = get()->width(), h = get()->height();
    get()->setProperty("contentX", x * std::max(0.0, cw - w));
    get()->setProperty("contentY", (1.0 - y) * std::max(0.0, ch - h));
}

// Text items have a colour as well, so they are ruled out by name.
bool Surface::fits(const Element& e) { return e.has_property("color") && !Text::fits(e); }
void Surface::set_color(const Color& c) const {
    if (get()) get()->setProperty("color", qcolor(c));
}
Color Surface::color() const {
    if (!get()) return {};
    const QColor c = get()->property("color").value<QColor>();
    return {static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF()),
            static_cast<float>(c.alphaF())};
}

namespace {
// Searches all descendants by objectName. The pointer is for immediate use and is not stored by
// the callers, so an animation deleted between two calls is simply not found the next time.
QObject* animation_in(const Element& owner, const std::string& name) {
    QQuickItem* item = item_of(owner);
    return item ? item->findChild<QObject*>(qs(name)) : nullptr;
}
}  // namespace

bool Animation::valid() const { return animation_in(owner_, name_) != nullptr; }
void Animation::set_running(bool on) const {
    if (QObject* a = animation_in(owner_, name_)) a->setProperty("running", on);
}
bool Animation::running() const {
    QObject* a = animation_in(owner_, name_);
    return a && a->property("running").toBool();
}
