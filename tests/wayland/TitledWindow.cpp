// A plain Qt window with a given title, for the window-list tests: a native
// client of whatever desktop it is started on. With --minimized it asks to
// be minimized once shown.

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    QWidget window;
    window.setWindowTitle(arguments.value(1));
    window.resize(200, 100);
    window.show();
    if (arguments.contains(QStringLiteral("--minimized")))
        QTimer::singleShot(500, &window, &QWidget::showMinimized);
    return QApplication::exec();
}
