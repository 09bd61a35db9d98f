#include "display.h"

#include <QtGlobal>
#include <xcb/xcb.h>

namespace ui {

QString DisplayProblem(const QString& platform, const QString& display) {
    const QString chosen = platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : platform;
    // Another platform the user chose (offscreen, vnc, ...) needs no X display, or reports its own trouble.
    if (!chosen.isEmpty() && chosen.section(u':', 0, 0) != QLatin1String("xcb"))
        return {};
    // Left to itself, Qt connects to a Wayland compositor where there is one, and knows better why not.
    if (chosen.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    const QString name = display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display;
    if (name.isEmpty())
        return QStringLiteral("DISPLAY is not set (start ostrel from a desktop session)");
    if (XServerAnswers(name))
        return {};
    return QStringLiteral("the X display %1 refuses the connection (check %2, or start ostrel from a "
                          "desktop session)")
        .arg(name, display.isEmpty() ? QStringLiteral("DISPLAY") : QStringLiteral("-display"));
}

bool XServerAnswers(const QString& name) {
    const QByteArray display = name.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace ui
