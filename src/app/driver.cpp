#include "app/driver.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <charconv>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>

#include "app/runtime.h"
#include "meter/app.h"
#include "platform/keys.h"
#include "platform/routine.h"
#include "platform/ui/widgets.h"

namespace {
// The index-th shown item named `name` that passes `accept`, in scene order.
QQuickItem* shown_item(QQuickItem* root, const std::string& name, int index, const std::function<bool(QQuickItem*)>& accept) {
    QQuickItem* found = nullptr;
    const QString n = QString::fromStdString(name);
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        for (QQuickItem* c : item->childItems()) {
            if (found) return;
            if (c->objectName() == n && c->isVisible() && accept(c)) {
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

template <class T>
bool parse_num(const std::string& s, T& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

std::string rest_of(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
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

    if (cmd == "tap") {
        std::string name;
        int index = 0;
        in >> name;
        if (std::string i; in >> i && !parse_num(i, index)) return error("tap: bad index " + i);
        QQuickItem* item = shown_item(root, name, index, [](QQuickItem* i) { return has_signal(i, "clicked()"); });
        if (!item) return error("tap: no shown button " + name + " [" + std::to_string(index) + "]");
        Button b(item);
        if (!b.interactable()) return error("tap: button " + name + " is not interactable");
        b.click();
        return true;
    }
    if (cmd == "type") {
        std::string name;
        in >> name;
        const std::string text = rest_of(in);
        QQuickItem* item = shown_item(root, name, 0, [](QQuickItem* i) { return has_signal(i, "editingFinished()"); });
        if (!item) return error("type: no shown input " + name);
        InputField f(item);
        f.set_text(text);
        f.done();
        return true;
    }
    if (cmd == "select" || cmd == "slide") {
        std::string name, v;
        in >> name >> v;
        if (cmd == "select") {
            int i = 0;
            if (!parse_num(v, i)) return error("select: bad option " + v);
            QQuickItem* item = shown_item(root, name, 0, [](QQuickItem* x) { return has_signal(x, "activated(int)"); });
            if (!item) return error("select: no shown drop-down " + name);
            Dropdown(item).select(i);
        } else {
            float f = 0;
            if (!parse_num(v, f)) return error("slide: bad value " + v);
            QQuickItem* item = shown_item(root, name, 0, [](QQuickItem* x) { return has_signal(x, "moved()"); });
            if (!item) return error("slide: no shown slider " + name);
            Slider(item).set_value(f);
        }
        return true;
    }
    if (cmd == "scroll") {
        std::string name, v;
        in >> name >> v;
        float f = 0;
        if (!parse_num(v, f) || f < 0 || f > 1) return error("scroll: bad position " + v + " (0 top to 1 bottom)");
        QQuickItem* item = shown_item(root, name, 0, [](QQuickItem* x) { return x->property("contentY").isValid(); });
        if (!item) return error("scroll: no shown scroll view " + name);
        ScrollView(item).set_normalized(0, 1 - f);
        return true;
    }
    if (cmd == "key") {
        std::string name;
        in >> name;
        auto k = key_from_name(name);
        if (!k) return error("key: unknown key " + name);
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
        for (int i = 0; i < n && !rt_.quit_requested(); ++i) rt_.step(dt);
        return true;
    }
    if (cmd == "settle") {
        QElapsedTimer t;
        t.start();
        do {
            rt_.step(1.0f / 60.0f);
        } while (Pending::any_in_flight() && t.elapsed() < 10000 && !rt_.quit_requested());
        // A routine whose request has just finished goes on in the frame after.
        if (!rt_.quit_requested()) rt_.step(1.0f / 60.0f);
        return true;
    }
    if (cmd == "fix") {
        std::string a, b;
        in >> a >> b;
        float lat = 0, lon = 0;
        if (!parse_num(a, lat) || !parse_num(b, lon)) return error("fix: bad position " + a + " " + b);
        rt_.location().fix = {lat, lon};
        return true;
    }
    if (cmd == "location") {
        std::string s;
        in >> s;
        auto& loc = rt_.location();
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
        out_ << rt_.dump().dump() << std::endl;
        return true;
    }
    return error("unknown command " + cmd);
}
