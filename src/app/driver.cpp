#include "app/driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>

#include "app/runtime.h"
#include "meter/app.h"
#include "platform/keys.h"
#include "platform/routine.h"
#include "platform/ui/element_qt.h"
#include "platform/ui/widgets.h"

namespace {
using Accept = bool (*)(QQuickItem*);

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

bool has_signal(QQuickItem* i, const char* sig) { return i->metaObject()->indexOfSignal(sig) >= 0; }
bool is_button(QQuickItem* i) { return has_signal(i, "clicked()"); }
bool is_input(QQuickItem* i) { return has_signal(i, "editingFinished()"); }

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

// The I-th shown element named `name` of a kind, and that a user could reach it; else an error text.
QQuickItem* reachable(QQuickItem* root, const std::string& cmd, const std::string& what, const std::string& name, int index,
                      Accept accept, std::string& err) {
    lay_out(root);
    const std::string which = name + (index ? " [" + std::to_string(index) + "]" : "");
    QQuickItem* item = named_item(root, name, index, accept, true);
    if (!item) item = named_item(root, name, index, accept, false);
    if (!item) {
        err = cmd + ": no " + what + " " + which;
        return nullptr;
    }
    if (const std::string why = unreachable(root, item); !why.empty()) {
        err = cmd + ": " + what + " " + which + " " + why;
        return nullptr;
    }
    return item;
}

template <class T>
bool parse_num(const std::string& s, T& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    if (r.ec != std::errc() || r.ptr != e) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

std::string rest_of(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    return rest;
}

// The words left on the line after a command's arguments, "" when none.
std::string extra(std::istringstream& in) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}
}  // namespace

