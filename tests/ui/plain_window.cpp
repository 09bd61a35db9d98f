#include <QApplication>
#include <QWidget>

// A Qt program with nothing of Ostrel's in it: one window, titled "plain". What it asks of the desktop
// is what Qt asks by itself, for the tests that tell Qt's questions from the program's.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("plain"));
    window.resize(100, 100);
    window.show();
    return QApplication::exec();
}
