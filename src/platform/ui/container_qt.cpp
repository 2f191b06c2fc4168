/*
 * Finds templates through a property of a holder object, makes elements from them, and ties C++
 * rows to items. A property holding a component is used directly; one holding a URL goes through a
 * FileTemplate, which puts off compiling until the component is first asked for, so a lookup alone
 * compiles nothing. Creation then checks that the source is still alive, gets the component and
 * builds the item in two phases. Rows sit in holder objects parented to the item, so Qt deletes
 * them with it.
 */
#include "platform/ui/container.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>

#include "platform/log.h"

#include "platform/ui/element_qt.h"

namespace {
// A template named by its file: compiled the first time an item is made from it, then kept (a child of
// the holder, so it lives as long as the scene that names it).
class FileTemplate : public QObject {
public:
    FileTemplate(QObject* holder, const QString& name, const QUrl& file) : QObject(holder), name_(name), file_(file) {}
    const QString& name() const { return name_; }
    QQmlComponent* component() {
        // One attempt only: a failure is remembered too, so later calls return the same null or
        // broken component and its errors are logged once.
        if (tried_) return component_;
        tried_ = true;
        QQmlEngine* engine = qmlEngine(parent());
        if (!engine) {
            log_line("Scene: the template " + name_.toStdString() + " is in no scene");
            return nullptr;
        }
        component_ = new QQmlComponent(engine, file_, QQmlComponent::PreferSynchronous, this);
        for (const QQmlError& e : component_->errors()) log_line("Scene: " + e.toString().toStdString());
        return component_;
    }

private:
    QString name_;
    QUrl file_;
    bool tried_ = false;
    QQmlComponent* component_ = nullptr;
};
}  // namespace

Template template_of(QQmlComponent* c) {
    Template t;
    if (!c) return t;
    t.source_ = c;
    t.life_ = life_of(c);
    return t;
}

Template template_of_file(QObject* file_template) {
    Template t;
    t.source_ = file_template;
    t.from_file_ = true;
    t.life_ = life_of(file_template);
    return t;
}

Template template_in(QObject* holder, const char* name) {
    if (!holder) return {};
    const QVariant v = holder->property(name);
    if (auto* c = v.value<QQmlComponent*>()) return template_of(c);
    if (v.metaType().id() != QMetaType::QUrl) return {};
    // Makers are keyed by property name, not by URL: once one exists, pointing the property at
    // another file has no effect on later lookups.
    const QString key = QString::fromUtf8(name);
    // One maker a name, so every lookup gives the same template.
    for (QObject* c : holder->children())
        if (auto* made = dynamic_cast<FileTemplate*>(c); made && made->name() == key) return template_of_file(made);
    const QUrl named = v.toUrl();
    if (named.isEmpty()) return {};
    const QQmlContext* context = qmlContext(holder);
    // A relative URL is resolved against the holder's QML context, that is, the document that
    // declares it.
    return template_of_file(new FileTemplate(holder, key, context ? context->resolvedUrl(named) : named));
}

QQmlComponent* component_in(QObject* holder, const char* name) { return template_in(holder, name).component(); }

bool Template::valid() const { return alive(life_); }

QQmlComponent* Template::component() const {
    if (!valid()) return nullptr;
    // from_file_ alone tells what source_ points to, so both casts rely on the two factory
    // functions setting it correctly.
    if (!from_file_) return static_cast<QQmlComponent*>(source_);
    return static_cast<FileTemplate*>(source_)->component();
}

Element Template::create(const Element& parent_element) const {
    QQuickItem* parent = item_of(parent_element);
    if (!valid() || !parent) return {};
    QQmlComponent* component = this->component();
    // A component with compile errors, or still loading, is not ready and gives an empty element.
    if (!component || !component->isReady()) return {};
    QQmlContext* ctx = qmlContext(parent);
    if (!ctx) ctx = component->creationContext();
    QObject* obj = component->beginCreate(ctx);
    auto* item = qobject_cast<QQuickItem*>(obj);
    // A template whose root is not a visual item cannot be placed; the half-made object is deleted
    // here because nothing owns it yet.
    if (!item) {
        delete obj;
        return {};
    }
    // Parent before completing, so the template's anchors and bindings to its parent resolve.
    item->setParentItem(parent);
    item->setParent(parent);
    item->setScale(1.0);
    component->completeCreate();
    return element_of(item);
}

std::vector<Element> Container::children() const {
    std::vector<Element> out;
    if (QQuickItem* item = get()) {
        const auto items = item->childItems();
        out.reserve(static_cast<size_t>(items.size()));
        for (QQuickItem* c : items) out.push_back(element_of(c));
    }
    return out;
}

void Container::clear() const {
    // children() returns a copy, so the loop survives destroy() detaching items from the live
    // child list.
    for (const Element& c : children()) c.destroy();
}

namespace {
// A child object of the item, so the row goes with the item.
class RowHolder : public QObject {
public:
    RowHolder(QObject* parent, std::shared_ptr<void> r, const std::type_info& t) : QObject(parent), row(std::move(r)), type(t) {}
    std::shared_ptr<void> row;
    const std::type_info& type;
};
}  // namespace

void row_detail::attach(const Element& item, std::shared_ptr<void> row, const std::type_info& type) {
    if (QQuickItem* i = item_of(item)) new RowHolder(i, std::move(row), type);
}

void* row_detail::find(const Element& item, const std::type_info& type) {
    QQuickItem* i = item_of(item);
    if (!i) return nullptr;
    for (QObject* c : i->children())
        if (auto* h = dynamic_cast<RowHolder*>(c); h && h->type == type) return h->row.get();
    return nullptr;
}
