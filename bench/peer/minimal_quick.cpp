// The floor the meter is measured against: a minimal Qt Quick app, one window with one text, built and
// run as the meter is (offscreen or a real window, the same Qt Quick backend choice).
//
//   minimal_quick                 shows the window until closed
//   minimal_quick --first-frame FILE   renders the first frame into FILE (PNG) and quits: its start-up
//   minimal_quick --tick               changes the text once a second, as a running meter changes its time
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <cstring>

int main(int argc, char** argv) {
    const char* first_frame = nullptr;
    bool tick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--first-frame") == 0 && i + 1 < argc) first_frame = argv[++i];
        else if (std::strcmp(argv[i], "--tick") == 0) tick = true;
    }
    if (first_frame) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
    }
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setTitle(QStringLiteral("Minimal Quick"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/peer/Minimal.qml")));
    if (view.status() != QQuickView::Ready) return 1;
    // The meter's own window size (its config's 480 x 854), so both draw, grab and write as many pixels.
    view.resize(480, 854);
    if (first_frame) {
        view.show();
        return view.grabWindow().save(QString::fromLocal8Bit(first_frame)) ? 0 : 1;
    }
    QTimer timer;
    int seconds = 0;
    if (tick) {
        QObject::connect(&timer, &QTimer::timeout, &view, [&] {
            if (QObject* t = view.rootObject()->findChild<QObject*>(QStringLiteral("text")))
                t->setProperty("text", QString::number(++seconds));
        });
        timer.start(1000);
    }
    view.show();
    return QGuiApplication::exec();
}
