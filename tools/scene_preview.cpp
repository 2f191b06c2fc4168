// Renders the scene to a PNG without the app, so its look can be judged and compared in review.
// Usage (QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software):
//   scene_preview --out /tmp/meter.png [--size 480x854] [--digits "00:12:07,1.5,12.50,3.27"]
//                 (digits: 0-9, ':' colon, '.' decimal point, '-' or 'h' the bar)
//                 [--show Canvas_bramik,panel_msg] [--hide panel_main] [--text msg_title=Hello]
//                 [--prop slider_loading.value=0.4] [--box-rows 6] [--msg-buttons "Retry,Details"]
//                 [--other-apps 3]
// --text and --prop may be given several times. Prints every QML warning; exits 2 when there were any.
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <cstdio>

#include "platform/picture_item_qt.h"
#include "platform/ui/element_qt.h"

namespace {

// Raised by the handler that main connects to QQmlEngine::warnings, once per QQmlError, and read
// at the end to choose the exit status. The messages the helpers below print themselves, such as
// an unknown object name, do not count towards it.
int g_warnings = 0;

// The root is tested by itself because findChild looks only at descendants. A name that matches
// nothing is reported and gives null, so callers must test the result; the run then goes on
// without that object.
QObject* find(QObject* root, const QString& name) {
    if (root->objectName() == name) return root;
    QObject* o = root->findChild<QObject*>(name);
    if (!o) std::fprintf(stderr, "no object named %s\n", qPrintable(name));
    return o;
}

// Returns null without a message when the scene has no object named "templates", so the caller
// decides whether that is worth reporting.
QQmlComponent* template_component(QObject* root, const char* property) {
    QObject* templates = root->findChild<QObject*>("templates");
    if (!templates) return nullptr;
    return component_in(templates, property);
}

// Creates an item from a component under a parent item; the parent is set before bindings run, so
// templates may anchor to their parent.
QQuickItem* instantiate(QQmlComponent* comp, QQuickItem* parent, const QVariantMap& props = {}) {
    // beginCreate leaves the object half built until completeCreate, which gives room to set the
    // parent and the initial properties first. Creating it in the parent's context lets its
    // bindings resolve the names visible there.
    QObject* obj = comp->beginCreate(qmlContext(parent));
    auto* item = qobject_cast<QQuickItem*>(obj);
    if (!item) {
        std::fprintf(stderr, "component did not make an item: %s\n", qPrintable(comp->errorString()));
        // The caller owns what beginCreate returns, and no parent has been set yet, so an object
        // that is not an item must be freed here. A null obj, from a component that failed to
        // compile, passes through harmlessly.
        delete obj;
        return nullptr;
    }
    // Two different parents: the parent item places the new item in the visual tree and is what
    // `parent` means in QML, while the QObject parent owns it, so it is deleted along with the
    // area it was added to.
    item->setParentItem(parent);
    item->setParent(parent);
    // Set before completeCreate so that bindings reading these properties start from the given
    // values instead of the defaults.
    for (auto it = props.begin(); it != props.end(); ++it) item->setProperty(it.key().toUtf8(), it.value());
    comp->completeCreate();
    return item;
}

// Maps a character to a picture name: '7' gives glyph_7, ':' gives glyph_10. Characters without a
// glyph give an empty string, which fill_digits skips. A comma counts as a decimal point here, but
// one typed in --digits never arrives, since main splits the list on commas.
QString glyph_for(QChar c) {
    if (c.isDigit()) return QStringLiteral("glyph_%1").arg(c.digitValue());
    if (c == ':') return QStringLiteral("glyph_10");
    if (c == '-' || c == 'h') return QStringLiteral("glyph_11");
    if (c == '.' || c == ',') return QStringLiteral("glyph_12");
    return {};
}

// Pairs texts with the items named area_digit by position, in the order findChildren returns them;
// surplus texts or rows are left alone. With "00:12:07,1.5" the first row gains eight items and
// the second three.
void fill_digits(QObject* root, const QStringList& texts) {
    QQmlComponent* digit = template_component(root, "obj_digit_n");
    if (!digit) {
        std::fprintf(stderr, "templates.obj_digit_n missing\n");
        return;
    }
    const QList<QQuickItem*> rows = root->findChildren<QQuickItem*>("area_digit");
    for (qsizetype i = 0; i < rows.size() && i < texts.size(); ++i) {
        for (QChar c : texts[i]) {
            const QString glyph = glyph_for(c);
            if (glyph.isEmpty()) continue;
            QQuickItem* item = instantiate(digit, rows[i], {{"source", glyph}});
            if (item && (c == '-' || c == 'h')) item->setSize(QSizeF(140, 10));  // the "no fare yet" bar
        }
    }
}

// Stand-ins for list rows that the app creates itself; they only show how the list box looks filled.
void fake_box_rows(QQmlEngine& engine, QObject* root, int count) {
    auto* body = qobject_cast<QQuickItem*>(find(root, "area_body_box"));
    if (!body) return;
    QQmlComponent row(&engine);
    // The QML is compiled from this string; the URL only names it in error messages and serves as
    // the base for relative paths. The component is local to the function, but the rows outlive it
    // because instantiate gives them to body.
    row.setData(R"(
        import QtQuick
        Rectangle {
            property string label
            property string detail
            width: parent ? parent.width : 0
            height: 72
            color: "#1b1c20"
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#2c2d33" }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                x: 20
                spacing: 4
                Text { text: label; color: "#f2f2f2"; font.pixelSize: 20; font.bold: true }
                Text { text: detail; color: "#9a9ca4"; font.pixelSize: 15 }
            }
        })",
                QUrl("qrc:/preview/Row.qml"));
    // Values are derived from the index so that rows differ yet every run draws the same. Row 2
    // reads "Trip 1042", $15.00, 10:14 and 5.8 km; the minutes wrap at 60 and are padded, so row 9
    // shows 03.
    for (int i = 0; i < count; ++i) {
        instantiate(&row, body,
                    {{"label", QStringLiteral("Trip %1  ·  $%2").arg(1040 + i).arg(8.5 + i * 3.25, 0, 'f', 2)},
                     {"detail", QStringLiteral("12 Mar, %1:%2  ·  %3 km").arg(8 + i).arg(i * 7 % 60, 2, 10, QChar('0'))
                                    .arg(2.4 + i * 1.7, 0, 'f', 1)}});
    }
}

