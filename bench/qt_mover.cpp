// A peer for the CPU figures: a bare Qt frameless shaped widget that circles like a mascot,
// moved by QWidget::move every 100 ms (radius 20 pixels, 0.4 radians a step).

#include <QApplication>
#include <QPolygon>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <cmath>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zuna-bench-qt-mover"));
    QWidget w(nullptr, Qt::Window | Qt::FramelessWindowHint);
    w.setWindowTitle(QStringLiteral("zuna-bench-qt-mover"));
    w.setFixedSize(128, 162);
    QPolygon outline;
    for (int i = 0; i < 64; ++i) {
        const double a = i * 2 * M_PI / 64;
        outline << QPoint(64 + static_cast<int>(60 * std::cos(a)),
                          81 + static_cast<int>(75 * std::sin(a)));
    }
    w.setMask(QRegion(outline, Qt::WindingFill));
    const QPoint home(300, 200);
    w.move(home);
    w.show();
    float angle = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        angle += 0.4f;
        if (angle > 6.28f) angle = 0;
        w.move(home.x() + static_cast<int>(std::lround(20 * std::cos(angle))),
               home.y() + static_cast<int>(std::lround(20 * std::sin(angle))));
    });
    timer.start(100);
    return app.exec();
}
