// The floor for any Qt Widgets program: one label in a window, the same Qt.
// It maps at a size of its own, before it has loaded any font.
// With --fit, the label is sized by its text first, as any window whose
// size follows its texts must be; with --menu, it sits in a main window
// under a one-item menu bar, whose height the window's takes.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QSize room(400, 300);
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
