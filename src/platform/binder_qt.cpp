/*
 * Finds elements, templates, animations and holder objects by name under a root item. What is
 * missing or of another kind becomes a line on a problem list and an empty result, so binding goes
 * on and one run gathers the other faults too. Panels made late take a second path: lazy() and
 * each_lazy() keep callbacks in objects attached to the panel's holder and to the scene's top
 * item, and make_lazy_panel() creates the content and then runs them. For a panel made already,
 * both run the callback at once. Problems found while a panel is being made go to the log instead
 * of the list.
 */
#include "platform/binder.h"

#include "platform/ui/element_qt.h"

#include <cxxabi.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>
#include <QPointer>
#include <QQmlListReference>
#include <QQuickItem>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {
// Visits parents before their children and siblings in childItems() order; `item` itself is not
// passed to `f`.
void walk(QQuickItem* item, const std::function<void(QQuickItem*)>& f) {
    for (QQuickItem* c : item->childItems()) {
        f(c);
        walk(c, f);
    }
}

// Goes by the first letter alone, in either case; an empty word counts as starting with 'x' and
// gets "a ".
std::string article(const std::string& kind) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(kind.empty() ? 'x' : kind[0])));
    return (c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u') ? "an " : "a ";
}
}  // namespace

Binder::Binder(Element root) : Binder(std::move(root), "", std::make_shared<std::vector<std::string>>()) {}

Binder::Binder(Element root, std::string path, std::shared_ptr<std::vector<std::string>> problems)
    : root_(std::move(root)), path_(std::move(path)), problems_(std::move(problems)) {}

// The name as messages show it: `close` at index 2 under "panel_box/" reads "panel_box/close [2]",
// and index 0 gets no suffix.
std::string Binder::where(std::string_view name, int index) const {
    std::string w = path_ + std::string(name);
    if (index > 0) w += " [" + std::to_string(index) + "]";
    return w;
}

