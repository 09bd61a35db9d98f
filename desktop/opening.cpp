#include "desktop/opening.h"

#include "cli/commandline.h"
#include "cli/programname.h"

#include <QApplication>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace desktop {

namespace {

// Qt's verdict on each platform it tried, in the order it tried them. Qt says why it cannot open a platform
// only in English words of its own (qt.qpa.plugin), which it does not translate, the same in the Qt of
// Debian 12, 13 and testing; there is no code to read instead. Should a Qt release word them otherwise, no
// pattern matches and the line carries Qt's own first words instead: tests/cli/program_test.py, which starts
// the real program on platforms it cannot open and expects each line word for word (but for the list of
// installed platforms), then fails.
const QRegularExpression
    verdict(QStringLiteral(R"re(^Could not (load|find) the Qt platform plugin "([^"]*)")re"));
const QRegularExpression available(QStringLiteral(R"(Available platform plugins are: ([^\n]*?)\.?\s*$)"),
                                   QRegularExpression::MultilineOption);
const QRegularExpression libraryPrefix(QStringLiteral(R"(^error:\s*)"),
                                       QRegularExpression::CaseInsensitiveOption);

QString Plain(QString text) {
    text = text.trimmed().remove(libraryPrefix);
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString Unknown(const QString& platform, const QString& fatal) {
    const auto found = available.match(fatal);
    if (!found.hasMatch())
        return QStringLiteral("there is no platform \"%1\", and no other is installed").arg(platform);
    QStringList names = found.captured(1).split(QStringLiteral(", "), Qt::SkipEmptyParts);
    names.sort();
    return QStringLiteral("there is no platform \"%1\" (the platforms are %2)")
        .arg(platform, names.join(u' '));
}

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The one line the user reads when the windows cannot open.
void CannotOpen(int fd, const QString& reason) {
    const std::string line = cli::ErrorLine("cannot open a display: " + reason.toLocal8Bit().toStdString());
    WriteAll(fd, line.data(), line.size());
}

// The watch over what Qt says while it starts. Until it is known whether Qt could open its platform,
// standard error goes into a capture: the libraries below Qt (Wayland's client library) write their
// complaints straight to the descriptor, and Qt's messages pass on into it as they are said, so both
// keep their order. Its state is never destroyed: a thread that fetched the handler just before the watch
// ended may still call it, and finds the handler it is to pass on to.
class Watch {
public:
    Watch() {
        State& state = Shared();
        const std::lock_guard<std::mutex> hold(state.lock);
        std::fflush(stderr);
        state.capture = memfd_create("ostrel-start", MFD_CLOEXEC);
        if (state.capture >= 0)
            state.real = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (state.capture >= 0 && state.real >= 0 && dup2(state.capture, STDERR_FILENO) < 0) {
            ::close(state.real);
            state.real = -1;
        }
        state.read = 0;
        state.opening = true;
        state.previous = qInstallMessageHandler(&Watch::Take);
    }

    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    ~Watch() {
        State& state = Shared();
        qInstallMessageHandler(state.previous);
        const std::lock_guard<std::mutex> hold(state.lock);
        LetGo(state);
        state.opening = false;
        state.said.clear();
    }

private:
    struct State {
        std::mutex lock;
        bool opening = false; // Qt is opening its platform
        QtMessageHandler previous = nullptr;
        int capture = -1; // standard error while it is captured
        int real = -1;    // the user's standard error meanwhile
        off_t read = 0;   // how much of the capture has been read for `said`
        QList<Said> said; // everything said since the watch began, for the reason Qt gives up
    };

    static State& Shared() {
        static State* const state = new State;
        return *state;
    }

    static bool Capturing(const State& state) { return state.capture >= 0 && state.real >= 0; }

    static void Take(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        State& state = Shared();
        std::unique_lock<std::mutex> hold(state.lock);
        ReadLibraries(state);
        if (state.opening && type != QtDebugMsg)
            state.said.append({QString::fromUtf8(context.category), text});
        if (type == QtFatalMsg && state.opening)
            Refuse(state, text);
        // Qt may end the process once this returns: the capture goes out first, then this, and from here
        // on everything passes as it is said.
        if (MayBeFatal(type))
            LetGo(state);
        if (Capturing(state)) {
            if (state.previous)
                state.previous(type, context, text);
            // What the handler wrote is this message, already in `said`.
            std::fflush(stderr);
            state.read = End(state.capture);
            return;
        }
        const QtMessageHandler previous = state.previous;
        hold.unlock();
        if (previous)
            previous(type, context, text);
    }

    // Whether Qt ends the process after passing this message on, by the settings Qt developers use to
    // stop at the first warning; how many pass before that one is Qt's own count.
    static bool MayBeFatal(QtMsgType type) {
        if (type == QtCriticalMsg && !qEnvironmentVariableIsEmpty("QT_FATAL_CRITICALS"))
            return true;
        return (type == QtWarningMsg || type == QtCriticalMsg) &&
               !qEnvironmentVariableIsEmpty("QT_FATAL_WARNINGS");
    }

    static off_t End(int fd) {
        struct stat status {};
        return fstat(fd, &status) == 0 ? status.st_size : 0;
    }

    // What the libraries wrote since the last look, line by line, for the reason Qt gives up.
    static void ReadLibraries(State& state) {
        if (!Capturing(state))
            return;
        QByteArray bytes;
        char buffer[4096];
        for (;;) {
            const ssize_t got = pread(state.capture, buffer, sizeof buffer, state.read);
            if (got <= 0)
                break;
            bytes.append(buffer, got);
            state.read += got;
        }
        for (const QString& line : QString::fromLocal8Bit(bytes).split(u'\n', Qt::SkipEmptyParts))
            state.said.append({QString(), line});
    }

    // Ends the capture: standard error is the user's again, and what went into the capture is passed on.
    static void LetGo(State& state) {
        if (state.capture < 0)
            return;
        // What the C library still buffers belongs in the capture, before it is read.
        std::fflush(stderr);
        ReadLibraries(state);
        if (state.real >= 0) {
            dup2(state.real, STDERR_FILENO);
            ::close(state.real);
            state.real = -1;
            char buffer[4096];
            for (off_t at = 0;;) {
                const ssize_t got = pread(state.capture, buffer, sizeof buffer, at);
                if (got <= 0)
                    break;
                WriteAll(STDERR_FILENO, buffer, static_cast<std::size_t>(got));
                at += got;
            }
        }
        ::close(state.capture);
        state.capture = -1;
    }

    [[noreturn]] static void Refuse(State& state, const QString& fatal) {
        CannotOpen(state.real >= 0 ? state.real : STDERR_FILENO, OpeningProblem(state.said, fatal));
        // Qt aborts as soon as this handler returns, leaving a core file for what is the user's setting,
        // not a fault of the program; so the process ends here. _exit, not exit: Qt is half started and
        // its threads run, and the destructors exit would run could reach into it. The line above is
        // written straight to the descriptor, so nothing is left in a buffer.
        _exit(1);
    }
};

// The X server of the display `name` accepts a connection; it is closed again at once.
bool XServerAnswers(const QString& name) {
    const QByteArray display = name.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// The value of Qt's option `name` (-name VALUE or --name VALUE); Qt takes the last one given.
QString OptionValue(const std::vector<std::string>& arguments, std::string_view name) {
    QString value;
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
        const cli::OptionWord read = cli::ReadOption(arguments[i]);
        if (!read.option.empty() && !read.value && read.name == name)
            value = QString::fromLocal8Bit(arguments[++i]);
    }
    return value;
}

} // namespace

QString OpeningProblem(const QList<Said>& said, const QString& fatal) {
    QString missing;
    QStringList words;
    for (const Said& one : said) {
        const auto tried = verdict.match(one.text);
        if (one.category == QLatin1String("qt.qpa.plugin") && tried.hasMatch()) {
            const QString platform = tried.captured(2);
            // The first platform Qt could load is the one it meant to use; what it said first is why not.
            if (tried.captured(1) == QLatin1String("load"))
                return words.isEmpty() ? QStringLiteral("the platform %1 did not start").arg(platform)
                                       : platform + QStringLiteral(": ") + words.front();
            if (missing.isEmpty())
                missing = platform;
            words.clear();
            continue;
        }
        // fontconfig reads its fonts on a thread of its own while Qt opens the display, and what it says of
        // them meanwhile is no reason for the display.
        if (one.category.isEmpty() && one.text.startsWith(QLatin1String("Fontconfig ")))
            continue;
        if (const QString text = Plain(one.text); !text.isEmpty())
            words.append(text);
    }
    if (!missing.isEmpty())
        return Unknown(missing, fatal);
    if (!words.isEmpty())
        return words.front();
    const QString first = Plain(fatal.section(u'.', 0, 0));
    return first.isEmpty() ? QStringLiteral("the toolkit could not start") : first;
}

PlatformChoice ChoosePlatform(const Surroundings& around,
                              const std::function<bool(const QString&)>& answers) {
    const QString chosen = around.platformOption.isEmpty() ? around.platformVariable : around.platformOption;
    // Another platform the user chose (offscreen, vnc, ...) needs no X display, or reports its own trouble.
    if (!chosen.isEmpty() && chosen.section(u':', 0, 0) != QLatin1String("xcb"))
        return {};
    // Left to itself, Qt connects to a Wayland compositor where there is one, and knows better why not.
    const bool wayland = chosen.isEmpty() && !around.waylandVariable.isEmpty();
    const QString display = around.displayOption.isEmpty() ? around.displayVariable : around.displayOption;
    if (display.isEmpty()) {
        if (wayland)
            return {};
        return {{},
                QStringLiteral("DISPLAY is not set (start %1 from a desktop session)")
                    .arg(QLatin1String(cli::command))};
    }
    if (answers(display))
        return {chosen.isEmpty() ? QStringLiteral("xcb") : QString(), {}};
    if (wayland)
        return {};
    return {{},
            QStringLiteral("the X display %1 refuses the connection (check %2, or start %3 from a desktop "
                           "session)")
                .arg(display,
                     around.displayOption.isEmpty() ? QStringLiteral("DISPLAY") : QStringLiteral("-display"),
                     QLatin1String(cli::command))};
}

Opening::Opening(int argc, char** argv) : arguments_(cli::ArgumentsForQt(argc, argv)) {}

std::unique_ptr<QApplication> Opening::Open() {
    const PlatformChoice choice =
        ChoosePlatform({OptionValue(arguments_, "platform"), OptionValue(arguments_, "display"),
                        qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                        qEnvironmentVariable("WAYLAND_DISPLAY")},
                       &XServerAnswers);
    if (!choice.problem.isEmpty()) {
        CannotOpen(STDERR_FILENO, choice.problem);
        return nullptr;
    }
    // Given to Qt alone, not to the programs it starts; first, as Qt reads -display for X11 only once it
    // knows the platform is X11.
    if (!choice.platform.isEmpty()) {
        arguments_.insert(arguments_.begin() + 1, {"-platform", choice.platform.toStdString()});
    }
    argv_.clear();
    for (std::string& argument : arguments_)
        argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    argc_ = static_cast<int>(arguments_.size());
    Watch watch;
    return std::make_unique<QApplication>(argc_, argv_.data());
}

QStringList Opening::LeftByQt() const {
    QStringList left;
    for (int i = 1; i < argc_; ++i) {
        if (cli::IsPlatformOption(argv_[static_cast<std::size_t>(i)])) {
            ++i;
            continue;
        }
        left.append(QString::fromLocal8Bit(argv_[static_cast<std::size_t>(i)]));
    }
    return left;
}

} // namespace desktop
