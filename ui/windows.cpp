#include "windows.h"

#include "cli/commandline.h"
#include "desktop/opening.h"
#include "ui/startup.h"

#include <QApplication>
#include <fontconfig/fontconfig.h>
#include <iostream>
#include <thread>

int OpenWindows(int argc, char** argv) {
    // fontconfig reads its configuration and the cache of every installed font the first time Qt asks
    // for a font, as the first window is built: a third of the instructions to the first frame. Read on a
    // thread of its own while Qt opens the display, it is ready by the time the window asks.
    std::jthread reading([] { FcInit(); });
    desktop::Opening opening(argc, argv);
    const auto app = opening.Open();
    reading.join();
    if (!app) {
        // Qt gives fontconfig's memory back when its platform ends; without a platform, this does.
        FcFini();
        return 1;
    }
    if (const auto status = cli::AnswerLeftByQt(opening.LeftByQt(), std::cerr))
        return *status;
    ui::Prepare(*app);
    ui::Start();
    return QApplication::exec();
}
