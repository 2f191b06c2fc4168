#include "platform/binder.h"

#include "platform/ui/element_qt.h"

#include <cxxabi.h>

#include <QQmlComponent>
#include <QQmlListReference>
#include <QQuickItem>
#include <cctype>
#include <cstdlib>
#include <functional>

namespace {
void walk(QQuickItem* item, const std::function<void(QQuickItem*)>& f) {
    for (QQuickItem* c : item->childItems()) {
        f(c);
        walk(c, f);
    }
}

std::string article(const std::string& kind) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(kind.empty() ? 'x' : kind[0])));
    return (c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u') ? "an " : "a ";
}
}  // namespace

Binder::Binder(Element root) : Binder(std::move(root), "", std::make_shared<std::vector<std::string>>()) {}

Binder::Binder(Element root, std::string path, std::shared_ptr<std::vector<std::string>> problems)
    : root_(std::move(root)), path_(std::move(path)), problems_(std::move(problems)) {}

std::string Binder::where(std::string_view name, int index) const {
    std::string w = path_ + std::string(name);
    if (index > 0) w += " [" + std::to_string(index) + "]";
    return w;
}

std::string Binder::type_name(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

std::string Binder::article_of(const std::string& word) { return article(word); }

Animation Binder::animation(std::string_view name) {
    Animation a(root_, std::string(name));
    if (root_ && !a.valid()) problem("Scene: no animation named " + path_ + std::string(name));
    return a;
}

void Binder::problem(std::string what) { problems_->push_back(std::move(what)); }

int Binder::count(std::string_view name) const {
    int n = 0;
    while (root_ && find_item(item_of(root_), name, n)) ++n;
    return n;
}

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
    if (expected >= 0 && static_cast<int>(out.size()) != expected)
        problem("Scene: " + std::to_string(out.size()) + " elements named " + path_ + std::string(name) + ", the app needs " +
                std::to_string(expected));
    return out;
}

Binder Binder::in(std::string_view name, int index) {
    Element scope = checked(name, index, Element::kind, &Element::fits, true);
    return Binder(scope, where(name, index) + "/", problems_);
}

Template Binder::tmpl(std::string_view name) {
    // Every screen file may carry its own holder named "templates"; the first that has the name wins.
    QQuickItem* root = item_of(root_);
    QQmlComponent* c = nullptr;
    if (root) {
        const std::string prop(name);
        for (QObject* holder : root->findChildren<QObject*>(QStringLiteral("templates"))) {
            c = holder->property(prop.c_str()).value<QQmlComponent*>();
            if (c) break;
        }
    }
    if (!c) problem("Scene: no template named " + std::string(name));
    return template_of(c);
}

namespace {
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
    return v.isValid() ? v.toBool() : fallback;
}

std::vector<std::pair<std::string, Text>> Binder::texts_with(const char* property) const {
    std::vector<std::pair<std::string, Text>> out;
    if (!root_) return out;
    walk(item_of(root_), [&](QQuickItem* i) {
        const QString key = i->property(property).toString();
        const Text t = wrap<Text>(i);
        if (!key.isEmpty() && Text::fits(t)) out.emplace_back(key.toStdString(), t);
    });
    return out;
}
