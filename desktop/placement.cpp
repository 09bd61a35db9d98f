#include "desktop/placement.h"

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#include <QtMath>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

namespace desktop {

namespace {

// How long the window manager may take to answer before windows are placed without its frame.
constexpr auto frameAnswerLimit = std::chrono::milliseconds(250);
// How long after the window is shown a window manager may take to tell the frame it gave it.
constexpr auto frameWatchLimit = std::chrono::seconds(2);

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The X11 connection, where the windows are X11 windows; other platforms may offer an X11 interface of
// their own, for their graphics.
xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return x11->connection();
}

// What placing needs of the X server, learnt once for the connection Qt holds, which lasts as long as the
// application object that owns this: the names spoken with the window manager, and the root window of
// the screen the windows open on, through which the window manager answers.
class XServer final : public QObject {
public:
    // Learnt through `window` the first time; none off X11. One for the process, shared by the frame
    // question and every placing, as Qt holds one X connection.
    static const XServer* Of(xcb_window_t window) {
        static QPointer<XServer> server;
        xcb_connection_t* connection = X11Connection();
        if (!connection)
            return nullptr;
        if (!server)
            server = new XServer(connection, window);
        return server->root == XCB_WINDOW_NONE ? nullptr : server.data();
    }

    // Whether the window manager running now lists `feature` in _NET_SUPPORTED.
    bool Supports(xcb_atom_t feature) const {
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096),
                                   nullptr),
            &std::free);
        if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
            return false;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        return std::find(atoms, atoms + count, feature) != atoms + count;
    }

    // The work area of the desktop shown now, in the screen's pixels, as the window manager sets it.
    std::optional<QRect> WorkArea() const {
        const xcb_get_property_cookie_t shown =
            xcb_get_property(connection, 0, root, desktop, XCB_ATOM_CARDINAL, 0, 1);
        const xcb_get_property_cookie_t areas =
            xcb_get_property(connection, 0, root, workarea, XCB_ATOM_CARDINAL, 0, 4096);
        const Reply<xcb_get_property_reply_t> current(xcb_get_property_reply(connection, shown, nullptr),
                                                      &std::free);
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, areas, nullptr),
                                                    &std::free);
        uint32_t index = 0;
        if (current && current->type == XCB_ATOM_CARDINAL && current->format == 32 && current->value_len == 1)
            index = *static_cast<const uint32_t*>(xcb_get_property_value(current.get()));
        if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
            reply->value_len < 4 * (index + 1))
            return std::nullopt;
        const auto* area = static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) + 4 * index;
        return QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                     static_cast<int>(area[3]));
    }

    xcb_connection_t* const connection;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE; // _NET_SUPPORTED
    xcb_atom_t request = XCB_ATOM_NONE;   // _NET_REQUEST_FRAME_EXTENTS
    xcb_atom_t extents = XCB_ATOM_NONE;   // _NET_FRAME_EXTENTS
    xcb_atom_t workarea = XCB_ATOM_NONE;  // _NET_WORKAREA
    xcb_atom_t desktop = XCB_ATOM_NONE;   // _NET_CURRENT_DESKTOP

private:
    XServer(xcb_connection_t* c, xcb_window_t window) : QObject(QCoreApplication::instance()), connection(c) {
        // Every question goes out before the program waits, once.
        const std::array<std::pair<const char*, xcb_atom_t*>, 5> names{
            {{"_NET_SUPPORTED", &supported},
             {"_NET_REQUEST_FRAME_EXTENTS", &request},
             {"_NET_FRAME_EXTENTS", &extents},
             {"_NET_WORKAREA", &workarea},
             {"_NET_CURRENT_DESKTOP", &desktop}}};
        std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
        for (std::size_t i = 0; i < names.size(); ++i)
            cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(names[i].first)),
                                         names[i].first);
        const xcb_query_tree_cookie_t tree = xcb_query_tree(connection, window);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr),
                                                       &std::free);
            *names[i].second = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
        const Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(connection, tree, nullptr),
                                                  &std::free);
        if (reply)
            root = reply->root;
    }
};

