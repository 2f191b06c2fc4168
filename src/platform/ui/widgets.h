#pragma once
// Wrappers for the scene's texts, inputs, buttons, pictures and controls.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "platform/lifetime.h"
#include "platform/ui/element.h"
#include "platform/ui/element.h"

class Text : public Element {
public:
    Text() = default;
    explicit Text(const Element& e) : Element(e) {}
    static constexpr const char* kind = "text item";
    static bool fits(const Element& e);
    void set_text(std::string_view s) const;
    std::string text() const;
    void set_color(const Color& c) const;
};

// What a text field takes, for the keyboard the phone offers and for how it shows what is typed: a
// password is masked (the screen, screenshots and the driver's dump show bullets).
enum class InputKind { Standard, Password, Number, Email, Telephone };

// A text field: its edit-done action runs when the user finishes editing (Enter or leaving the field).
class InputField : public Text {
public:
    using Text::Text;
    static constexpr const char* kind = "text field";
    static bool fits(const Element& e);
    void on_done(const Lifetime& owner, std::function<void()> action) const;
    void done() const;  // runs the edit-done action, as the user finishing an edit does
    void focus() const;
    bool has_focus() const;
    // Whatever the field holds is selected when it gains the focus, so what is typed replaces it.
    void select_on_focus() const;
    // Gives the focus up (the edit ends as when a finger goes elsewhere), when it has it.
    void blur() const;
    void set_content_kind(InputKind k) const;
    InputKind content_kind() const;  // Standard for a field that is not one
    // The grey hint shown while the field is empty.
    void set_placeholder(std::string_view hint) const;
    // What the screen shows of the text: bullets for a masked password, else the text itself.
    std::string shown_text() const;
};

class Button : public Element {
public:
    Button() = default;
    explicit Button(const Element& e) : Element(e) {}
    static constexpr const char* kind = "button";
    static bool fits(const Element& e);
    // Replaces any earlier action; the action does nothing once `owner` is gone.
    void on_click(const Lifetime& owner, std::function<void()> action) const;
    void click() const;                                 // what a tap does: runs the action if interactable
    void set_interactable(bool on) const;
    bool interactable() const;
    void focus() const;
    // The button's paint: white is its plain look, another colour marks it (the gamepad's highlight).
    // Shown by buttons that declare a `paint` colour; kept and read back by every button.
    void set_color(const Color& c) const;
    Color color() const;
    // What screen readers and UI automation call a button that shows no text of its own (an icon-only
    // entry): set on buttons that declare an `accessibleName`; the others say their label.
    void set_accessible_name(std::string_view name) const;
};

// A picture shown by our PictureItem, with its tint colour.
class ImageElement : public Element {
public:
    ImageElement() = default;
    explicit ImageElement(const Element& e) : Element(e) {}
    static constexpr const char* kind = "picture";
    static bool fits(const Element& e);
    void set_picture(PictureRef p) const;
    PictureRef picture() const;
    void set_color(const Color& c) const;
    Color color() const;
    void set_size(float w, float h) const;
    std::pair<float, float> size() const;
    void set_scale(float s) const;
};

// A picture element that also turns (rotation in degrees) and scales, for camera feeds and photos.
class RawImage : public ImageElement {
public:
    using ImageElement::ImageElement;
    static constexpr const char* kind = "picture";
    static bool fits(const Element& e);
    void set_rotation(float degrees) const;
    float rotation() const;
    // A scale per axis applied after the rotation (y -1: upside down), where the scene's element has
    // a localScale; elsewhere nothing.
    void set_local_scale(float x, float y, float z) const;
    std::array<float, 3> local_scale() const;
};

class ProgressBar : public Element {
public:
    ProgressBar() = default;
    explicit ProgressBar(const Element& e) : Element(e) {}
    static constexpr const char* kind = "progress bar";
    static bool fits(const Element& e);
    void set_value(float v) const;  // 0..1
    float value() const;
};

class Slider : public Element {
public:
    Slider() = default;
    explicit Slider(const Element& e) : Element(e) {}
    static constexpr const char* kind = "slider";
    static bool fits(const Element& e);
    void set_value(float v) const;  // fires the change action, as a user's move does
    float value() const;
    void on_change(const Lifetime& owner, std::function<void()> action) const;
    // The range the value is kept in; with whole numbers it also snaps to the nearest whole number.
    void set_range(float min, float max) const;
    void set_whole_numbers(bool on) const;
    bool whole_numbers() const;
};

class Dropdown : public Element {
public:
    Dropdown() = default;
    explicit Dropdown(const Element& e) : Element(e) {}
    static constexpr const char* kind = "drop-down";
    static bool fits(const Element& e);
    void set_options(const std::vector<std::string>& options) const;
    void select(int index) const;  // fires the change action
    int selected() const;
    void on_change(const Lifetime& owner, std::function<void()> action) const;
};

class ScrollView : public Element {
public:
    ScrollView() = default;
    explicit ScrollView(const Element& e) : Element(e) {}
    static constexpr const char* kind = "scroll view";
    static bool fits(const Element& e);
    // Normalized position: x 0 is the left end, y 1 the top.
    void set_normalized(float x, float y) const;
};

// A filled surface (a QML Rectangle), such as a row's background.
class Surface : public Element {
public:
    Surface() = default;
    explicit Surface(const Element& e) : Element(e) {}
    static constexpr const char* kind = "rectangle";
    static bool fits(const Element& e);
    void set_color(const Color& c) const;
    Color color() const;
};

// A scene animation (a QML Animation, which is no visual item) declared inside an element, found by
// its objectName and switched on and off by code. Empty once the element is gone.
class Animation {
public:
    Animation() = default;
    Animation(const Element& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    bool valid() const;
    void set_running(bool on) const;
    bool running() const;

private:
    Element owner_;
    std::string name_;
};
