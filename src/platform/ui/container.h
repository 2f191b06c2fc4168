#pragma once
// Containers whose children code creates from templates, and the C++ row objects that live and die with
// the item they were made with.
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <memory>
#include <vector>

#include "platform/ui/element.h"

// A scene template (a QML Component), instantiated under a container.
class Template {
public:
    Template() = default;
    explicit Template(QQmlComponent* c) : component_(c) {}
    bool valid() const { return !component_.isNull(); }
    // A new item under `parent`, last among its children, at scale 1. Null when there is no template.
    QQuickItem* create(QQuickItem* parent) const;

private:
    QPointer<QQmlComponent> component_;
};

class Container : public Element {
public:
    using Element::Element;
    std::vector<QQuickItem*> children() const;  // in order
    QQuickItem* add(const Template& t) const { return t.create(item_.data()); }
    void clear() const;  // destroys every child element
};

// Ties a C++ row object to its item: the row is deleted when the item is.
class RowHolderBase : public QObject {
public:
    using QObject::QObject;
    ~RowHolderBase() override = default;
};

template <class T>
class RowHolder : public RowHolderBase {
public:
    RowHolder(QObject* parent, std::unique_ptr<T> row) : RowHolderBase(parent), row_(std::move(row)) {}
    T* row() const { return row_.get(); }

private:
    std::unique_ptr<T> row_;
};

template <class T>
T* attach_row(QQuickItem* item, std::unique_ptr<T> row) {
    if (!item) return nullptr;
    auto* h = new RowHolder<T>(item, std::move(row));
    return h->row();
}

template <class T>
T* row_of(QQuickItem* item) {
    if (!item) return nullptr;
    for (QObject* c : item->children())
        if (auto* h = dynamic_cast<RowHolder<T>*>(c)) return h->row();
    return nullptr;
}
