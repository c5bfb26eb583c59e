// The floor for any Qt Widgets program: one label in a window, the same Qt.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Orvo 97"));
    label.resize(400, 300);
    label.show();
    return QApplication::exec();
}