// The label is set after the button is complete, on the txt_btn_msg object inside it; a button
// without such a child keeps the template's text.
void msg_buttons(QObject* root, const QStringList& labels) {
    auto* area = qobject_cast<QQuickItem*>(find(root, "panel_msg_btn"));
    QQmlComponent* comp = template_component(root, "btn_msg");
    if (!area || !comp) return;
    for (const QString& label : labels) {
        QQuickItem* button = instantiate(comp, area);
        if (!button) continue;
        if (QObject* text = button->findChild<QObject*>("txt_btn_msg")) text->setProperty("text", label);
    }
}

// The tile imports Taximeter 1.0 for Picture, so that module must be registered before this runs.
void other_apps(QQmlEngine& engine, QObject* root, int count) {
    auto* area = qobject_cast<QQuickItem*>(find(root, "area_app_other_exit"));
    if (!area) return;
    QQmlComponent tile(&engine);
    tile.setData(R"(
        import QtQuick
        import Taximeter 1.0
        Rectangle {
            property string label
            width: 96; height: 96; radius: 14; color: "#24252b"
            Picture { source: "icon_taxi"; preserveAspect: true; width: 64; height: 40
                      anchors.horizontalCenter: parent.horizontalCenter; y: 14 }
            Text { text: label; color: "#e6e6e6"; font.pixelSize: 14
                   anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom
                   anchors.bottomMargin: 10 }
        })",
                 QUrl("qrc:/preview/Tile.qml"));
    for (int i = 0; i < count; ++i) instantiate(&tile, area, {{"label", QStringLiteral("App %1").arg(i + 1)}});
}

