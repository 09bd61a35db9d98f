// Why Qt could not open a display, read from what Qt 6.4 and its libraries say on Debian 12 while they
// try; and the command line Qt gets. The real program meets these cases in tests/cli/program_test.py.

#include "desktop/opening.h"

#include <gtest/gtest.h>

namespace {

// Logging category under which Qt gives its own verdict on a platform. Loaded and Missing both use
// it, while the reasons for a failure come under other categories.
const QString plugin = QStringLiteral("qt.qpa.plugin");
// The platform names stand here out of order and the last one ends in a period and a newline. The
// unknown-platform case expects them sorted and without that period, so copying the list as it
// stands would fail.
const QString fatal = QStringLiteral(
    "This application failed to start because no Qt platform plugin could be initialized. Reinstalling the "
    "application may fix this problem.\n\nAvailable platform plugins are: wayland-egl, minimal, xcb, "
    "offscreen, wayland.\n");

// The verdict on a platform that was found but did not start. It follows that platform's own
// complaints, so in a list of messages it closes them and gives the name put before the reason.
desktop::Said Loaded(const char* name) {
    return {plugin,
            QStringLiteral("Could not load the Qt platform plugin \"%1\" in \"\" even though it was found.")
                .arg(QLatin1String(name))};
}

// The verdict on a platform that is not installed. It gives way to a later platform that was
// tried, and becomes the reason itself when it is the only verdict.
desktop::Said Missing(const char* name) {
    return {plugin,
            QStringLiteral("Could not find the Qt platform plugin \"%1\" in \"\"").arg(QLatin1String(name))};
}

} // namespace

