#include "ui/commandline.h"
#include "ui/platform.h"
#include "ui/startup.h"

#include <QApplication>
#include <iostream>

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const auto status = ui::AnswerCommandLine(arguments, std::cout, std::cerr))
        return *status;
    ui::PreferX11();
    QApplication app(argc, argv);
    ui::Prepare(app);
    ui::Start();
    return QApplication::exec();
}
