#include "ui/startup.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // The tests stand apart from the desktop they are run on. They draw off screen unless a platform is
    // asked for (tests/on_x_server.sh asks for xcb on an X server of its own), and off screen they
    // leave the desktop's display alone; and they have no session bus, neither the one named in the
    // environment nor the one at its usual place in the runtime folder, so no settings portal changes the
    // written look.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (platform.isEmpty() || platform.startsWith("offscreen")) {
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    const QTemporaryDir runtime;
    if (!runtime.isValid()) {
        std::fprintf(stderr, "no runtime folder: %s\n", qPrintable(runtime.errorString()));
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    ui::Prepare(app);
    // The windows stay open between the steps of a test; only the test decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