// Left, top, right, bottom in the screen's pixels, from the window's _NET_FRAME_EXTENTS if it has them.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t id, xcb_atom_t extents) {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr),
        &std::free);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 || reply->value_len != 4)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]), static_cast<int>(sides[1]),
                    static_cast<int>(sides[3]));
}

// The screen a window is on, or will be on when it opens.
const QScreen* ScreenOf(const QWidget* window) {
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// Qt keeps a screen's corner where the screen's pixels have it and scales a window's place from there,
// rounding: the window's own coordinate (at - corner) * ratio + corner is where the screen shows it.
// A frame's widths are in the screen's pixels. Placed in the window's own pixels, a half of one cut off
// puts the frame 1.5 of the screen's pixels off at twice the pixels; placed in the screen's, it stands as
// near the middle as the places Qt can give the window allow.
class Grid {
public:
    // The work area is the X server's where it has one: Qt 6.11 gives the corner of a work area in the
    // screen's pixels and its size in the window's own (0, 32 and 512x368 at twice the pixels below
    // GNOME's top bar of 32), which would put the window a bar's height low.
    Grid(const QScreen& screen, const XServer* server)
        : corner_(screen.geometry().topLeft()), ratio_(screen.devicePixelRatio()),
          area_(QPointF(screen.availableGeometry().topLeft() - corner_) * ratio_,
                QSizeF(screen.availableGeometry().size()) * ratio_) {
        const std::optional<QRect> area = server ? server->WorkArea() : std::nullopt;
        const QRectF shown =
            area ? QRectF(*area).intersected(QRectF(corner_, QSizeF(screen.geometry().size()) * ratio_))
                 : QRectF();
        if (!shown.isEmpty())
            area_ = shown.translated(-QPointF(corner_));
    }

    // Where a window of `size` (its own pixels) stands with the frame around it in the middle of the
    // work area, in its own pixels.
    QPoint Middle(QSize size, const QMargins& frame) const {
        const QSize pixels = size * ratio_;
        const QPointF corner = area_.center() -
                               QPointF(pixels.width() + frame.left() + frame.right(),
                                       pixels.height() + frame.top() + frame.bottom()) /
                                   2 +
                               QPointF(frame.left(), frame.top());
        return corner_ + QPoint(Nearest(corner.x()), Nearest(corner.y()));
    }

    // How far, in the screen's pixels along the farther axis, the middle of the frame around a window of
    // `size` at `pixel` on the screen stands from the work area's.
    qreal Miss(QPoint pixel, QSize size, const QMargins& frame) const {
        const QPointF off =
            QRectF(QRect(pixel - corner_, size * ratio_).marginsAdded(frame)).center() - area_.center();
        return std::max(qAbs(off.x()), qAbs(off.y()));
    }

    // Where the screen shows a window Qt has at `at`.
    QPoint Pixel(QPoint at) const { return (at - corner_) * ratio_ + corner_; }

private:
    // Of the window's own coordinates from the screen's corner, the one shown nearest `pixel`.
    int Nearest(qreal pixel) const {
        const int below = qFloor(pixel / ratio_);
        const auto miss = [this, pixel](int own) {
            return qAbs(qRound(own * ratio_) - pixel);
        };
        return miss(below + 1) < miss(below) ? below + 1 : below;
    }

    QPoint corner_;
    qreal ratio_;
    QRectF area_; // the work area in the screen's pixels, from its corner
};

// Puts the frame around the window, of the given widths in the screen's pixels, in the middle of the work
// area.
void Centre(QWidget* window, const QMargins& frame, const XServer* server) {
    if (const QScreen* screen = ScreenOf(window))
        window->setGeometry(QRect(Grid(*screen, server).Middle(window->size(), frame), window->size()));
}

// Some window managers (kwin) do not answer the request for the frame, and set the window's frame
// extents only once they manage it, about when it is shown; kwin keeps the window's centre as asked
// (CentreOnMap) where it reads that in time, and a window manager that does neither frames the window off
// the middle. The first frame a window is managed with decides: where the window in it does not stand in
// the middle, the window is placed again, once, unless it has been moved since the window manager framed
// it. Then the watch ends; where no window manager tells, it ends a short while after the window is shown.
// A frame that changes later, under a window manager started afterwards or a decoration switched, leaves
// the window where the user has it.
class FrameWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    FrameWatch(QWidget* window, const XServer& server)
        : QObject(window), window_(window), server_(server), id_(static_cast<xcb_window_t>(window->winId())) {
        setObjectName(QStringLiteral("frameWatch"));
        deadline_.setSingleShot(true);
        deadline_.setInterval(frameWatchLimit);
        connect(&deadline_, &QTimer::timeout, this, &FrameWatch::End);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (ended_ || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & ~0x80) {
        case XCB_MAP_NOTIFY:
            if (reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == id_ &&
                !deadline_.isActive()) {
                deadline_.start();
                NotePlaced();
            }
            break;
        case XCB_CONFIGURE_NOTIFY:
            // The window manager tells the window where it moved its frame (ICCCM 4.1.5).
            if (reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == id_ &&
                deadline_.isActive())
                NotePlaced();
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (change->window == id_ && change->atom == server_.extents &&
                change->state == XCB_PROPERTY_NEW_VALUE)
                // From the event loop, once Qt has handled the event too.
                QMetaObject::invokeMethod(
                    this, [this] { Settle(); }, Qt::QueuedConnection);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void Settle() {
        if (ended_)
            return;
        const std::optional<QMargins> margins = FrameExtents(server_.connection, id_, server_.extents);
        if (!margins)
            return;
        // Read from the X server: Qt learns of the window manager's moves later.
        const std::optional<QPoint> now = Position();
        const QScreen* screen = ScreenOf(window_);
        // Placed again only where the window is known and has not been moved since the window manager
        // placed it (or was never seen framed).
        if (screen && now && (!placed_ || *now == *placed_)) {
            // Within a pixel is left alone, unless the window manager's own rounding did worse than
            // the program can.
            const Grid grid(*screen, &server_);
            const QPoint middle = grid.Middle(window_->size(), *margins);
            const qreal miss = grid.Miss(*now, window_->size(), *margins);
            if (miss > 1 && grid.Miss(grid.Pixel(middle), window_->size(), *margins) < miss)
                window_->setGeometry(QRect(middle, window_->size()));
        }
        End();
    }

    // Where the window manager has put the window, once it shows it in its frame; the user can move it
    // from then on. kwin on Wayland maps the window in a frame of a pixel at the screen's corner and
    // only then gives the frame its place and size: that corner is no place of the user's.
    void NotePlaced() {
        if (!placed_ && Framed())
            placed_ = Position();
    }

    // Whether the frame holding the window, the root's child, is at least as large as the window.
    bool Framed() const {
        xcb_connection_t* const c = server_.connection;
        xcb_window_t top = id_;
        // Window managers nest a window two or three deep; a limit keeps a broken tree from looping.
        for (int depth = 0; depth < 8; ++depth) {
            const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr),
                                                     &std::free);
            if (!tree)
                return false;
            if (tree->parent == server_.root || tree->parent == XCB_WINDOW_NONE)
                break;
            top = tree->parent;
        }
        const xcb_get_geometry_cookie_t own = xcb_get_geometry(c, id_);
        const xcb_get_geometry_cookie_t frame = xcb_get_geometry(c, top);
        const Reply<xcb_get_geometry_reply_t> window(xcb_get_geometry_reply(c, own, nullptr), &std::free);
        const Reply<xcb_get_geometry_reply_t> holder(xcb_get_geometry_reply(c, frame, nullptr), &std::free);
        return window && holder && holder->width >= window->width && holder->height >= window->height;
    }

    // The window's top left corner on the screen, in the screen's pixels.
    std::optional<QPoint> Position() const {
        const Reply<xcb_translate_coordinates_reply_t> reply(
            xcb_translate_coordinates_reply(
                server_.connection, xcb_translate_coordinates(server_.connection, id_, server_.root, 0, 0),
                nullptr),
            &std::free);
        if (!reply)
            return std::nullopt;
        return QPoint(reply->dst_x, reply->dst_y);
    }

    void End() {
        ended_ = true;
        deadline_.stop();
        deleteLater();
    }

    QWidget* window_;
    const XServer& server_;
    xcb_window_t id_;
    std::optional<QPoint> placed_;
    QTimer deadline_;
    bool ended_ = false;
};

