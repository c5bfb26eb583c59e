#include "CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace CommandLine {

namespace {

const QString Version = QStringLiteral("Orvo 97 " ORVO_VERSION);

// QApplication takes these itself; they are no error here.
void passQtOptionsThrough(QCommandLineParser &parser)
{
    const QStringList withValue = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                   "qwindowicon", "qwindowtitle", "display", "geometry", "title", "name", "style",
                                   "stylesheet", "session"};
    const QStringList bare = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    for (const QString &name : withValue) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString &name : bare) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

} // namespace

std::optional<Outcome> read(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows how much memory and disk space is free, with storage tools around it."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, QStringLiteral("Displays this help and exits."));
    const QCommandLineOption version("version", QStringLiteral("Displays the version and exits."));
    parser.addOption(help);
    parser.addOption(version);
    passQtOptionsThrough(parser);

    const QString program = arguments.isEmpty() ? QStringLiteral("orvo97") : QFileInfo(arguments[0]).fileName();
    // Without an application object Qt cannot name the program in its usage line.
    const QString usage =
        QStringLiteral("Usage: %1 [options]\n").arg(program) + parser.helpText().section('\n', 1);
    if (!parser.parse(arguments))
        return Outcome{2, {}, program + ": " + parser.errorText() + '\n' + usage};
    if (!parser.positionalArguments().isEmpty()) {
        const QString unexpected = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments()[0]);
        return Outcome{2, {}, program + ": " + unexpected + '\n' + usage};
    }
    if (parser.isSet(help))
        return Outcome{0, usage, {}};
    if (parser.isSet(version))
        return Outcome{0, Version + '\n', {}};
    return std::nullopt;
}

} // namespace CommandLine
