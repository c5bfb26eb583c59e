/*
 * Interprets the command line without an application object: it decides whether the program starts
 * and where its window goes. takeGeometry edits argc and argv in place, folder finds the FOLDER
 * argument in argv's raw bytes, and read judges the decoded arguments together with those bytes.
 * folder and read set up their parsers through the same describe, so they agree on which argument
 * is the folder. placed turns a geometry text such as takeGeometry returns into a rectangle.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdlib>

#include <sys/stat.h>

namespace CommandLine {

namespace {

const QString Version = QStringLiteral("Orvo 97 " ORVO_VERSION);

// QApplication takes these itself; they are no error here.
void passQtOptionsThrough(QCommandLineParser &parser)
{
    // The parser must know which options take a value: otherwise the "offscreen" of "-platform
    // offscreen" would count as the FOLDER.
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

// Control characters of what the user typed, shown escaped: raw, they would
// act on the terminal.
QString visible(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Covers the C0 controls, DEL and the C1 controls; an escape character, 0x1B, comes out as
        // the four characters \x1b.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

// Qt reads a style sheet whole, and waits on a FIFO: only a regular file of
// a sane size is read.
constexpr qint64 StyleSheetLimit = 1 << 20;

bool styleSheetReadable(const QString &path)
{
    // stat follows links and opens nothing, so a FIFO is turned away without waiting on it. A file
    // of exactly 1 MiB still passes.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
        && info.st_size <= StyleSheetLimit;
}

// The program's options and its one argument.
void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Shows how much memory and disk space is free, with storage tools around it."));
    // Makes "-platform" one long option, as Qt writes it, instead of a bundle of single letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption({"h", "help"}, QStringLiteral("Displays this help and exits.")));
    parser.addOption(QCommandLineOption(QStringLiteral("version"), QStringLiteral("Displays the version and exits.")));
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Opens Directory Search on this folder."),
                                 QStringLiteral("[FOLDER]"));
    passQtOptionsThrough(parser);
}

} // namespace

std::optional<Outcome> read(const QStringList &arguments, const QByteArray &folder)
{
    QCommandLineParser parser;
    describe(parser);

    const QString program = arguments.isEmpty() ? QStringLiteral("orvo97") : QFileInfo(arguments[0]).fileName();
    // Without an application object Qt cannot name the program in its usage line.
    const QString usage =
        QStringLiteral("Usage: %1 [options] [FOLDER]\n").arg(program) + parser.helpText().section('\n', 1);
    // Only the reason is escaped, because it can quote what was typed; the usage text keeps its
    // line breaks.
    const auto refuse = [&](const QString &why) { return Outcome{2, {}, program + ": " + visible(why) + '\n' + usage}; };
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(positional[1]));
    const QString sheet = parser.value(QStringLiteral("stylesheet"));
    if (parser.isSet(QStringLiteral("stylesheet")) && !styleSheetReadable(sheet))
        return refuse(QStringLiteral("The style sheet '%1' is not a readable file of at most 1 MiB.").arg(sheet));
    // Help comes after the syntax and style sheet checks but before the folder check: "--help"
    // with two folders is an error, with one missing folder it still prints the help. Help also
    // wins over the version.
    if (parser.isSet(QStringLiteral("help")))
        return Outcome{0, usage, {}};
    if (parser.isSet(QStringLiteral("version")))
        return Outcome{0, Version + '\n', {}};
    // The raw bytes are tested, not the decoded text. An empty `folder` fails stat, so a caller
    // whose arguments name a FOLDER must pass what folder() returned.
    if (!positional.isEmpty() && !isFolder(folder))
        return refuse(QStringLiteral("'%1' is not a folder.").arg(positional[0]));
    return std::nullopt;
}

bool isFolder(const QByteArray &path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QByteArray folder(int argc, char **argv, const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments) || parser.positionalArguments().isEmpty())
        return {};
    // Its own bytes, which a name that is not in the locale's encoding
    // would not survive being decoded and encoded again.
    const QString wanted = parser.positionalArguments().constFirst();
    // Matches by decoded text to get back to the original bytes. The scan runs from the end, so
    // the last of several equal arguments is taken, and it stops before the program's name.
    for (int i = argc - 1; i > 0; --i) {
        if (QString::fromLocal8Bit(argv[i]) == wanted) {
            // realpath allocates the result, which is copied before it is freed. When it fails,
            // the argument is returned as typed and read() can still judge it.
            char *resolved = ::realpath(argv[i], nullptr);
            const QByteArray path = resolved ? QByteArray(resolved) : QByteArray(argv[i]);
            std::free(resolved);
            return path;
        }
    }
    return {};
}

QByteArray takeGeometry(int &argc, char **argv)
{
    QByteArray geometry;
    // Arguments that stay move down over those taken out; `kept` never passes `i`, so no unread
    // entry is overwritten. From "orvo97 -geometry 300x200 /tmp" argc goes from 4 to 2, leaving
    // "orvo97 /tmp". The last geometry given wins, and a final "-geometry" without a value stays
    // in argv.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        const bool named = argument == "-geometry" || argument == "--geometry";
        if (named && i + 1 < argc)
            geometry = argv[++i];
        else if (argument.startsWith("-geometry=") || argument.startsWith("--geometry="))
            geometry = argument.mid(argument.indexOf('=') + 1);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return geometry;
}

QRect placed(const QByteArray &geometry, const QRect &current, const QRect &available)
{
    // Size and offsets are each optional, so an empty text matches and changes nothing. One
    // malformed part fails the whole match, and `current` is returned untouched.
    static const QRegularExpression form(QStringLiteral("^=?(?:(\\d+)[xX](\\d+))?(?:([+-])(\\d+)([+-])(\\d+))?$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(geometry));
    QRect place = current;
    if (!match.hasMatch())
        return place;
    // Numbers past any screen count as the screen's size.
    const auto number = [&](int group) { return int(qMin<qint64>(match.captured(group).toLongLong(), 1 << 20)); };
    // The size is set before the position because offsets from the right and bottom subtract the
    // new width and height. A zero is raised to 1.
    if (match.hasCaptured(1))
        place.setSize(QSize(number(1), number(2)).expandedTo(QSize(1, 1)));
    if (match.hasCaptured(3)) {
        const int x = number(4), y = number(6);
        // QRect::right() is the last pixel inside, hence the + 1. With an area from 0 to 1919, a
        // width of 300 and "-10", the left edge is 1919 + 1 - 10 - 300 = 1610, which leaves 10
        // pixels free on the right.
        place.moveLeft(match.captured(3) == u'+' ? available.left() + x : available.right() + 1 - x - place.width());
        place.moveTop(match.captured(5) == u'+' ? available.top() + y : available.bottom() + 1 - y - place.height());
    }
    return place;
}

} // namespace CommandLine
