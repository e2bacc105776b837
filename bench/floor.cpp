// The toolkit's floor for start-up: a Qt widget program that shows one window at once.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zuna-bench-floor"));
    QWidget w(nullptr, Qt::Window | Qt::FramelessWindowHint);
    w.setWindowTitle(QStringLiteral("zuna-bench-floor"));
    w.resize(200, 200);
    w.show();
    return app.exec();
}