// Has the window manager put the centre of the frame where the window's centre is, whatever frame it
// gives the window, in the size hints Qt has written.
void KeepCentre(xcb_connection_t* connection, xcb_window_t id) {
    xcb_size_hints_t hints{};
    if (!xcb_icccm_get_wm_normal_hints_reply(connection, xcb_icccm_get_wm_normal_hints(connection, id),
                                             &hints, nullptr))
        hints = {};
    xcb_icccm_size_hints_set_win_gravity(&hints, XCB_GRAVITY_CENTER);
    xcb_icccm_set_wm_normal_hints(connection, id, &hints);
}

// Where the frame is not known before the window is shown (kwin does not take the question), the window
// manager is told to keep the window's centre as it frames it. Qt writes the hints, with the window's
// corner to stay put, and maps the window in one go as the window is first shown; so the X server takes
// requests from this program only from just before that until the hints say "keep the centre", just after
// it, and the window manager reads them then. Xwayland lets its window manager, the compositor, go on
// through the hold: kwin on Wayland may read Qt's hints first, and the frame watch then places the window
// again.
class CentreOnMap final : public QObject {
public:
    CentreOnMap(QWidget* window, xcb_connection_t* connection)
        : QObject(window), window_(window), connection_(connection) {
        window->installEventFilter(this);
    }

