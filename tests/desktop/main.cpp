#include <QAccessible>
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // Off screen unless a platform is asked for (tests/on_x_server.sh asks for xcb on an X server of its
    // own); off screen the desktop's display is left alone.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (platform.isEmpty() || platform.startsWith("offscreen")) {
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }
    QApplication app(argc, argv);
    // The windows of one test stay open between its steps; only the test decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's accessibility bridge connects to the session bus the first time it is asked for, which may
    // start the bus through the X server. Asked first as a test's window is shown, that is inside the
    // server grab placement holds around a first show, and it would wait for the grab to end, forever.
    // The program asks as it builds its windows, before any is shown; so do the tests, here.
    QAccessible::isActive();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
