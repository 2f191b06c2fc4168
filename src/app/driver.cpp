#include "app/driver.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "app/runtime.h"
#include "platform/keys.h"
#include "platform/ui/element_qt.h"
#include "platform/ui/widgets.h"

namespace {
using Accept = bool (*)(QQuickItem*);

// The kinds are the binder's: an element the driver calls a button is one a component can bind as one.
template <class W>
bool is(QQuickItem* i) {
    return W::fits(element_of(i));
}

// The index-th item named `name` that passes `accept`, in scene order; only shown ones when `shown`.
QQuickItem* named_item(QQuickItem* root, const std::string& name, int index, Accept accept, bool shown) {
    QQuickItem* found = nullptr;
    const QString n = QString::fromStdString(name);
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        for (QQuickItem* c : item->childItems()) {
            if (found) return;
            if (c->objectName() == n && (!shown || c->isVisible()) && accept(c)) {
                if (index == 0) {
                    found = c;
                    return;
                }
                --index;
            }
            walk(c);
        }
    };
    walk(root);
    return found;
}

// The item a finger at `scene` (scene coordinates) would touch: the topmost shown, enabled item there
// that takes presses, in paint order (higher z over lower, later siblings over earlier).
QQuickItem* touch_target(QQuickItem* item, QPointF scene) {
    if (!item->isVisible() || !item->isEnabled()) return nullptr;
    const QPointF local = item->mapFromScene(scene);
    if (item->clip() && !item->contains(local)) return nullptr;
    QList<QQuickItem*> kids = item->childItems();
    std::stable_sort(kids.begin(), kids.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if ((*it)->z() >= 0)
            if (QQuickItem* t = touch_target(*it, scene)) return t;
    if ((item->acceptedMouseButtons() & Qt::LeftButton || item->acceptTouchEvents()) && item->contains(local)) return item;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if ((*it)->z() < 0)
            if (QQuickItem* t = touch_target(*it, scene)) return t;
    return nullptr;
}

// The name a person would use for an item: its own objectName, else its nearest named parent's.
std::string label_of(QQuickItem* i) {
    for (QQuickItem* p = i; p; p = p->parentItem())
        if (!p->objectName().isEmpty()) return p->objectName().toStdString();
    return element_of(i).type_name();
}

// Why a user could not reach this control now, or "" when they could.
std::string unreachable(QQuickItem* root, QQuickItem* item) {
    if (!item->isVisible()) return "is hidden";
    if (!item->isEnabled()) return "is disabled";
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (item->width() <= 0 || item->height() <= 0 || !root->contains(root->mapFromScene(centre))) return "is off the screen";
    QQuickItem* hit = touch_target(root, centre);
    for (QQuickItem* p = hit; p; p = p->parentItem())
        if (p == item) return "";
    return hit ? "is under " + label_of(hit) : "takes no touch";
}

// Lays out what changed since the last frame (positioners and layouts place their children when polished),
// so the scene is where a person would see it before the next frame is drawn.
void lay_out(QQuickItem* item) {
    item->ensurePolished();
    for (QQuickItem* c : item->childItems())
        if (c->isVisible()) lay_out(c);
}

// The I-th shown element named `name` of a kind, when a user could reach it; else null, and the line
// says why.
QQuickItem* reachable(QQuickItem* root, DriverLine& line, const std::string& what, const std::string& name, int index,
                      Accept accept) {
    lay_out(root);
    const std::string which = name + (index ? " [" + std::to_string(index) + "]" : "");
    QQuickItem* item = named_item(root, name, index, accept, true);
    if (!item) item = named_item(root, name, index, accept, false);
    if (!item) {
        line.fail("no " + what + " " + which);
        return nullptr;
    }
    if (const std::string why = unreachable(root, item); !why.empty()) {
        line.fail(what + " " + which + " " + why);
        return nullptr;
    }
    return item;
}

// A field's name as a script writes it: NAME, or NAME[I] for the I-th (from 0) of fields sharing a name
// (the rows of a form). False for a bad index.
bool field_name(const std::string& word, std::string& name, int& index) {
    index = 0;
    name = word;
    const auto open = word.find('[');
    if (open == std::string::npos || word.back() != ']') return open == std::string::npos;
    name = word.substr(0, open);
    return parse_number(word.substr(open + 1, word.size() - open - 2), index) && index >= 0 && !name.empty();
}

}  // namespace

Driver::Driver(Runtime& rt, std::ostream& out) : rt_(rt), out_(out) {
    add_own_rows();
    for (const DriverCommand* c : own_.commands())
        if (rt_.driver_table().find(c->name)) throw std::logic_error("two driver commands are named " + c->name);
}

