#include "ui/platform.h"

#include "display.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <xcb/xcb.h>

namespace ui {

namespace {

// How long the window manager may take to answer before the window is placed without its frame.
constexpr auto frameAnswerLimit = std::chrono::milliseconds(250);
constexpr auto frameAnswerPoll = std::chrono::milliseconds(1);

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Asks for all the names at once and waits once.
template <std::size_t N>
std::array<xcb_atom_t, N> Atoms(xcb_connection_t* connection, const std::array<const char*, N>& names) {
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr),
                                                   &std::free);
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return atoms;
}

bool Supports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t supported, xcb_atom_t feature) {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, feature) != atoms + count;
}

} // namespace

void PreferX11() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY") ||
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return; // the user chose, or Qt picks X11 anyway, or there is no X server to pick
    if (XServerAnswers({}))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

QMargins ExpectedFrame(QWidget* window) {
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    // Other platforms may offer an X11 interface of their own, for their graphics.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb") || !x11->connection())
        return {};
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The window manager of the X screen the window is on answers, through that screen's root window.
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr), &std::free);
    if (!tree)
        return {};
    const xcb_window_t root = tree->root;
    const auto [supported, request, extents] =
        Atoms<3>(connection, {"_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
    if (!Supports(connection, root, supported, request))
        return {};

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    // The answer is a property on the window; Qt's own event handling is left to take the notification.
    const auto until = std::chrono::steady_clock::now() + frameAnswerLimit;
    do {
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr),
            &std::free);
        if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 && reply->value_len == 4) {
            // Left, right, top, bottom, in the screen's pixels.
            const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
            const qreal ratio = window->devicePixelRatioF();
            const auto logical = [ratio](uint32_t pixels) {
                return qRound(pixels / ratio);
            };
            return {logical(sides[0]), logical(sides[2]), logical(sides[1]), logical(sides[3])};
        }
        std::this_thread::sleep_for(frameAnswerPoll);
    } while (std::chrono::steady_clock::now() < until);
    return {};
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame as the user sees it, title bar included, stands in the middle.
    const QMargins margins = ExpectedFrame(window);
    QRect frame = window->geometry().marginsAdded(margins);
    frame.moveCenter(screen->availableGeometry().center());
    window->setGeometry(frame.marginsRemoved(margins));
}

} // namespace ui
