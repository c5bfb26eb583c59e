// A plain Qt window with a given title, for the window-list tests and
// benchmarks: a native client of whatever desktop it is started on. With
// --minimized it asks to be minimized once shown; with --count N it opens N
// windows, titled with their number after the title.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const qsizetype count = arguments.indexOf(QStringLiteral("--count"));
    const int windows = count > 0 ? arguments.value(count + 1).toInt() : 0;
    std::vector<std::unique_ptr<QWidget>> shown;
    for (int i = 0; i < std::max(windows, 1); ++i) {
        shown.push_back(std::make_unique<QWidget>());
        QWidget &window = *shown.back();
        window.setWindowTitle(windows ? arguments.value(1) + QStringLiteral(" %1").arg(i) : arguments.value(1));
        window.resize(200, 100);
        window.show();
        if (arguments.contains(QStringLiteral("--minimized")))
            QTimer::singleShot(500, &window, &QWidget::showMinimized);
    }
    return QApplication::exec();
}
