#include "ui/platform.h"
#include "ui/startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    ui::PreferX11();
    QApplication app(argc, argv);
    ui::Prepare(app);
    ui::Start();
    return QApplication::exec();
}