    ~CentreOnMap() override { Release(); }

    CentreOnMap(const CentreOnMap&) = delete;
    CentreOnMap& operator=(const CentreOnMap&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_)
            return false;
        // Show comes before Qt maps the window, ShowToParent after.
        if (event->type() == QEvent::Show && !held_) {
            // The grab holds every other client, the window manager too, until the hints say "keep the
            // centre": Qt writes its hints and maps the window in one go, and a window manager that read
            // them in between would frame the window by its corner. While it holds, anything of this
            // process that reaches the X server over another connection waits for it: libdbus starting a
            // session bus (dbus-launch) for Qt's accessibility bridge would, and Qt starts that bridge at
            // the first window it shows, so it is started here, before the grab.
            QAccessible::isActive();
            xcb_grab_server(connection_);
            held_ = true;
            // Should the show end otherwise, the hold still ends as the event loop turns.
            QMetaObject::invokeMethod(
                this, [this] { Release(); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::ShowToParent && held_) {
            KeepCentre(connection_, static_cast<xcb_window_t>(window_->winId()));
            Release();
            window_->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    void Release() {
        if (!std::exchange(held_, false))
            return;
        xcb_ungrab_server(connection_);
        xcb_flush(connection_);
    }

    QWidget* window_;
    xcb_connection_t* connection_;
    bool held_ = false;
};

// Asks the window manager for the frame it will give windows of one kind, with a window of that kind
// that is never shown, and keeps the answer. The question goes out before any window of the kind is
// built, and the answer is taken from the event loop: nothing waits for it. openbox, icewm, mutter,
// metacity and xfwm4 answer it; kwin does not offer it.
class FrameQuestion final : public QObject, public QAbstractNativeEventFilter {
public:
    FrameQuestion(Qt::WindowFlags flags, const XServer& server)
        : QObject(QCoreApplication::instance()), flags_(flags), server_(server) {
        setObjectName(QStringLiteral("frameQuestion"));
        deadline_.setSingleShot(true);
        deadline_.setInterval(frameAnswerLimit);
        connect(&deadline_, &QTimer::timeout, this, &FrameQuestion::Finish);
    }

    ~FrameQuestion() override {
        if (auto* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    FrameQuestion(const FrameQuestion&) = delete;
    FrameQuestion& operator=(const FrameQuestion&) = delete;

    // Sends the question about `probe`, which goes once the answer is in or the limit has passed; then
    // `then` runs.
    void Ask(std::unique_ptr<QWindow> probe, std::function<void()> then) {
        probe_ = std::move(probe);
        then_ = std::move(then);
        QCoreApplication::instance()->installNativeEventFilter(this);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(probe_->winId());
        message.type = server_.request;
        xcb_send_event(server_.connection, 0, server_.root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(server_.connection);
        deadline_.start();
    }

    // The frame of a window with these flags, once the window manager has told it.
    std::optional<QMargins> Frame(Qt::WindowFlags flags) const {
        return flags == flags_ ? frame_ : std::nullopt;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!probe_ || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->window == static_cast<xcb_window_t>(probe_->winId()) && change->atom == server_.extents &&
            change->state == XCB_PROPERTY_NEW_VALUE)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!probe_)
                        return;
                    frame_ = FrameExtents(server_.connection, static_cast<xcb_window_t>(probe_->winId()),
                                          server_.extents);
                    if (frame_)
                        Finish();
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    void Finish() {
        if (!probe_)
            return;
        deadline_.stop();
        QCoreApplication::instance()->removeNativeEventFilter(this);
        probe_.reset();
        if (auto then = std::exchange(then_, nullptr))
            then();
    }

    Qt::WindowFlags flags_;
    const XServer& server_;
    std::unique_ptr<QWindow> probe_;
    std::function<void()> then_;
    std::optional<QMargins> frame_;
    QTimer deadline_;
};

// The one frame question of the process: AskFrame sets it, CentreOnScreen reads its answer for every
// window of its kind, so that the windows built after it need not be handed it.
QPointer<FrameQuestion>& Question() {
    static QPointer<FrameQuestion> question;
    return question;
}

} // namespace

void AskFrame(Qt::WindowFlags flags, std::function<void()> then) {
    // A new question replaces the last, and its answer.
    delete Question();
    if (!X11Connection() || (flags & Qt::FramelessWindowHint)) {
        then();
        return;
    }
    // Qt tells the window manager the window's kind (its title bar, its buttons, that it cannot be resized)
    // as it creates the X window.
    auto probe = std::make_unique<QWindow>();
    probe->setFlags(flags);
    probe->setMinimumSize(QSize(100, 100));
    probe->setMaximumSize(QSize(100, 100));
    probe->resize(100, 100);
    probe->create();
    const XServer* server = XServer::Of(static_cast<xcb_window_t>(probe->winId()));
    if (!server || !server->Supports(server->request)) {
        probe.reset();
        then();
        return;
    }
    Question() = new FrameQuestion(flags, *server);
    Question()->Ask(std::move(probe), std::move(then));
}

void CentreOnScreen(QWidget* window) {
    // The frame as the user sees it, title bar included, stands in the middle.
    const QMargins margins = Question() && !(window->windowFlags() & Qt::FramelessWindowHint)
                                 ? Question()->Frame(window->windowFlags()).value_or(QMargins())
                                 : QMargins();
    const XServer* server = (window->windowFlags() & Qt::FramelessWindowHint) || !X11Connection()
                                ? nullptr
                                : XServer::Of(static_cast<xcb_window_t>(window->winId()));
    Centre(window, margins, server);
    if (server) {
        if (margins.isNull())
            new CentreOnMap(window, server->connection);
        new FrameWatch(window, *server);
    }
}

} // namespace desktop
