// The floor for a Qt Widgets program that shows text: the empty window with one label in it.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Label"));
    window.resize(323, 250);
    QLabel label(QStringLiteral("Bus Speed (Mhz):"), &window);
    label.setGeometry(8, 5, 97, 17);
    window.show();
    return QApplication::exec();
}
