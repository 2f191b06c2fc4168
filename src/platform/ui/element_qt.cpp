/*
 * Keeps each handle as a QPointer built by hand in the Element's own bytes, so it empties itself
 * when the item goes. Calls on a handle fetch the item through get() and give a neutral answer
 * when it is null. Lookups walk the visual children depth first and wrap what they find as a new
 * handle. Apart from the handles, an object can carry a shared life flag that stays readable after
 * the object is gone.
 */
#include "platform/ui/element_qt.h"

#include <QPointer>
#include <QVariant>
#include <new>

// Whether an item still exists: a small child object of the item clears it as the item goes.
struct ItemLife {
    bool alive = true;
};

namespace {
// The element's own visibility flag: QQuickItem only reports the effective one.
constexpr const char* kActive = "_taxi_active";

// A QObject deletes its children as it is destroyed, which runs this destructor and clears the
// flag; holders of the shared_ptr can still read it afterwards.
class LifeWatch : public QObject {
public:
    explicit LifeWatch(QObject* item) : QObject(item), life(std::make_shared<ItemLife>()) {}
    ~LifeWatch() override { life->alive = false; }
    std::shared_ptr<ItemLife> life;
};

}  // namespace

std::shared_ptr<const ItemLife> life_of(QObject* item) {
    // An earlier watch is reused, so all callers share one flag. The class has no Q_OBJECT, hence
    // dynamic_cast rather than qobject_cast. `item` must not be null.
    for (QObject* c : item->children())
        if (auto* w = dynamic_cast<LifeWatch*>(c)) return w->life;
    return (new LifeWatch(item))->life;
}

namespace {

// `index` is one countdown shared by the whole walk. With index 1 and a match that holds another
// match, the outer one lowers it to 0 and the inner one is returned. The starting item itself is
// not tested.
QQuickItem* find_rec(QQuickItem* item, const QString& name, int& index) {
    for (QQuickItem* c : item->childItems()) {
        if (c->objectName() == name) {
            if (index == 0) return c;
            --index;
        }
        if (QQuickItem* r = find_rec(c, name, index)) return r;
    }
    return nullptr;
}
}  // namespace

namespace {
using Ref = QPointer<QQuickItem>;
// Valid only between the placement new in a constructor and the destructor call.
Ref& ref(std::byte* storage) { return *std::launder(reinterpret_cast<Ref*>(storage)); }
const Ref& ref(const std::byte* storage) { return *std::launder(reinterpret_cast<const Ref*>(storage)); }
}  // namespace

Element::Element() {
    static_assert(sizeof(Ref) <= sizeof(ref_) && alignof(Ref) <= alignof(void*));
    new (ref_) Ref();
}
Element::Element(const Element& o) { new (ref_) Ref(ref(o.ref_)); }
Element::Element(Element&& o) noexcept { new (ref_) Ref(std::move(ref(o.ref_))); }
Element& Element::operator=(const Element& o) {
    // Both sides already hold a live QPointer, so this assigns; a placement new here would skip
    // the old one's destructor.
    ref(ref_) = ref(o.ref_);
    return *this;
}
Element& Element::operator=(Element&& o) noexcept {
    ref(ref_) = std::move(ref(o.ref_));
    return *this;
}
// The bytes have no destructor of their own, so the QPointer's is called by hand.
Element::~Element() { ref(ref_).~Ref(); }

Element element_of(QQuickItem* item) {
    Element e;
    ref(e.ref_) = item;
    return e;
}

QQuickItem* item_of(const Element& e) { return e.get(); }

// A null life counts as gone.
bool alive(const std::shared_ptr<const ItemLife>& life) { return life && life->alive; }

QQuickItem* find_item(QQuickItem* root, std::string_view name, int index) {
    if (!root) return nullptr;
    // The length is passed because a string_view need not end in a zero.
    const QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return find_rec(root, n, index);
}

QQuickItem* Element::get() const { return ref(ref_).data(); }

bool Element::valid() const { return get() != nullptr; }

std::string Element::type_name() const {
    QQuickItem* item = get();
    if (!item) return "nothing";
    // QML types show as "Text_QMLTYPE_3" or "QQuickText"; the scene calls them Text.
    std::string n = item->metaObject()->className();
    if (auto p = n.find("_QMLTYPE_"); p != std::string::npos) n.erase(p);
    // "QQuickRectangle_QML_5" loses its tail here and its prefix on the next step, leaving
    // "Rectangle".
    if (auto p = n.find("_QML_"); p != std::string::npos) n.erase(p);
    if (n.rfind("QQuick", 0) == 0) n.erase(0, 6);
    if (n == "PictureItem") return "Picture";
    return n;
}

bool Element::inside(const Element& ancestor) const {
    QQuickItem* a = ancestor.get();
    // The walk starts at the element itself, so an element is inside itself; an empty handle on
    // either side gives false.
    for (QQuickItem* p = get(); p && a; p = p->parentItem())
        if (p == a) return true;
    return false;
}

bool Element::has_signal(const char* signature) const {
    QQuickItem* item = get();
    // The lookup wants the plain normalized signature, without the code digit SIGNAL() puts in
    // front.
    return item && item->metaObject()->indexOfSignal(signature) >= 0;
}

bool Element::has_property(const char* name) const {
    QQuickItem* item = get();
    return item && item->metaObject()->indexOfProperty(name) >= 0;
}

std::string Element::name() const {
    QQuickItem* item = get();
    return item ? item->objectName().toStdString() : std::string();
}

void Element::set_active(bool on) const {
    QQuickItem* item = get();
    if (!item) return;
    if (on) make_lazy_panel(item);
    // Stored before the visibility changes, so a handler run by that change already reads the new
    // value from active().
    item->setProperty(kActive, on);
    item->setVisible(on);
}

bool Element::active() const {
    QQuickItem* item = get();
    if (!item) return false;
    const QVariant v = item->property(kActive);
    if (v.isValid()) return v.toBool();
    // Never set from code: the scene's own flag, which equals the effective one while the parents show.
    return item->isVisible();
}

bool Element::shown() const {
    QQuickItem* item = get();
    return item && item->isVisible() && item->window() != nullptr;
}

void Element::make() const {
    if (QQuickItem* item = get()) make_lazy_panel(item);
}

bool Element::made() const {
    QQuickItem* item = get();
    // An empty handle counts as made, like an ordinary item.
    return !item || !is_lazy_panel(item) || lazy_panel_made(item);
}

Element Element::find(std::string_view name, int index) const { return element_of(find_item(get(), name, index)); }

void Element::destroy() const {
    QQuickItem* item = get();
    if (!item) return;
    item->setVisible(false);
    // Out of its parent now, but the object lives until the event loop deletes it, so handles stay
    // valid() until then.
    item->setParentItem(nullptr);
    item->deleteLater();
}
