// Where windows open: the frame the window manager is asked for before a window of its kind is built, and
// the second placing of a window, once a window manager tells the frame it gave it after the window was
// shown. On a real X server the test plays that window manager: it takes the question on a connection of
// its own, as a window manager does, sets _NET_FRAME_EXTENTS, and moves the window as a user would,
// through the X server. Under real window managers (openbox, kwin) the real program is placed in
// tests/ui/desktop_test.py.

#include "desktop/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstdlib>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>
#include <xcb/xcb.h>

namespace {

// A window with a frame the user cannot resize, as the calculator is: title, system menu, minimise and
// close buttons.
constexpr Qt::WindowFlags calculatorKind = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                           Qt::WindowCloseButtonHint;

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && QGuiApplication::platformName() == QLatin1String("xcb") ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_window_t Root(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Lists `feature` as what the window manager supports (_NET_SUPPORTED), or nothing where it is none.
void Support(xcb_connection_t* connection, xcb_atom_t supported, xcb_atom_t feature) {
    if (feature != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, Root(connection), supported, XCB_ATOM_ATOM, 32,
                            1, &feature);
    else
        xcb_delete_property(connection, Root(connection), supported);
    xcb_flush(connection);
}

using Manager = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// A window manager's own connection, which takes what is sent to the root window; none where another
// window manager already has it.
Manager TakeRoot(xcb_connection_t* connection) {
    Manager manager(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_generic_error_t* error = nullptr;
    if (xcb_connection_has_error(manager.get()) == 0)
        error = xcb_request_check(manager.get(),
                                  xcb_change_window_attributes_checked(manager.get(), Root(connection),
                                                                       XCB_CW_EVENT_MASK, &redirect));
    if (xcb_connection_has_error(manager.get()) != 0 || error) {
        std::free(error);
        manager.reset();
    }
    return manager;
}

// The test plays the window manager of the X server the program is on, on a connection of its own.
class PlayedWindowManager : public testing::Test {
protected:
    void SetUp() override {
        connection = Connection();
        if (!connection)
            GTEST_SKIP() << "needs an X server";
        ASSERT_EQ(QRect(0, 0, 1024, 768), QGuiApplication::primaryScreen()->availableGeometry());
        manager = TakeRoot(connection);
        ASSERT_TRUE(manager) << "another window manager runs on this display";
    }

    xcb_connection_t* connection = nullptr;
    Manager manager{nullptr, &xcb_disconnect};
};

class FrameQuestionTest : public PlayedWindowManager {};
class CentreOnMapTest : public PlayedWindowManager {};
class FramedLaterTest : public PlayedWindowManager {};

QObject* Watch(QWidget* window) {
    return window->findChild<QObject*>(QStringLiteral("frameWatch"), Qt::FindDirectChildrenOnly);
}

// Runs the event loop until `done` holds; the frame watch itself gives up two seconds after the map.
bool WaitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 10000);
}

} // namespace

