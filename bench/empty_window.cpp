// The floor for any Qt Widgets program: an empty window the size of the calculator.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.resize(323, 250);
    window.show();
    return QApplication::exec();
}
