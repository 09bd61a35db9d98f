#include "ui/startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ui::Prepare(app);
    ui::Start();
    return QApplication::exec();
}