std::string Binder::type_name(const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc, hence the free() below, which accepts the null
    // of a failure. In that case the message carries the mangled name.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

std::string Binder::article_of(const std::string& word) { return article(word); }

Animation Binder::animation(std::string_view name) {
    Animation a(root_, std::string(name));
    // An empty root stays silent here, as its absence was reported when the scope was looked up.
    if (root_ && !a.valid()) problem("Scene: no animation named " + path_ + std::string(name));
    return a;
}

void Binder::problem(std::string what) { problems_->push_back(std::move(what)); }

int Binder::count(std::string_view name) const {
    // Tries indexes from 0 until one is not found; that first missing index is the count.
    int n = 0;
    while (root_ && find_item(item_of(root_), name, n)) ++n;
    return n;
}

// The one lookup behind get(), opt(), in() and lazy(). `required` decides only whether absence is
// a problem; an element of another kind is reported either way.
Element Binder::checked(std::string_view name, int index, const char* kind, Fits fits, bool required) {
    if (!root_) {
        // The scope itself is missing: that problem is already on the list.
        return {};
    }
    const Element e = element_of(find_item(item_of(root_), name, index));
    if (!e) {
        if (required) {
            if (index == 0) problem("Scene: no element named " + where(name, index));
            else problem("Scene: no element " + where(name, index) + " (there are " + std::to_string(count(name)) + ")");
        }
        return {};
    }
    if (!fits(e)) {
        problem("Scene: " + where(name, index) + " is " + article(kind) + kind + " in the app but " + article(e.type_name()) +
                        e.type_name() +
                " in the scene");
        return {};
    }
    return e;
}

std::vector<Element> Binder::every(std::string_view name, int expected, const char* kind, Fits fits) {
    std::vector<Element> out;
    if (!root_) return out;
    // `i` counts each element of that name, fitting or not, so the index in a message is the
    // element's place in the scene.
    for (int i = 0;; ++i) {
        const Element e = element_of(find_item(item_of(root_), name, i));
        if (!e) break;
        if (!fits(e)) {
            problem("Scene: " + where(name, i) + " is " + article(kind) + kind + " in the app but " + article(e.type_name()) +
                        e.type_name() +
                    " in the scene");
            continue;
        }
        out.push_back(e);
    }
    // Misfits were left out of `out`, so they can cause a second problem: with 3 expected and one
    // of three of another kind, the list gets that element and also "2 elements ... needs 3". A
    // negative `expected` turns the check off.
    if (expected >= 0 && static_cast<int>(out.size()) != expected)
        problem("Scene: " + std::to_string(out.size()) + " elements named " + path_ + std::string(name) + ", the app needs " +
                std::to_string(expected));
    return out;
}

Binder Binder::in(std::string_view name, int index) {
    Element scope = checked(name, index, Element::kind, &Element::fits, true);
    if (scope && !scope.made()) {
        problem("Scene: " + where(name, index) + " is made when first shown; the app must bind it when it is made");
        // Emptied so that lookups through the returned binder stay quiet: the one problem above
        // stands for all that would be missing inside.
        scope = Element();
    }
    Binder out(scope, where(name, index) + "/", problems_);
    // The constructor gave `out` a flag of its own; sharing this one lets a later set_check_rows()
    // on either binder reach both.
    out.check_rows_ = check_rows_;
    return out;
}

namespace {
using LazyBind = Owned<Binder&>;

// What a lazy panel holds for C++: the binders waiting for it, whether it is made and what it made.
class LazyState : public QObject {
public:
    // A QObject child of the holder, so the waiting callbacks are deleted along with the panel.
    explicit LazyState(QObject* holder) : QObject(holder) {}
    std::vector<LazyBind> binds;
    bool made = false;
    QPointer<QQuickItem> content;  // null until made, or when making it failed
};
// Kept on the scene's top item: the binders run on every lazy panel, and the panels made so far.
class LazyHooks : public QObject {
public:
    explicit LazyHooks(QObject* top) : QObject(top) {}
    std::vector<LazyBind> each;
    std::vector<QPointer<QQuickItem>> made;  // the holders, in the order they were made
};

// Finds the T among the direct children of `on`, or makes one there when `make` is set, so an
// object carries one T at most. It uses dynamic_cast because these classes have no Q_OBJECT, which
// qobject_cast would need.
template <class T>
T* attached(QObject* on, bool make) {
    for (QObject* c : on->children())
        if (auto* s = dynamic_cast<T*>(c)) return s;
    return make ? new T(on) : nullptr;
}
QQuickItem* top_of(QQuickItem* item) {
    while (item && item->parentItem()) item = item->parentItem();
    return item;
}
}  // namespace

bool is_lazy_panel(const QQuickItem* item) {
    static const char* kMark = "lazyPanel";
    // The property must be declared by the item's type as well as true.
    return item && item->metaObject()->indexOfProperty(kMark) >= 0 && item->property(kMark).toBool();
}

bool lazy_panel_made(QQuickItem* item) {
    const LazyState* s = item ? attached<LazyState>(item, false) : nullptr;
    // True from the moment making starts, and also after it failed; whether there is content is a
    // separate question, answered by LazyState::content.
    return s && s->made;
}

void make_lazy_panel(QQuickItem* item) {
    if (!is_lazy_panel(item)) return;
    LazyState* state = attached<LazyState>(item, true);
    // Also ends a second call after a failure: a panel that could not be made is not tried again.
    if (state->made) return;
    // Marked first: a binder that shows its panel must not make it again.
    state->made = true;
    const std::string name = item->objectName().toStdString();
    // A name relative to the scene file that declares the holder.
    QQmlContext* context = qmlContext(item);
    const QUrl named = item->property("source").toUrl();
    const QUrl source = context && !named.isEmpty() ? context->resolvedUrl(named) : named;
    QQmlEngine* engine = qmlEngine(item);
    if (!engine || source.isEmpty()) {
        log_line("Scene: the panel " + name + " names no file to make it from");
        return;
    }
    // Kept by the holder: what the panel's items were made from lives as long as they do.
    auto* component = new QQmlComponent(engine, source, QQmlComponent::PreferSynchronous, item);
    // Only logged here; a component with errors then makes no item, and the check below leaves.
    for (const QQmlError& e : component->errors()) log_line("Scene: " + e.toString().toStdString());
    const Element content = template_of(component).create(element_of(item));
    if (!content) {
        log_line("Scene: the panel " + name + " makes no item");
        return;
    }
    state->content = item_of(content);
    // The holder shows and hides the panel as a whole.
    state->content->setVisible(true);
    LazyHooks* hooks = attached<LazyHooks>(top_of(item), true);
    // Listed only once it has content, so each_lazy() does not meet panels that failed.
    hooks->made.emplace_back(item);
    Binder b(content, name + "/", std::make_shared<std::vector<std::string>>());
    // The panel's own callbacks run before the scene-wide ones and share one binder, so what they
    // all find is logged together at the end.
    const std::vector<LazyBind> binds = state->binds;  // a binder may add another
    for (const LazyBind& bind : binds) bind(b);
    const std::vector<LazyBind> each = hooks->each;
    for (const LazyBind& bind : each) bind(b);
    // The start-up check cannot see inside a panel not made: what is wrong there is told now.
    for (const std::string& p : b.problems()) log_line(p);
}

Panel Binder::lazy(const Lifetime& owner, std::string_view name, std::function<void(Binder&)> bind) {
    const Element panel = checked(name, 0, Element::kind, &Element::fits, true);
    QQuickItem* item = item_of(panel);
    // checked() has put the missing panel on the list already.
    if (!item) return {};
    if (!is_lazy_panel(item)) {
        problem("Scene: " + where(name, 0) + " is a panel made when first shown in the app but " + article(panel.type_name()) +
                panel.type_name() + " in the scene");
        return {};
    }
    LazyState* state = attached<LazyState>(item, true);
    if (state->made) {
        // Made already (another binder showed it): bound at once, its problems on this binder's list.
        Binder b(element_of(state->content), where(name, 0) + "/", problems_);
        // If making the panel failed, the content is null and this binder has an empty root: the
        // callback still runs, gets empty handles and adds no lookup problems.
        bind(b);
    } else {
        state->binds.emplace_back(owner, std::move(bind));
    }
    return panel;
}

void Binder::each_lazy(const Lifetime& owner, std::function<void(Binder&)> bind) {
    // The hooks sit on the topmost item, so binders scoped to different parts of one scene reach
    // the same list.
    QQuickItem* top = top_of(item_of(root_));
    if (!top) return;
    LazyHooks* hooks = attached<LazyHooks>(top, true);
    // Registered before the loop: if `bind` makes another panel while it runs there,
    // make_lazy_panel() calls it for that panel. The loop goes over a copy of the list, so the new
    // panel is not bound a second time and the growing vector does not disturb the iteration.
    hooks->each.emplace_back(owner, bind);
    // Those made already (none at start) take it now.
    const std::vector<QPointer<QQuickItem>> made = hooks->made;
    for (const QPointer<QQuickItem>& holder : made) {
        const LazyState* state = holder ? attached<LazyState>(holder, false) : nullptr;
        // Passes over a panel whose holder or content has been destroyed since it was made.
        if (!state || !state->content) continue;
        Binder b(element_of(state->content), holder->objectName().toStdString() + "/", problems_);
        bind(b);
    }
}

Template Binder::tmpl(std::string_view name) {
    // Every screen file may carry its own holder named "templates"; the first that has the name wins.
    QQuickItem* root = item_of(root_);
    Template t;
    if (root) {
        // A string_view need not end in a null character, which the property name passed on must
        // have.
        const std::string prop(name);
        for (QObject* holder : root->findChildren<QObject*>(QStringLiteral("templates"))) {
            t = template_in(holder, prop.c_str());
            if (t.valid()) break;
        }
    }
    if (!t.valid()) problem("Scene: no template named " + std::string(name));
    return t;
}

namespace {
// Searches the QObject tree by objectName, not the item tree, because a holder may be a plain
// QtObject.
QObject* holder_in(QQuickItem* root, std::string_view name) {
    return root ? root->findChild<QObject*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))) : nullptr;
}
}  // namespace