bool Driver::error(const std::string& msg) {
    out_ << "error: " << msg << std::endl;
    return false;
}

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
    std::string cmd;
    in >> cmd;
    if (cmd.empty() || cmd[0] == '#') return true;
    QQuickItem* root = rt_.view().rootObject();

    // Every command with fixed arguments rejects words after them.
    auto done_args = [&](const std::string& c) {
        const std::string more = extra(in);
        if (more.empty()) return true;
        return error(c + ": unexpected " + more);
    };

    if (cmd == "tap") {
        std::string name;
        int index = 0;
        in >> name;
        if (name.empty()) return error("tap: no button name");
        if (std::string i; in >> i && (!parse_num(i, index) || index < 0)) return error("tap: bad index " + i);
        if (!done_args(cmd)) return false;
        std::string err;
        QQuickItem* item = reachable(root, cmd, "button", name, index, &is_button, err);
        if (!item) return error(err);
        wrap<Button>(item).click();
        return true;
    }
    if (cmd == "type") {
        std::string name;
        in >> name;
        const std::string text = rest_of(in);
        if (name.empty()) return error("type: no field name");
        std::string err;
        QQuickItem* item = reachable(root, cmd, "text field", name, 0, &is_input, err);
        if (!item) return error(err);
        // As a user: focus the field (ending the edit of any other), type, and press Return.
        const auto f = wrap<InputField>(item);
        f.focus();
        if (!item->hasActiveFocus()) return error("type: text field " + name + " takes no focus");
        f.set_text(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&rt_.view(), &press);
        QCoreApplication::sendEvent(&rt_.view(), &release);
        return true;
    }
    if (cmd == "select" || cmd == "slide") {
        std::string name, v;
        in >> name >> v;
        if (cmd == "select") {
            int i = 0;
            if (!parse_num(v, i)) return error("select: bad option " + v);
            if (!done_args(cmd)) return false;
            std::string err;
            QQuickItem* item = reachable(root, cmd, "drop-down", name, 0, [](QQuickItem* x) { return has_signal(x, "activated(int)"); }, err);
            if (!item) return error(err);
            wrap<Dropdown>(item).select(i);
        } else {
            float f = 0;
            if (!parse_num(v, f)) return error("slide: bad value " + v);
            if (!done_args(cmd)) return false;
            std::string err;
            QQuickItem* item = reachable(root, cmd, "slider", name, 0, [](QQuickItem* x) { return has_signal(x, "moved()"); }, err);
            if (!item) return error(err);
            wrap<Slider>(item).set_value(f);
        }
        return true;
    }
    if (cmd == "scroll") {
        std::string name, v;
        in >> name >> v;
        float f = 0;
        if (!parse_num(v, f) || f < 0 || f > 1) return error("scroll: bad position " + v + " (0 top to 1 bottom)");
        if (!done_args(cmd)) return false;
        std::string err;
        QQuickItem* item = reachable(root, cmd, "scroll view", name, 0,
                                     [](QQuickItem* x) { return x->property("contentY").isValid(); }, err);
        if (!item) return error(err);
        wrap<ScrollView>(item).set_normalized(0, 1 - f);
        return true;
    }
    if (cmd == "key") {
        std::string name;
        in >> name;
        auto k = key_from_name(name);
        if (!k) return error("key: unknown key " + name);
        if (!done_args(cmd)) return false;
        rt_.loop().keys().press(*k);
        return true;
    }
    if (cmd == "frame") {
        std::string dt_s, n_s;
        in >> dt_s >> n_s;
        float dt = 0;
        int n = 1;
        if (!parse_num(dt_s, dt) || dt < 0) return error("frame: bad duration " + dt_s);
        if (!n_s.empty() && (!parse_num(n_s, n) || n < 0)) return error("frame: bad count " + n_s);
        if (!done_args(cmd)) return false;
        for (int i = 0; i < n && !rt_.quit_requested(); ++i) rt_.step(dt);
        return true;
    }
    if (cmd == "settle") {
        if (!done_args(cmd)) return false;
        rt_.settle(std::chrono::seconds(10));
        return true;
    }
    if (cmd == "fix") {
        std::string a, b;
        in >> a >> b;
        float lat = 0, lon = 0;
        if (!parse_num(a, lat) || !parse_num(b, lon)) return error("fix: bad position " + a + " " + b);
        if (!done_args(cmd)) return false;
        ScriptedLocation* loc = rt_.scripted_location();
        if (!loc) return error("fix: the position comes from --location, not from the script");
        loc->set_fix(lat, lon);
        return true;
    }
    if (cmd == "location") {
        std::string s;
        in >> s;
        if (!done_args(cmd)) return false;
        ScriptedLocation* scripted = rt_.scripted_location();
        if (!scripted) return error("location: the position comes from --location, not from the script");
        auto& loc = *scripted;
        if (s == "off") {
            loc.enabled = false;
        } else if (s == "initializing") {
            loc.enabled = true;
            loc.state = LocationStatus::Initializing;
        } else if (s == "running") {
            loc.enabled = true;
            loc.state = LocationStatus::Running;
        } else if (s == "failed") {
            loc.enabled = true;
            loc.state = LocationStatus::Failed;
        } else {
            return error("location: unknown state " + s);
        }
        return true;
    }
    if (cmd == "online") {
        std::string s;
        in >> s;
        if (s != "yes" && s != "no") return error("online: say yes or no");
        if (!done_args(cmd)) return false;
        if (auto* d = rt_.scripted_device()) d->online = (s == "yes");
        return true;
    }
    if (cmd == "shot") {
        const std::string file = rest_of(in);
        if (file.empty()) return error("shot: no file");
        const QImage img = rt_.view().grabWindow();
        if (img.isNull() || !img.save(QString::fromStdString(file), "PNG")) return error("shot: cannot write " + file);
        return true;
    }
    if (cmd == "display") {
        if (!done_args(cmd)) return false;
        // The four readings in a line a person reads: time, price per km, fare, distance.
        out_ << "display: time " << rt_.app().read_digit(0) << " | price/km " << rt_.app().read_digit(1) << " | fare "
             << rt_.app().read_digit(2) << " | km " << rt_.app().read_digit(3) << std::endl;
        return true;
    }
    if (cmd == "say") {
        out_ << rest_of(in) << std::endl;
        return true;
    }
    if (cmd == "dump") {
        if (!done_args(cmd)) return false;
        // A stored text that is not valid UTF-8 prints with U+FFFD in place of what is invalid.
        out_ << rt_.dump().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << std::endl;
        return true;
    }
    return error("unknown command " + cmd);
}
