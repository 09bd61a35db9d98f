#include "windows.h"

#include "cli/commandline.h"
#include "desktop/opening.h"
#include "ui/startup.h"

#include <QApplication>
#include <iostream>

int OpenWindows(int argc, char** argv) {
    ui::Opening opening(argc, argv);
    const auto app = opening.Open();
    if (!app)
        return 1;
    if (const auto status = ui::AnswerLeftByQt(opening.LeftByQt(), std::cerr))
        return *status;
    ui::Prepare(*app);
    ui::Start();
    return QApplication::exec();
}