TEST_F(FrameQuestionTest, TheWindowManagerAnswersInTheEventLoopAndWindowsOfTheKindOpenWithTheFrame) {
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");

    // A 200x100 window is put at (412, 334) without a frame; with one of 5 left, 7 right, 30 top and 4
    // bottom, at (411, 347) (worked out in FrameWatchTest below).
    const struct {
        const char* what;
        bool offered; // _NET_REQUEST_FRAME_EXTENTS is listed as supported
        bool answers;
        Qt::WindowFlags kind; // of the window placed afterwards
        QPoint where;
    } cases[] = {
        {"answered: the calculator's kind opens with the frame", true, true, calculatorKind, {411, 347}},
        {"not offered, after an answer: nothing asked, no frame", false, false, calculatorKind, {412, 334}},
        {"answered: another kind opens without it", true, true, Qt::Window, {412, 334}},
        {"no answer: the limit passes, no frame", true, false, calculatorKind, {412, 334}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Support(connection, supported, c.offered ? request : xcb_atom_t{XCB_ATOM_NONE});

        bool ran = false;
        desktop::AskFrame(calculatorKind, [&ran] { ran = true; });
        EXPECT_EQ(!c.offered, ran) << "only a question that is not sent is settled at once";
        xcb_window_t asked = XCB_WINDOW_NONE;
        // The event loop turns while the question is out; the answer, if any, comes from it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(manager.get())) {
                    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE && message->type == request)
                        asked = message->window;
                    std::free(event);
                }
                if (asked != XCB_WINDOW_NONE && c.answers && !ran) {
                    const std::array<uint32_t, 4> sides{5, 7, 30, 4}; // left, right, top, bottom
                    xcb_change_property(manager.get(), XCB_PROP_MODE_REPLACE, asked, extents,
                                        XCB_ATOM_CARDINAL, 32, 4, sides.data());
                    xcb_flush(manager.get());
                }
                return ran;
            },
            10000));
        EXPECT_EQ(c.offered, asked != XCB_WINDOW_NONE) << "asked only where offered";

        QWidget window(nullptr, c.kind);
        window.resize(200, 100);
        desktop::CentreOnScreen(&window);
        EXPECT_EQ(c.where, window.geometry().topLeft());
    }
    xcb_delete_property(connection, Root(connection), supported);
    xcb_flush(connection);
}

TEST_F(CentreOnMapTest, AWindowOfUnknownFrameHasTheWindowManagerKeepItsCentre) {
    // Nothing is asked: no window manager offers the question here.
    xcb_delete_property(connection, Root(connection), Atom(connection, "_NET_SUPPORTED"));
    xcb_flush(connection);
    desktop::AskFrame(calculatorKind, [] {});

    // The window manager, on a thread of its own as it runs beside the program: it reads the hints as soon
    // as the window asks to be mapped, while the program is still in the middle of showing it.
    auto hints = std::async(std::launch::async, [manager = manager.get()] {
        std::array<uint32_t, 18> words{};
        while (xcb_generic_event_t* event = xcb_wait_for_event(manager)) {
            const bool map = (event->response_type & ~0x80) == XCB_MAP_REQUEST;
            const xcb_window_t window = reinterpret_cast<xcb_map_request_event_t*>(event)->window;
            std::free(event);
            if (!map)
                continue;
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                manager,
                xcb_get_property(manager, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
                nullptr);
            if (reply && xcb_get_property_value_length(reply) == 18 * 4)
                std::memcpy(words.data(), xcb_get_property_value(reply), sizeof words);
            std::free(reply);
            break;
        }
        return words;
    });

    QWidget window(nullptr, calculatorKind);
    window.setFixedSize(200, 100);
    desktop::CentreOnScreen(&window);
    window.show();
    ASSERT_EQ(std::future_status::ready, hints.wait_for(std::chrono::seconds(10)));
    const std::array<uint32_t, 18> words = hints.get();
    constexpr uint32_t position = 1U << 0, minimum = 1U << 4, maximum = 1U << 5, gravity = 1U << 9;
    EXPECT_EQ(position | minimum | maximum | gravity, words[0] & (position | minimum | maximum | gravity));
    EXPECT_EQ(uint32_t{XCB_GRAVITY_CENTER}, words[17]);
    // The window's own place, centred without a frame, and the size Qt gave the window manager.
    EXPECT_EQ(412U, words[1]);
    EXPECT_EQ(334U, words[2]);
    EXPECT_EQ(200U, words[5]);
    EXPECT_EQ(100U, words[6]);
    EXPECT_EQ(200U, words[7]);
    EXPECT_EQ(100U, words[8]);
}

// Plays a window manager that frames a window as kwin does on Wayland: the window goes into a frame of a
// pixel at the screen's corner and is mapped there; only later does the frame get the window's size and
// a place, and later still the window its frame extents. A move the program asks for afterwards moves the
// frame, keeping the window's corner where the program asks (whatever gravity it asked for).
class LateFramer {
public:
    LateFramer(xcb_connection_t* manager, xcb_window_t root) : manager_(manager), root_(root) {}