std::vector<Element> Binder::items_of(std::string_view holder, const char* property) {
    std::vector<Element> out;
    if (!root_) return out;
    QObject* h = holder_in(item_of(root_), holder);
    const std::string at = path_ + std::string(holder) + "." + property;
    if (!h) {
        problem("Scene: no element named " + path_ + std::string(holder));
        return out;
    }
    QQmlListReference list(h, property);
    if (!list.isValid()) {
        problem("Scene: " + at + " is not a list of items");
        return out;
    }
    for (qsizetype i = 0; i < list.count(); ++i) {
        auto* item = qobject_cast<QQuickItem*>(list.at(i));
        // A null entry fails the cast too; it is reported with its index and the entries after it
        // are still taken.
        if (!item) {
            problem("Scene: " + at + " [" + std::to_string(i) + "] is not an item");
            continue;
        }
        out.push_back(element_of(item));
    }
    return out;
}

bool Binder::flag_of(std::string_view holder, const char* property, bool fallback) {
    QObject* h = root_ ? holder_in(item_of(root_), holder) : nullptr;
    const QVariant v = h ? h->property(property) : QVariant();
    // A missing holder or property gives an invalid QVariant and so the fallback, with no problem
    // reported. A property set to false is valid and wins over a fallback of true.
    return v.isValid() ? v.toBool() : fallback;
}

std::vector<std::pair<std::string, Text>> Binder::texts_with(const char* property) const {
    std::vector<std::pair<std::string, Text>> out;
    if (!root_) return out;
    walk(item_of(root_), [&](QQuickItem* i) {
        // An item without the property gives an invalid QVariant, which reads as an empty string
        // and is skipped below.
        const QString key = i->property(property).toString();
        const Text t = wrap<Text>(i);
        if (!key.isEmpty() && Text::fits(t)) out.emplace_back(key.toStdString(), t);
    });
    return out;
}