void Driver::add_own_rows() {
    auto root = [this] { return rt_.view().rootObject(); };
    own_.add({"tap", "NAME [I]", "tap the I-th (from 0) shown button named NAME, as a finger would", [this, root](DriverLine& line) {
                  const std::string name = line.word();
                  if (name.empty()) return line.fail("no button name");
                  int index = 0;
                  if (const std::string i = line.word(); !i.empty() && (!parse_number(i, index) || index < 0))
                      return line.fail("bad index " + i);
                  if (!line.end()) return false;
                  QQuickItem* item = reachable(root(), line, "button", name, index, &is<Button>);
                  if (!item) return false;
                  rt_.loop().keys().press(Key::Mouse0);  // the finger is the primary button, as the window says
                  wrap<Button>(item).click();
                  return true;
              }});
    own_.add({"type", "NAME[I] TEXT",
              "focus input NAME (the I-th, from 0, of inputs sharing the name), set it to TEXT (the rest of the line, may be empty) and press Return",
              [this, root](DriverLine& line) {
                  const std::string word = line.word();
                  const std::string text = line.rest();
                  if (word.empty()) return line.fail("no field name");
                  std::string name;
                  int index = 0;
                  if (!field_name(word, name, index)) return line.fail("bad field " + word + " (NAME or NAME[I])");
                  QQuickItem* item = reachable(root(), line, "text field", name, index, &is<InputField>);
                  if (!item) return false;
                  // As a user: focus the field (ending the edit of any other), type, and press Return.
                  const auto f = wrap<InputField>(item);
                  f.focus();
                  if (!item->hasActiveFocus()) return line.fail("text field " + name + " takes no focus");
                  f.set_text(text);
                  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
                  QCoreApplication::sendEvent(&rt_.view(), &press);
                  QCoreApplication::sendEvent(&rt_.view(), &release);
                  return true;
              }});
    own_.add({"enter", "NAME[I] TEXT",
              "as a finger: tap input NAME (the I-th of inputs sharing the name; it selects what it holds) and type TEXT key by key (empty: one Backspace, which clears what the tap selected), without Return",
              [this, root](DriverLine& line) {
                  const std::string word = line.word();
                  const std::string text = line.rest();
                  if (word.empty()) return line.fail("no field name");
                  std::string name;
                  int index = 0;
                  if (!field_name(word, name, index)) return line.fail("bad field " + word + " (NAME or NAME[I])");
                  QQuickItem* item = reachable(root(), line, "text field", name, index, &is<InputField>);
                  if (!item) return false;
                  // The edit ends when the focus moves away (focus, a tap, the back key closing the screen).
                  wrap<InputField>(item).focus();
                  if (!item->hasActiveFocus()) return line.fail("text field " + name + " takes no focus");
                  const auto key = [this](int k, const QString& t) {
                      QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, t);
                      QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, t);
                      QCoreApplication::sendEvent(&rt_.view(), &press);
                      QCoreApplication::sendEvent(&rt_.view(), &release);
                  };
                  const QString typed = QString::fromStdString(text);
                  if (typed.isEmpty()) key(Qt::Key_Backspace, {});  // clears what the tap selected
                  // A keyboard's key code with its text, so a letter is also the key it is on.
                  for (const QChar ch : typed) {
                      const QChar up = ch.toUpper();
                      const bool on_key = (up >= u'A' && up <= u'Z') || (up >= u'0' && up <= u'9') || ch == u' ';
                      key(on_key ? static_cast<int>(up.unicode()) : static_cast<int>(Qt::Key_unknown), QString(ch));
                  }
                  return true;
              }});
    own_.add({"focus", "[NAME]",
              "move the focus onto field or button NAME without pressing it, or with no NAME beside every control",
              [root](DriverLine& line) {
                  // Where a finger goes next; the field that had the focus ends its edit.
                  const std::string name = line.word();
                  if (!line.end()) return false;
                  if (name.empty()) {
                      root()->forceActiveFocus();
                      return true;
                  }
                  QQuickItem* item = reachable(root(), line, "field or button", name, 0,
                                               [](QQuickItem* x) { return is<InputField>(x) || is<Button>(x); });
                  if (!item) return false;
                  item->forceActiveFocus();
                  return true;
              }});
    own_.add({"select", "NAME I", "choose option I of drop-down NAME", [root](DriverLine& line) {
                  const std::string name = line.word(), v = line.word();
                  int i = 0;
                  if (!parse_number(v, i)) return line.fail("bad option " + v);
                  if (!line.end()) return false;
                  QQuickItem* item = reachable(root(), line, "drop-down", name, 0, &is<Dropdown>);
                  if (!item) return false;
                  wrap<Dropdown>(item).select(i);
                  return true;
              }});
    own_.add({"slide", "NAME V", "set slider NAME to V (fires its change action)", [root](DriverLine& line) {
                  const std::string name = line.word(), v = line.word();
                  float f = 0;
                  if (!parse_number(v, f)) return line.fail("bad value " + v);
                  if (!line.end()) return false;
                  QQuickItem* item = reachable(root(), line, "slider", name, 0, &is<Slider>);
                  if (!item) return false;
                  wrap<Slider>(item).set_value(f);
                  return true;
              }});
    own_.add({"scroll", "NAME F", "scroll the shown scroll view NAME to F, from 0 (top) to 1 (bottom)", [root](DriverLine& line) {
                  const std::string name = line.word(), v = line.word();
                  float f = 0;
                  if (!parse_number(v, f) || f < 0 || f > 1) return line.fail("bad position " + v + " (0 top to 1 bottom)");
                  if (!line.end()) return false;
                  QQuickItem* item = reachable(root(), line, "scroll view", name, 0, &is<ScrollView>);
                  if (!item) return false;
                  wrap<ScrollView>(item).set_normalized(0, 1 - f);
                  return true;
              }});
    own_.add({"key", "NAME", "key NAME (Escape, Space, UpArrow, Return, A, Alpha1, JoystickButton0 ...) goes down in the next frame",
              [this](DriverLine& line) {
                  const std::string name = line.word();
                  const auto k = key_from_name(name);
                  if (!k) return line.fail("unknown key " + name);
                  if (!line.end()) return false;
                  // A keyboard key goes through the window, as a person's does: a focused text field takes
                  // it (but the back key). Buttons of the mouse and the pads go down directly.
                  if (const int qt = qt_key_of(*k)) {
                      QKeyEvent press(QEvent::KeyPress, qt, Qt::NoModifier);
                      QKeyEvent release(QEvent::KeyRelease, qt, Qt::NoModifier);
                      QCoreApplication::sendEvent(&rt_.view(), &press);
                      QCoreApplication::sendEvent(&rt_.view(), &release);
                  } else {
                      rt_.loop().keys().press(*k);
                  }
                  return true;
              }});
    own_.add({"frame", "DT [N]", "run N frames (default 1) of DT seconds", [this](DriverLine& line) {
                  const std::string dt_s = line.word(), n_s = line.word();
                  float dt = 0;
                  int n = 1;
                  if (!parse_number(dt_s, dt) || dt < 0) return line.fail("bad duration " + dt_s);
                  if (!n_s.empty() && (!parse_number(n_s, n) || n < 0)) return line.fail("bad count " + n_s);
                  if (!line.end()) return false;
                  for (int i = 0; i < n && !rt_.quit_requested(); ++i) rt_.step(dt);
                  return true;
              }});
    own_.add({"settle", "", "run frames of 1/60 s until no request or download is pending (at most 10 s of real time)",
              [this](DriverLine& line) {
                  if (!line.end()) return false;
                  rt_.settle(std::chrono::seconds(10));
                  return true;
              }});
    own_.add({"shot", "FILE", "write a PNG screenshot of the window", [this](DriverLine& line) {
                  const std::string file = line.rest();
                  if (file.empty()) return line.fail("no file");
                  const QImage img = rt_.view().grabWindow();
                  if (img.isNull() || !img.save(QString::fromStdString(file), "PNG")) return line.fail("cannot write " + file);
                  return true;
              }});
    own_.add({"dump", "", "print the state as one JSON line", [this](DriverLine& line) {
                  if (!line.end()) return false;
                  // A stored text that is not valid UTF-8 prints with U+FFFD in place of what is invalid.
                  line.out() << rt_.dump().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << std::endl;
                  return true;
              }});
    own_.add({"say", "TEXT", "print TEXT", [](DriverLine& line) {
                  line.out() << line.rest() << std::endl;
                  return true;
              }});
    own_.add({"help", "", "print this list of commands", [this](DriverLine& line) {
                  if (!line.end()) return false;
                  line.out() << help();
                  return true;
              }});
}

std::vector<const DriverCommand*> Driver::commands() const {
    std::vector<const DriverCommand*> out = own_.commands();
    for (const DriverCommand* c : rt_.driver_table().commands()) out.push_back(c);
    return out;
}

std::string Driver::help() const { return DriverTable::help_of(commands()); }

int Driver::run(std::istream& script) {
    std::string line;
    while (!rt_.quit_requested() && std::getline(script, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        command(line);
    }
    return 0;
}

bool Driver::command(const std::string& line) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    if (name.empty() || name[0] == '#') return true;
    const DriverCommand* c = own_.find(name);
    if (!c) c = rt_.driver_table().find(name);
    if (!c) {
        out_ << "error: unknown command " << name << " (help lists them)" << std::endl;
        return false;
    }
    std::string args;
    std::getline(in, args);
    DriverLine l(args, out_);
    if (c->run(l)) return true;
    out_ << "error: " << name << ": " << (l.reason().empty() ? "failed" : l.reason()) << std::endl;
    return false;
}
