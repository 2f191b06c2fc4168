#pragma once
// Containers whose children code creates from templates, and the C++ row objects that live and die with
// the item they were made with.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/element.h"

class QObject;
class QQmlComponent;

// A scene template (declared in the scene's `templates`, inline or as the file it is made from),
// instantiated under a container.
class Template {
public:
    Template() = default;
    bool valid() const;
    // A new element under `parent`, last among its children, at scale 1. Empty when there is no template
    // (or its file cannot be made).
    Element create(const Element& parent) const;
    // The same template of the scene (not a copy of its text).
    bool operator==(const Template& o) const { return source_ == o.source_; }

private:
    friend Template template_of(QQmlComponent* c);
    friend Template template_of_file(QObject* file_template);
    friend QQmlComponent* component_in(QObject* holder, const char* name);
    QQmlComponent* component() const;
    // The template's component, or for a file the object that makes it when the first item is made.
    QObject* source_ = nullptr;
    bool from_file_ = false;
    std::shared_ptr<const ItemLife> life_;
};

class Container : public Element {
public:
    Container() = default;
    explicit Container(const Element& e) : Element(e) {}
    std::vector<Element> children() const;  // in order
    Element add(const Template& t) const { return t.create(*this); }
    void clear() const;  // destroys every child element
};

// Ties a C++ row object to its item: the row is deleted when the item is.
namespace row_detail {
void attach(const Element& item, std::shared_ptr<void> row, const std::type_info& type);
void* find(const Element& item, const std::type_info& type);
}  // namespace row_detail

template <class T>
T* attach_row(const Element& item, std::unique_ptr<T> row) {
    if (!item) return nullptr;
    T* p = row.get();
    row_detail::attach(item, std::shared_ptr<void>(std::move(row)), typeid(T));
    return p;
}

template <class T>
T* row_of(const Element& item) {
    return static_cast<T*>(row_detail::find(item, typeid(T)));
}