// The first platform that was found and failed supplies the reason, in the first relevant words
// said before its verdict. With wlDisplay, Loaded("wayland"), noX, Loaded("xcb") the answer is
// Wayland's, though X11 failed too.
TEST(OpeningTest, TellsWhyThePlatformQtMeantCouldNotStart) {
    const desktop::Said wlDisplay{QStringLiteral("default"),
                                  QStringLiteral("Failed to create wl_display (No such file or directory)")};
    // Ends in a space, where a display's name would follow; the expected reasons have it trimmed.
    const desktop::Said noX{QStringLiteral("qt.qpa.xcb"), QStringLiteral("could not connect to display ")};
    const struct {
        const char* what;
        // In the order spoken, which decides whose words they are. The XDG_RUNTIME_DIR line and
        // fontconfig's lines carry the same category, so only their wording can tell them apart.
        QList<desktop::Said> said;
        // Used for the list of platforms and, when nothing was said, for its first sentence.
        QString fatal;
        // The name before the colon comes from a Loaded verdict: noX alone gives the bare words,
        // without "xcb: ".
        QString reason;
    } cases[] = {
        {"a stale Wayland socket: Wayland was Qt's first choice, X11 its second",
         {wlDisplay, Loaded("wayland"), noX, Loaded("xcb")},
         fatal,
         "wayland: Failed to create wl_display (No such file or directory)"},
        {"Wayland's own library explains before Qt does, in its own words",
         {{QString(), QStringLiteral("error: XDG_RUNTIME_DIR is invalid or not set in the environment.")},
          wlDisplay,
          Loaded("wayland"),
          noX,
          Loaded("xcb")},
         fatal,
         "wayland: XDG_RUNTIME_DIR is invalid or not set in the environment"},
        {"an X screen that does not exist",
         {{QStringLiteral("qt.qpa.xcb"), QStringLiteral("could not connect to display :7.5")}, Loaded("xcb")},
         fatal,
         "xcb: could not connect to display :7.5"},
        {"a platform not installed is passed over for the next one",
         {Missing("wayland"), noX, Loaded("xcb")},
         fatal,
         "xcb: could not connect to display"},
        {"a platform that says nothing", {Loaded("vnc")}, fatal, "the platform vnc did not start"},
        {"fontconfig's complaints, which it may make meanwhile, are about fonts, not the display",
         {{QString(),
           QStringLiteral("Fontconfig error: Cannot load default config file: No such file: (null)")},
          noX,
          {QString(), QStringLiteral("Fontconfig warning: ignoring C.UTF-8: not a valid language tag")},
          Loaded("xcb")},
         fatal,
         "xcb: could not connect to display"},
        {"fontconfig's complaint alone: the platform said nothing",
         {{QString(), QStringLiteral("Fontconfig error: Cannot load default config file")}, Loaded("vnc")},
         fatal,
         "the platform vnc did not start"},
        {"an unknown platform: named, beside those there are, in order",
         {Missing("nonsense")},
         fatal,
         "there is no platform \"nonsense\" (the platforms are minimal offscreen wayland wayland-egl xcb)"},
        {"no platform at all",
         {Missing("xcb")},
         QStringLiteral("Reinstalling may help.\n"),
         "there is no platform \"xcb\", and no other is installed"},
        {"Qt's own verdicts switched off by logging rules: the first words said",
         {noX},
         fatal,
         "could not connect to display"},
        {"nothing said at all: the first sentence of the fatal message",
         {},
         fatal,
         "This application failed to start because no Qt platform plugin could be initialized"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktop::OpeningProblem(c.said, c.fatal), c.reason) << c.what;
}

TEST(OpeningTest, ChoosesX11WhereItAnswersAndProbesAtMostOnce) {
    // The one display the probe below turns down; :1 answers.
    const QString refuses = QStringLiteral(":9");
    const QString notSet = QStringLiteral("DISPLAY is not set (start ostrel from a desktop session)");
    const QString checkDisplay = QStringLiteral(
        "the X display :9 refuses the connection (check DISPLAY, or start ostrel from a desktop session)");
    // Differs from checkDisplay only in naming the option, since the advice must point to the
    // setting the refused display came from.
    const QString checkOption = QStringLiteral(
        "the X display :9 refuses the connection (check -display, or start ostrel from a desktop session)");
    const struct {
        const char* what;
        // In order: -platform, -display, QT_QPA_PLATFORM, DISPLAY, the Wayland display. With {{},
        // ":9", {}, ":1", {}} the option wins and its refusal is reported, without falling back to
        // :1, which would answer.
        desktop::Surroundings around;
        QString probed; // the display asked, empty: none
        // Empty leaves the platform as the user or Qt has it. For xcb:nomitshm the display is
        // still probed, but answering "xcb" would lose the user's options.
        QString platform;
        // Empty when the program may go on. A refusal by X is no problem beside a Wayland display,
        // unless the user asked for xcb.
        QString problem;
    } cases[] = {
        {"an X display that answers", {{}, {}, {}, ":1", {}}, ":1", "xcb", {}},
        {"beside a Wayland display, X11 where it answers", {{}, {}, {}, ":1", "wayland-0"}, ":1", "xcb", {}},
        {"beside a Wayland display, Qt's choice where X refuses",
         {{}, {}, {}, ":9", "wayland-0"},
         ":9",
         {},
         {}},
        {"a Wayland display alone is Qt's to try", {{}, {}, {}, {}, "wayland-0"}, {}, {}, {}},
        {"-display before DISPLAY", {{}, ":1", {}, ":9", {}}, ":1", "xcb", {}},
        {"-display beside a Wayland display", {{}, ":1", {}, {}, "wayland-0"}, ":1", "xcb", {}},
        {"no display at all", {}, {}, {}, notSet},
        {"DISPLAY refuses", {{}, {}, {}, ":9", {}}, ":9", {}, checkDisplay},
        {"-display refuses", {{}, ":9", {}, ":1", {}}, ":9", {}, checkOption},
        // The user's choice stands, and only X11 is checked.
        {"QT_QPA_PLATFORM=xcb without a display", {{}, {}, "xcb", {}, "wayland-0"}, {}, {}, notSet},
        {"QT_QPA_PLATFORM=xcb with its own options", {{}, {}, "xcb:nomitshm", ":1", {}}, ":1", {}, {}},
        {"-platform xcb, DISPLAY refusing", {"xcb", {}, "offscreen", ":9", {}}, ":9", {}, checkDisplay},
        {"-platform offscreen", {"offscreen", {}, "xcb", {}, {}}, {}, {}, {}},
        {"QT_QPA_PLATFORM=wayland beside X", {{}, {}, "wayland", ":1", "wayland-0"}, {}, {}, {}},
        {"a list of platforms is the user's", {{}, {}, "wayland;xcb", {}, {}}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so that it holds the probes of one choice alone.
        QStringList asked;
        const desktop::PlatformChoice choice = desktop::ChoosePlatform(c.around, [&](const QString& display) {
            asked.append(display);
            return display != refuses;
        });
        EXPECT_EQ(choice.platform, c.platform) << c.what;
        EXPECT_EQ(choice.problem, c.problem) << c.what;
        // Comparing the whole list catches a second probe as well as a wrong display, and a probe
        // where none is due.
        EXPECT_EQ(asked, c.probed.isEmpty() ? QStringList() : QStringList{c.probed}) << c.what;
    }
}
