#include "cli/commandline.h"

#include "cli/decimal.h"
#include "cli/programname.h"
#include "cli/results.h"
#include "cli/stdtext.h"
#include "core/buscalc.h"
#include "core/numbertext.h"

#include <QCommandLineParser>
#include <exception>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

namespace {

constexpr int usageError = 2;

// A command line that asks for something the program cannot do; the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The option as the user typed it, without a value given with "=".
QString Typed(const QStringList& arguments, const QString& name) {
    const std::string wanted = Std(name);
    for (const QString& argument : arguments.mid(1)) {
        const std::string word = Std(argument);
        if (const OptionWord read = ReadOption(word); !read.option.empty() && read.name == wanted)
            return Q(read.option);
    }
    return QStringLiteral("--") + name;
}

// The program's option a word names, with one dash or two and with or without "=VALUE"; nullptr when
// it names none.
const QCommandLineOption* OwnOption(const QList<QCommandLineOption>& own, const QString& name) {
    for (const QCommandLineOption& option : own)
        if (option.names().contains(name))
            return &option;
    return nullptr;
}

// The words the program's parser reads: the program's name, its own options with their values, and the
// words with two dashes but Qt's platform options. Every other word with one dash is an option of Qt's,
// which only shapes the windows; the word after it is its value unless that begins with a dash, as the
// program takes no arguments the word could be meant as. Which options Qt knows is for Qt to say: what
// it does not take is refused once it has started (AnswerLeftByQt).
QStringList ProgramWords(const QStringList& arguments, const QList<QCommandLineOption>& own) {
    QStringList words{arguments.front()};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (word == QLatin1String("--")) {
            words += arguments.mid(i);
            break;
        }
        const std::string text = Std(word);
        const OptionWord read = ReadOption(text);
        if (read.option.empty()) {
            words.append(word);
            continue;
        }
        if (const QCommandLineOption* option = OwnOption(own, Q(read.name))) {
            words.append(word);
            if (!option->valueName().isEmpty() && !read.value && i + 1 < arguments.size())
                words.append(arguments[++i]);
            continue;
        }
        if (read.TwoDashes() && !IsPlatformOption(read.option)) {
            words.append(word);
            continue;
        }
        if (!read.value && i + 1 < arguments.size() && !arguments[i + 1].startsWith(u'-'))
            ++i;
    }
    return words;
}

int Usage(std::ostream& err, const QString& problem) {
    err << ErrorLine(Std(problem) + " (see " + command + " --help)");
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
    err << ErrorLine(Std(OverflowWarning()));
    return 1;
}

// The help, made by the parser from the program's options.
QString HelpText(const QCommandLineParser& parser) {
    // Without an application object the parser cannot know the program's name.
    return QStringLiteral("Usage: %1 [options]\n").arg(QLatin1String(command)) +
           parser.helpText().section(u'\n', 1);
}

std::optional<int> Answer(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    const std::string decimal = DecimalSeparator();
    QCommandLineParser parser;
    // A word with one dash is a word, not a bundle of letters: -help and -bus 133 are the program's options
    // as --help and --bus 133 are, as Qt's -platform offscreen is Qt's.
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
    const QList<QCommandLineOption> own{helpOption, versionOption, busOption, multiplierOption};
    parser.addOptions(own);

    const QStringList words = ProgramWords(arguments, own);
    if (!parser.parse(words))
        return Usage(err, ParserProblem(parser, words));
    if (!parser.positionalArguments().isEmpty())
        return Usage(err, QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().front()));
    if (parser.isSet(helpOption)) {
        out << Std(HelpText(parser)) << std::flush;
        return 0;
    }
    if (parser.isSet(versionOption)) {
        out << command << " " OSTREL_VERSION "\n" << std::flush;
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
        err << ErrorLine(error.what());
        return 1;
    }
}

std::optional<int> AnswerLeftByQt(const QStringList& left, std::ostream& err) {
    for (const QString& word : left) {
        // The parser has read it as the end of the options, and refused any word after it.
        if (word == QLatin1String("--"))
            continue;
        const std::string text = Std(word);
        if (const OptionWord read = ReadOption(text); !read.option.empty())
            return Usage(err, QStringLiteral("unknown option %1").arg(Q(read.option)));
        return Usage(err, QStringLiteral("unexpected argument %1").arg(word));
    }
    return std::nullopt;
}

OptionWord ReadOption(std::string_view word) {
    if (word.size() < 2 || !word.starts_with('-'))
        return {};
    const std::size_t equals = word.find('=');
    OptionWord read{word.substr(0, equals), {}, {}};
    read.name = read.option.substr(read.option.starts_with("--") ? 2 : 1);
    if (equals != std::string_view::npos)
        read.value = word.substr(equals + 1);
    return read;
}

bool IsPlatformOption(std::string_view word) {
    const OptionWord read = ReadOption(word);
    return !read.value && (read.name == "platform" || read.name == "display");
}

std::vector<std::string> ArgumentsForQt(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        const OptionWord read = ReadOption(argv[i]);
        if (i > 0 && read.value && IsPlatformOption(read.option)) {
            arguments.emplace_back(read.option);
            arguments.emplace_back(*read.value);
        } else {
            arguments.emplace_back(argv[i]);
        }
    }
    return arguments;
}

} // namespace cli