    // Frames the window in its pixel once it asks to be mapped; true once it has.
    bool MapInCorner() {
        for (xcb_generic_event_t* event = nullptr; (event = xcb_poll_for_event(manager_)) != nullptr;
             std::free(event)) {
            if ((event->response_type & ~0x80) != XCB_MAP_REQUEST)
                continue;
            window_ = reinterpret_cast<xcb_map_request_event_t*>(event)->window;
            xcb_get_geometry_reply_t* asked =
                xcb_get_geometry_reply(manager_, xcb_get_geometry(manager_, window_), nullptr);
            if (asked)
                asked_ = QRect(asked->x, asked->y, asked->width, asked->height);
            std::free(asked);
            frame_ = xcb_generate_id(manager_);
            const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
            xcb_create_window(manager_, XCB_COPY_FROM_PARENT, frame_, root_, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                              &redirect);
            xcb_reparent_window(manager_, window_, frame_, 0, 0);
            xcb_map_window(manager_, window_);
            xcb_map_window(manager_, frame_);
            xcb_flush(manager_);
        }
        return frame_ != XCB_WINDOW_NONE;
    }

    // The place the window asked for: its own corner.
    QPoint Asked() const { return asked_.topLeft(); }

    // Tells the window its extents.
    void Tell(xcb_atom_t extents) {
        const std::array<uint32_t, 4> sides{5, 7, 30, 4}; // left, right, top, bottom
        xcb_change_property(manager_, XCB_PROP_MODE_REPLACE, window_, extents, XCB_ATOM_CARDINAL, 32, 4,
                            sides.data());
        xcb_flush(manager_);
    }

    // Takes the program's requests to move its window, keeping the window's corner where it asks.
    void Follow() {
        for (xcb_generic_event_t* event = nullptr; (event = xcb_poll_for_event(manager_)) != nullptr;
             std::free(event)) {
            const auto* request = reinterpret_cast<const xcb_configure_request_event_t*>(event);
            if ((event->response_type & ~0x80) == XCB_CONFIGURE_REQUEST && request->window == window_ &&
                (request->value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y)))
                Move(QPoint(request->x, request->y));
        }
        // The moves are done before anything is read on another connection.
        std::free(xcb_get_input_focus_reply(manager_, xcb_get_input_focus(manager_), nullptr));
    }

    ~LateFramer() {
        if (frame_ != XCB_WINDOW_NONE) {
            xcb_destroy_window(manager_, frame_);
            xcb_flush(manager_);
        }
    }

    LateFramer(const LateFramer&) = delete;
    LateFramer& operator=(const LateFramer&) = delete;

    // Gives the frame the window's size at `to`, where the window's corner then is: as the window manager
    // places it, or as the user drags it.
    void Move(QPoint to) {
        const std::array<uint32_t, 4> frame{static_cast<uint32_t>(to.x()), static_cast<uint32_t>(to.y()),
                                            static_cast<uint32_t>(asked_.width()),
                                            static_cast<uint32_t>(asked_.height())};
        xcb_configure_window(manager_, frame_,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             frame.data());
        // Where the window now is on the screen, as the window manager tells it (ICCCM 4.1.5).
        xcb_configure_notify_event_t told{};
        told.response_type = XCB_CONFIGURE_NOTIFY;
        told.event = window_;
        told.window = window_;
        told.x = static_cast<int16_t>(to.x());
        told.y = static_cast<int16_t>(to.y());
        told.width = static_cast<uint16_t>(asked_.width());
        told.height = static_cast<uint16_t>(asked_.height());
        xcb_send_event(manager_, 0, window_, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&told));
        xcb_flush(manager_);
    }

    xcb_connection_t* manager_;
    xcb_window_t root_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_window_t frame_ = XCB_WINDOW_NONE;
    QRect asked_;
};

