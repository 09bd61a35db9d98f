#include "ui/commandline.h"

#include "core/buscalc.h"
#include "core/numbertext.h"
#include "decimal.h"
#include "stdtext.h"
#include "ui/results.h"

#include <QCommandLineParser>
#include <exception>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui {

namespace {

constexpr int usageError = 2;

// A command line that asks for something the program cannot do; the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Qt reads these itself from the command line the application object gets; the parser only has to know
// them to leave them alone.
const QStringList qtValueOptions{QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
                                 QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
                                 QStringLiteral("display"),         QStringLiteral("geometry"),
                                 QStringLiteral("qwindowgeometry"), QStringLiteral("title"),
                                 QStringLiteral("qwindowtitle"),    QStringLiteral("icon"),
                                 QStringLiteral("qwindowicon"),     QStringLiteral("name"),
                                 QStringLiteral("session"),         QStringLiteral("style"),
                                 QStringLiteral("stylesheet"),      QStringLiteral("visual"),
                                 QStringLiteral("qmljsdebugger")};
const QStringList qtFlagOptions{QStringLiteral("reverse"), QStringLiteral("testability"),
                                QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                QStringLiteral("sync"),    QStringLiteral("widgetcount")};

// The option as the user typed it, without a value given with "=".
QString Typed(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments.mid(1)) {
        QString option = argument.section(u'=', 0, 0);
        if (option.startsWith(u'-') &&
            QStringView(option).mid(option.startsWith(QLatin1String("--")) ? 2 : 1) == name)
            return option;
    }
    return QStringLiteral("--") + name;
}

int Usage(std::ostream& err, const QString& problem) {
    err << "ostrel: " << Std(problem) << " (see ostrel --help)\n";
    return usageError;
}

// Qt's parser explains itself in sentences of its own; the same facts in the words of the other errors.
// Qt 6.4's parser stops at an unknown option, at an option whose value is missing and at a value given to
// an option that takes none; the last two name the option in quotes.
QString ParserProblem(const QCommandLineParser& parser, const QStringList& arguments) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return QStringLiteral("unknown option %1").arg(Typed(arguments, unknown.front()));
    const QString problem = parser.errorText();
    const QString option = problem.section(u'\'', 1, -2);
    if (problem.startsWith(QLatin1String("Missing value after ")))
        return QStringLiteral("missing value after %1").arg(option);
    return QStringLiteral("%1 takes no value").arg(option);
}

// The list item a --multiplier value names, as the list writes it. Scripts write the period whatever the
// user's locale and people may write their locale's own separator; the value is compared as a number, so
// 4.0, 04 and " 4" all name 4.
QString ListedMultiplier(const QString& value, const std::string& decimal) {
    const std::vector<std::string> items = core::MultiplierItems(decimal);
    QStringList listed;
    for (const std::string& item : items)
        listed.append(Q(item));
    const QString text = value.trimmed();
    if (text.isEmpty())
        throw UsageError(
            Std(QStringLiteral("an empty multiplier; it must be one of %1").arg(listed.join(u' '))));
    for (const std::string& separator : {std::string("."), decimal}) {
        double number = 0;
        try {
            number = core::LocaleNumber(Std(text), separator);
        } catch (const core::ConversionError&) {
            continue;
        }
        for (const std::string& item : items)
            if (core::LocaleNumber(item, decimal) == number)
                return Q(item);
        break;
    }
    throw UsageError(
        Std(QStringLiteral("the multiplier must be one of %1, not %2").arg(listed.join(u' '), text)));
}

// The example of a multiplier with a fraction, in both ways it may be written here.
QString FractionExample(const std::string& decimal) {
    const QString local = QLatin1String("4") + Q(decimal) + QLatin1String("5");
    return local == QLatin1String("4.5") ? local : QStringLiteral("4.5 or %1").arg(local);
}

// The results for one bus text, computed as the calculator computes them; with `multiplier` empty, without
// the CPU speed.
int PrintResults(const QString& bus, const QString& multiplier, const std::string& decimal, std::ostream& out,
                 std::ostream& err) {
    const Results results = CalculateResults(bus, multiplier, decimal);
    out << Std(ResultLines(results)) << std::flush;
    if (!Overflowed(results))
        return 0;
    err << "ostrel: " << Std(OverflowWarning()) << '\n';
    return 1;
}

// The help, made by the parser from the options it knows; Qt's own options are hidden from it.
QString HelpText(const QCommandLineParser& parser) {
    // Without an application object the parser cannot know the program's name.
    return QStringLiteral("Usage: ostrel [options]\n") + parser.helpText().section(u'\n', 1);
}

std::optional<int> Answer(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    const std::string decimal = DecimalSeparator();
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform offscreen), not bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Works out the CPU, PCI and AGP speeds a front-side bus speed gives. Without options it opens the\n"
        "calculator window.\n"
        "\n"
        "Qt's standard options, such as -display DISPLAY, -platform NAME or -style STYLE, are understood as "
        "in\n"
        "every Qt program."));
    const QCommandLineOption helpOption(
        QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
        QStringLiteral("print this help and exit"));
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("print the version and exit"));
    const QCommandLineOption busOption(
        QStringLiteral("bus"),
        QStringLiteral(
            "print the results for the bus speed MHZ as the window shows them, one a line, without "
            "opening a window. MHZ is read as the bus speed field reads it: the number it begins "
            "with, with a point as the decimal separator in every locale (66.5)"),
        QStringLiteral("MHZ"));
    static_assert(core::multiplierStep == 0.5, "the multipliers go in half steps");
    const std::vector<std::string> multipliers = core::MultiplierItems(decimal);
    const QCommandLineOption multiplierOption(
        QStringLiteral("multiplier"),
        QStringLiteral("with --bus, also the CPU speed at the multiplier M, one of %1 to %2 in half steps, "
                       "written with a point in every locale or with your locale's decimal separator (%3)")
            .arg(QString::fromStdString(multipliers.front()), QString::fromStdString(multipliers.back()),
                 FractionExample(decimal)),
        QStringLiteral("M"));
    parser.addOptions({helpOption, versionOption, busOption, multiplierOption});
    for (const QString& name : qtValueOptions) {
        QCommandLineOption option(name, {}, QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString& name : qtFlagOptions) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    if (!parser.parse(arguments))
        return Usage(err, ParserProblem(parser, arguments));
    if (!parser.positionalArguments().isEmpty())
        return Usage(err, QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().front()));
    if (parser.isSet(helpOption)) {
        out << Std(HelpText(parser)) << std::flush;
        return 0;
    }
    if (parser.isSet(versionOption)) {
        out << "ostrel " OSTREL_VERSION "\n" << std::flush;
        return 0;
    }
    if (parser.isSet(multiplierOption) && !parser.isSet(busOption))
        return Usage(err, QStringLiteral("--multiplier needs --bus"));
    if (parser.isSet(busOption)) {
        QString multiplier;
        try {
            if (parser.isSet(multiplierOption))
                multiplier = ListedMultiplier(parser.value(multiplierOption), decimal);
        } catch (const UsageError& problem) {
            return Usage(err, Q(problem.what()));
        }
        return PrintResults(parser.value(busOption), multiplier, decimal, out, err);
    }
    return std::nullopt;
}

} // namespace

std::optional<int> AnswerCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    try {
        return Answer(arguments, out, err);
    } catch (const std::exception& error) {
        err << "ostrel: " << error.what() << '\n';
        return 1;
    }
}

} // namespace ui
