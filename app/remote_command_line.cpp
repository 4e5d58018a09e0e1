#include "remote_command_line.h"

#include <QCommandLineParser>
#include <QStringList>

namespace {

// The command-line options of QGuiApplication and QApplication (Qt 6), taken
// here only so that they are not refused; Qt reads them itself.
const char* const kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",   "qmljsdebugger", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",   "session",       "display", "geometry",      "title",
    "icon",     "style",              "stylesheet",    "name",    "visual"};
const char* const kQtSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The word of argv that gave the option `name`, without a value after "=":
// "--verison" for "verison".
QString AsGiven(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments) {
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        const qsizetype dashes = option.startsWith(QLatin1String("--")) ? 2 : 1;
        if (option.startsWith(QLatin1Char('-')) && option.mid(dashes) == name) {
            return option;
        }
    }
    return QStringLiteral("--") + name;
}

} // namespace

std::string ParseRemoteCommandLine(int argc, char** argv, RemoteCommandLine& line) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QCommandLineParser parser;
    // Qt's options start with one dash ("-platform"), ours with two.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kQtOptionsWithValue) {
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), {}, QStringLiteral("value")));
    }
    for (const char* name : kQtSwitches) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
    }
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            return QStringLiteral("unknown option '%1'")
                .arg(AsGiven(arguments, unknown.front()))
                .toStdString();
        }
        // Qt's sentence ("Missing value after '-platform'.") in the form of
        // the other messages.
        QString problem = parser.errorText();
        problem[0] = problem[0].toLower();
        if (problem.endsWith(QLatin1Char('.'))) {
            problem.chop(1);
        }
        return problem.toStdString();
    }
    QStringList seen;
    for (const QString& name : parser.optionNames()) {
        if (seen.contains(name)) {
            return (AsGiven(arguments, name) + QStringLiteral(" is given twice")).toStdString();
        }
        seen << name;
    }
    line.help = parser.isSet(help);
    line.version = parser.isSet(version);
    return {};
}