void set_value(QObject* root, const QString& assignment, const QString& default_property) {
    const qsizetype eq = assignment.indexOf('=');
    // Splits at the first '=', so the value may itself contain one; an assignment without any is
    // ignored.
    if (eq < 0) return;
    QString target = assignment.left(eq);
    QString property = default_property;
    // Only --prop passes an empty default, so only there does a dot separate object from property:
    // "slider_loading.value=0.4" sets value on slider_loading. For --text a dot stays part of the
    // object's name.
    if (const qsizetype dot = target.indexOf('.'); dot >= 0 && default_property.isEmpty()) {
        property = target.mid(dot + 1);
        target = target.left(dot);
    }
    // The value is handed over as a string, and the property system converts it to the property's
    // own type, "0.4" to a number for instance.
    if (QObject* o = find(root, target)) o->setProperty(property.toUtf8(), assignment.mid(eq + 1));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    const QCommandLineOption out_opt("out", "PNG to write.", "file", "/tmp/scene.png");
    const QCommandLineOption size_opt("size", "Window size in logical px.", "WxH", "480x854");
    const QCommandLineOption digits_opt("digits", "Texts for the four digit rows, comma separated.", "list");
    const QCommandLineOption show_opt("show", "Objects to make visible, comma separated.", "list");
    const QCommandLineOption hide_opt("hide", "Objects to hide, comma separated.", "list");
    const QCommandLineOption text_opt("text", "Set an object's text: NAME=TEXT.", "assignment");
    const QCommandLineOption prop_opt("prop", "Set a property: NAME.PROPERTY=VALUE.", "assignment");
    const QCommandLineOption rows_opt("box-rows", "Fake rows in the list box.", "n", "0");
    const QCommandLineOption btn_opt("msg-buttons", "Extra message box buttons, comma separated.", "list");
    const QCommandLineOption apps_opt("other-apps", "Fake tiles in the exit prompt.", "n", "0");
    for (const auto& o : {out_opt, size_opt, digits_opt, show_opt, hide_opt, text_opt, prop_opt, rows_opt, btn_opt,
                          apps_opt})
        cli.addOption(o);
    // Exits the program itself on --help or an unknown option, so the code below sees only a
    // command line that parsed.
    cli.process(app);

    register_scene_types();
    QQuickView view;
    view.engine()->setOutputWarningsToStandardError(false);  // printed once, by the handler below
    // Connected before setSource so that warnings raised while Main.qml loads are counted too.
    QObject::connect(view.engine(), &QQmlEngine::warnings, [](const QList<QQmlError>& list) {
        for (const QQmlError& e : list) {
            ++g_warnings;
            std::fprintf(stderr, "QML warning: %s\n", qPrintable(e.toString()));
        }
    });
    // Each side falls back by itself: "300" gives 300x854, because a missing or non-numeric part
    // converts to 0.
    const QStringList size = cli.value(size_opt).split('x');
    const int w = size.value(0).toInt(), h = size.value(1).toInt();
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(w > 0 ? w : 480, h > 0 ? h : 854);
    view.setColor(Qt::black);
    view.setSource(QUrl("qrc:/qml/Main.qml"));
    if (view.status() != QQuickView::Ready || !view.rootObject()) return 1;  // the view has printed why
    QObject* root = view.rootObject();

    // Empty entries are kept here, unlike in the lists below, so ",,12.50" fills only the third
    // row.
    if (cli.isSet(digits_opt)) fill_digits(root, cli.value(digits_opt).split(','));
    // The order decides conflicts: a name in both --show and --hide ends up hidden, and --prop,
    // applied after both, can still override visible.
    for (const QString& name : cli.value(show_opt).split(',', Qt::SkipEmptyParts))
        if (QObject* o = find(root, name)) o->setProperty("visible", true);
    for (const QString& name : cli.value(hide_opt).split(',', Qt::SkipEmptyParts))
        if (QObject* o = find(root, name)) o->setProperty("visible", false);
    for (const QString& a : cli.values(text_opt)) set_value(root, a, "text");
    for (const QString& a : cli.values(prop_opt)) set_value(root, a, {});
    // Rows, buttons and tiles are added after --text and --prop, so those options cannot reach
    // them. A count that is not a number converts to 0 and adds nothing.
    fake_box_rows(*view.engine(), root, cli.value(rows_opt).toInt());
    if (cli.isSet(btn_opt)) msg_buttons(root, cli.value(btn_opt).split(',', Qt::SkipEmptyParts));
    other_apps(*view.engine(), root, cli.value(apps_opt).toInt());

    view.show();
    // Let layouts, positioners and the busy indicator's first frames settle before the grab.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The image is in device pixels, so the size printed below exceeds --size when the device
    // pixel ratio is above 1.
    const QImage shot = view.grabWindow();
    // With no format given, save picks one from the file's suffix and fails on a suffix it does
    // not know.
    if (shot.isNull() || !shot.save(cli.value(out_opt))) {
        std::fprintf(stderr, "cannot grab or write %s\n", qPrintable(cli.value(out_opt)));
        return 1;
    }
    std::printf("wrote %s (%dx%d), %d QML warning(s)\n", qPrintable(cli.value(out_opt)), shot.width(), shot.height(),
                g_warnings);
    // Status 2 still means the picture was written; 1 is kept for a scene that did not load or an
    // image that could not be grabbed or saved.
    return g_warnings ? 2 : 0;
}