// The window on the screen, as the X server has it.
std::optional<QPoint> OnScreen(xcb_connection_t* connection, xcb_window_t window) {
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, Root(connection), 0, 0), nullptr);
    std::optional<QPoint> at;
    if (reply)
        at = QPoint(reply->dst_x, reply->dst_y);
    std::free(reply);
    return at;
}

TEST_F(FramedLaterTest, AWindowMappedInACornerPixelIsPlacedAgainUnlessMovedSinceItWasFramed) {
    // Nothing is asked, so the window opens centred without a frame, at (412, 334), and the frame of 5,
    // 7, 30 and 4 then puts it at (411, 347), as in FrameWatchTest.
    xcb_delete_property(connection, Root(connection), Atom(connection, "_NET_SUPPORTED"));
    xcb_flush(connection);
    desktop::AskFrame(calculatorKind, [] {});

    const struct {
        const char* what;
        std::optional<QPoint> framed; // where the window manager puts the frame; none: where the window asked
        std::optional<QPoint> dragged; // where the user then drags it, before the extents are told
        QPoint where;
    } cases[] = {
        {"framed where it asked, then told: placed again", std::nullopt, std::nullopt, {411, 347}},
        {"framed at a place of the window manager's, then told: placed again",
         QPoint(300, 200),
         std::nullopt,
         {411, 347}},
        {"framed, then dragged before the frame is told: left where the user has it",
         QPoint(300, 200),
         QPoint(40, 50),
         {40, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LateFramer framer(manager.get(), Root(connection));
        QWidget window(nullptr, calculatorKind);
        window.setFixedSize(200, 100);
        desktop::CentreOnScreen(&window);
        window.show();
        const auto id = static_cast<xcb_window_t>(window.winId());
        ASSERT_TRUE(WaitFor([&] { return framer.MapInCorner(); }));
        // Shown in its pixel: the program has had the map, and the window stands at the corner.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(QPoint(0, 0), OnScreen(connection, id));

        const QPoint framed = c.framed.value_or(framer.Asked());
        framer.Move(framed);
        if (c.dragged) {
            // Qt has read where the window manager put it before the user drags it on.
            ASSERT_TRUE(WaitFor([&] { return window.geometry().topLeft() == framed; }));
            framer.Move(*c.dragged);
            ASSERT_TRUE(WaitFor([&] { return window.geometry().topLeft() == *c.dragged; }));
        }
        framer.Tell(Atom(connection, "_NET_FRAME_EXTENTS"));
        EXPECT_TRUE(WaitFor([&] {
            framer.Follow();
            return Watch(&window) == nullptr;
        })) << "the watch ends";
        // What the program asked for by then has reached the window manager, after a round trip of its own.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        framer.Follow();
        const QPoint at = OnScreen(connection, id).value_or(QPoint(-1, -1));
        EXPECT_EQ(std::make_pair(c.where.x(), c.where.y()), std::make_pair(at.x(), at.y()));
    }
}

TEST(FrameWatchTest, PlacesAgainOnlyAWindowStillWhereItWasPutThenEnds) {
    xcb_connection_t* connection = Connection();
    if (!connection)
        GTEST_SKIP() << "needs an X server";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QRect(0, 0, 1024, 768), screen) << "the expected places below are worked out for this screen";
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");

    // A 200x100 window without a frame is put at (412, 334): (1023 - 199) / 2 and (767 - 99) / 2. With a
    // frame of 5 left, 7 right, 30 top and 4 bottom, the 212x134 frame goes to (406, 317) and the window
    // inside it to (411, 347).
    const struct {
        const char* what;
        bool announced; // the window manager lists _NET_FRAME_EXTENTS as supported: Qt reads them itself
        bool told;      // the window manager sets the extents after the window is shown
        bool moved;     // the window is moved through the X server before that
        QPoint where;
    } cases[] = {
        {"no window manager tells: left where it was put", false, false, false, {412, 334}},
        {"the frame told after the window shows: placed again", false, true, false, {411, 347}},
        {"the frame told, read by Qt's own window: placed again", true, true, false, {411, 347}},
        {"moved before the frame is told: left where it is now", false, true, true, {40, 50}},
        {"moved, then told through Qt's own window: left where it is now", true, true, true, {40, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Support(connection, supported, c.announced ? extents : xcb_atom_t{XCB_ATOM_NONE});

        QWidget window;
        window.resize(200, 100);
        desktop::CentreOnScreen(&window);
        ASSERT_NE(nullptr, Watch(&window));
        EXPECT_EQ(QPoint(412, 334), window.geometry().topLeft());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const auto id = static_cast<xcb_window_t>(window.winId());
        if (c.moved) {
            const std::array<uint32_t, 2> to{40, 50};
            xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, to.data());
            xcb_flush(connection);
            ASSERT_TRUE(WaitFor([&] { return window.geometry().topLeft() == QPoint(40, 50); }));
        }
        if (c.told) {
            const std::array<uint32_t, 4> sides{5, 7, 30, 4}; // left, right, top, bottom
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, extents, XCB_ATOM_CARDINAL, 32, 4,
                                sides.data());
            xcb_flush(connection);
        }
        EXPECT_TRUE(WaitFor([&] { return Watch(&window) == nullptr; })) << "the watch ends";
        // Whatever moved the window has been handled by the time its watch is gone.
        EXPECT_TRUE(WaitFor([&] { return window.geometry().topLeft() == c.where; }))
            << "at (" << window.geometry().x() << ", " << window.geometry().y() << ")";
        EXPECT_EQ(QSize(200, 100), window.size());
    }
    xcb_delete_property(connection, Root(connection), supported);
    xcb_flush(connection);
}

TEST(FrameWatchTest, FramelessWindowsAndOtherPlatformsHaveNone) {
    QWidget frameless(nullptr, Qt::FramelessWindowHint);
    frameless.resize(200, 100);
    desktop::CentreOnScreen(&frameless);
    EXPECT_EQ(nullptr, Watch(&frameless));
    if (Connection())
        return;
    QWidget window;
    window.resize(200, 100);
    desktop::CentreOnScreen(&window);
    EXPECT_EQ(nullptr, Watch(&window)) << "off X11 there is no frame to watch for";
}

// The frame's widths are the screen's pixels, and at two or three times the pixels a window can stand
// only at every second or third of them: the frame goes to the nearest place to the middle, found here by
// hand on the 1024x768 screen the test's X server has. Run once for each pixel ratio.
TEST(ScaledPlacementTest, TheFrameGoesToThePlaceNearestTheMiddleTheWindowCanTake) {
    xcb_connection_t* connection = Connection();
    if (!connection)
        GTEST_SKIP() << "needs an X server";
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen->devicePixelRatio();
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const xcb_atom_t workarea = Atom(connection, "_NET_WORKAREA");
    // openbox's frame, and kwin's with Breeze, which kwin tells only once the window is shown.
    const std::array<uint32_t, 4> openbox{1, 1, 20, 1}, breeze{1, 1, 36, 1}; // left, right, top, bottom

    const struct {
        const char* what;
        qreal ratio;
        QSize size; // the window's own
        bool asked; // the frame answered before the window is built, or told after it shows
        std::array<uint32_t, 4> sides;
        QPoint pixel;    // where the window's corner stands on the screen
        QRect area = {}; // the work area the window manager sets, if any
    } cases[] = {
        // 202x122: (1024 - 202) / 2 + 1, (768 - 122) / 2 + 20.
        {"1x, asked", 1, {200, 101}, true, openbox, {412, 343}},
        // 202x138: (1024 - 202) / 2 + 1, (768 - 138) / 2 + 36.
        {"1x, told", 1, {200, 101}, false, breeze, {412, 351}},
        // 646x521 with the window at 644x500: its ideal top 123.5 + 20 = 143.5; of the even rows 144 puts
        // the frame 0.5 low, 142 (a half of the window's own pixel cut off) 1.5 high.
        {"2x, asked, the frame an odd height", 2, {322, 250}, true, openbox, {190, 144}},
        // 646x537: 115.5 + 36 = 151.5; 152 rather than 150.
        {"2x, told, the frame an odd height", 2, {322, 250}, false, breeze, {190, 152}},
        // Below a top bar of 32: 400 - 260.5 + 20 = 159.5, and 160 of 158 and 160.
        {"2x, asked, below a top bar", 2, {322, 250}, true, openbox, {190, 160}, {0, 32, 1024, 736}},
        // Qt has the screen 341 of its own pixels wide, 1023 of the screen's. 605x324 with the window at
        // 603x303: 511.5 - 302.5 + 1 = 210 across; 384 - 162 + 20 = 242 down, of 240 and 243 the nearer.
        {"3x, asked", 3, {201, 101}, true, openbox, {210, 243}},
        // 605x340: 210 across; 384 - 170 + 36 = 250 down, of 249 and 252.
        {"3x, told", 3, {201, 101}, false, breeze, {210, 249}},
        // 400 - 162 + 20 = 258 down, a row of the window's own.
        {"3x, asked, below a top bar", 3, {201, 101}, true, openbox, {210, 258}, {0, 32, 1024, 736}},
    };
    int run = 0;
    for (const auto& c : cases) {
        if (c.ratio != ratio)
            continue;
        ++run;
        SCOPED_TRACE(c.what);
        Manager manager = TakeRoot(connection);
        ASSERT_TRUE(manager) << "another window manager runs on this display";
        Support(connection, supported, c.asked ? request : xcb_atom_t{XCB_ATOM_NONE});
        if (!c.area.isEmpty()) {
            const std::array<uint32_t, 4> area{
                static_cast<uint32_t>(c.area.x()), static_cast<uint32_t>(c.area.y()),
                static_cast<uint32_t>(c.area.width()), static_cast<uint32_t>(c.area.height())};
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, Root(connection), workarea,
                                XCB_ATOM_CARDINAL, 32, 4, area.data());
            xcb_flush(connection);
            // Qt has read it too, as a program that took the toolkit's work area would.
            ASSERT_TRUE(WaitFor([&] { return screen->availableGeometry() != screen->geometry(); }));
        }
        bool answered = false;
        desktop::AskFrame(calculatorKind, [&answered] { answered = true; });
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(manager.get())) {
                    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE && message->type == request)
                        xcb_change_property(manager.get(), XCB_PROP_MODE_REPLACE, message->window, extents,
                                            XCB_ATOM_CARDINAL, 32, 4, c.sides.data());
                    std::free(event);
                }
                xcb_flush(manager.get());
                return answered;
            },
            10000));
        // No window manager frames the window: it stands where the program put it.
        manager.reset();

        QWidget window(nullptr, calculatorKind);
        window.setFixedSize(c.size);
        desktop::CentreOnScreen(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const auto id = static_cast<xcb_window_t>(window.winId());
        if (!c.asked) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, extents, XCB_ATOM_CARDINAL, 32, 4,
                                c.sides.data());
            xcb_flush(connection);
            EXPECT_TRUE(WaitFor([&] { return Watch(&window) == nullptr; })) << "the watch ends";
        }
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        const QPoint at = OnScreen(connection, id).value_or(QPoint(-1, -1));
        EXPECT_EQ(std::make_pair(c.pixel.x(), c.pixel.y()), std::make_pair(at.x(), at.y()));
        xcb_delete_property(connection, Root(connection), workarea);
        xcb_flush(connection);
        ASSERT_TRUE(WaitFor([&] { return screen->availableGeometry() == screen->geometry(); }));
    }
    xcb_delete_property(connection, Root(connection), supported);
    xcb_flush(connection);
    EXPECT_NE(0, run) << "no case for a pixel ratio of " << ratio;
}
