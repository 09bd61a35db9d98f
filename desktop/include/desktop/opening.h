#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;

// Why the display is probed before Qt opens it, and what that costs: docs/design.md.

namespace desktop {

// The one way the program's windows come up: the arguments Qt reads, the platform chosen, the display
// probed once before Qt tries it, and one line for the user, "ostrel: cannot open a display: REASON",
// whatever keeps Qt from opening one.
class Opening {
public:
    Opening(int argc, char** argv);

    // Chooses the platform and creates the application object. Gives nothing when no display can be
    // opened, after saying why on standard error; the program then ends with status 1. When Qt itself
    // cannot open the platform it chose, the process ends here with status 1, after the same one line.
    // While Qt starts, standard error goes into a capture, Qt's messages with what its libraries write,
    // in the order said; once it has started, or as soon as Qt is about to end the process for something
    // it says, the capture goes on to standard error.
    std::unique_ptr<QApplication> Open();

    // Once Open() has created the application object: the words Qt did not take from the command line,
    // without the program's name and without the platform options the program reads itself, which Qt
    // leaves where its platform has no use for them (-display off X11).
    QStringList LeftByQt() const;

private:
    std::vector<std::string> arguments_;
    int argc_ = 0;
    std::vector<char*> argv_;
};

// The X11 platform, where the user chose none: a Wayland client cannot place its own windows, and on a
// Wayland desktop X programs run beside it. What the choice rests on: Qt's -platform and -display options
// as given (empty when not), QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY, and whether the X server of the
// display answers (asked at most once, only where it decides).
struct Surroundings {
    QString platformOption;
    QString displayOption;
    QString platformVariable;
    QString displayVariable;
    QString waylandVariable;
};

struct PlatformChoice {
    // The platform to give Qt with -platform; empty to leave the choice to the user's setting or to Qt.
    QString platform;
    // Why no display can be opened, for the user; empty when Qt is to try.
    QString problem;
};

PlatformChoice ChoosePlatform(const Surroundings& around, const std::function<bool(const QString&)>& answers);

// One thing said while Qt was opening its platform: a message of Qt's (with its category) or a line a
// library wrote to standard error itself (with an empty category).
struct Said {
    QString category;
    QString text;
};

// Why Qt could not open a display, in a few words for the user, from what was said while it tried and
// the text of its final fatal message.
QString OpeningProblem(const QList<Said>& said, const QString& fatal);

} // namespace desktop
