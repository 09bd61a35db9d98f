#include "cli/commandline.h"
#include "cli/output.h"
#include "desktop/environment.h"
#include "desktop/opening.h"
#include "ui/startup.h"

#include <QApplication>
#include <iostream>

int main(int argc, char* argv[]) {
    desktop::PreferUtf8Locale();
    desktop::KeepQtOffThePortal();
    desktop::Opening opening(argc, argv);
    {
        cli::CheckedOutput out(stdout);
        if (const auto status = cli::AnswerCommandLine(opening.Words(), out.Stream(), std::cerr))
            return out.Close(*status, std::cerr);
    }
    const auto app = opening.Open();
    if (!app)
        return 1;
    if (const auto status = cli::AnswerLeftByQt(opening.LeftByQt(), std::cerr))
        return *status;
    ui::Prepare(*app);
    ui::Start();
    return QApplication::exec();
}
