// The floor for any Qt Widgets program: one label in a window, the same Qt.
// It maps at a size of its own, before it has loaded any font.
// With --fit, the label is sized by its text first, as any window whose
// size follows its texts must be; with --menu, it sits in a main window
// under a one-item menu bar, whose height the window's takes; with --faces,
// it shows a line in each face the program's windows draw with, so that the
// same fonts are loaded, and with --menu as well it does so under a menu bar.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QSize room(400, 300);
    if (arguments.contains(QStringLiteral("--faces"))) {
        QWidget faces;
        auto *lines = new QVBoxLayout(&faces);
        for (const char *face : {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans"}) {
            auto *line = new QLabel(QStringLiteral("Orvo 97 %1 0123456789").arg(QLatin1String(face)));
            line->setFont(QFont(QLatin1String(face), 10));
            lines->addWidget(line);
        }
        // With --menu too, under a menu bar in a main window, as a program's
        // main window stands.
        QMainWindow window;
        if (arguments.contains(QStringLiteral("--menu"))) {
            window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
            window.setCentralWidget(&faces);
            window.resize(room);
            window.show();
            const int code = QApplication::exec();
            window.takeCentralWidget();
            return code;
        }
        faces.resize(room);
        faces.show();
        return QApplication::exec();
    }
    if (arguments.contains(QStringLiteral("--menu"))) {
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
        window.setCentralWidget(new QLabel(QStringLiteral("Orvo 97")));
        window.resize(room.width(), room.height() + window.menuBar()->sizeHint().height());
        window.show();
        return QApplication::exec();
    }
    QLabel label(QStringLiteral("Orvo 97"));
    label.resize(arguments.contains(QStringLiteral("--fit")) ? label.sizeHint().expandedTo(room) : room);
    label.show();
    return QApplication::exec();
}
