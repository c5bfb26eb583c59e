/*
 * Fetches the window list from the helper over the session bus and sorts every way of not getting
 * it into an Outcome. list() makes one call; if GNOME Shell is on the bus but the helper's object
 * is not, whyNot() puts two more questions to GNOME Shell, and installed() looks on disk.
 * switchOn() enables the helper and then repeats list() until the outcome settles. Nothing is kept
 * between calls: one deadline is handed down, and each bus call gets only the time still left of
 * it.
 */
#include "GnomeWindows.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariantMap>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <thread>

namespace GnomeWindows {

namespace {

const QString Shell = QStringLiteral("org.gnome.Shell");
const QString ExtensionsPath = QStringLiteral("/org/gnome/Shell");
const QString Extensions = QStringLiteral("org.gnome.Shell.Extensions");

// GNOME Shell's extension states (the same numbers from 43 on).
enum State { Enabled = 1, Disabled = 2, Error = 3, OutOfDate = 4, Activating = 8 };

// A session bus that is there: without one, Qt's libdbus would try to
// launch one for X11 (autolaunch), which is not ours to do.
bool sessionBusNamed()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // With no address in the environment, a socket named "bus" in the runtime folder counts as a
    // session bus.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

int millisecondsTo(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Qt takes a timeout of -1 as its own long default, so a deadline already passed must not come
    // through negative: 40 ms late gives -40, which becomes 1.
    return int(std::max<long long>(left, 1));
}

QDBusMessage call(QDBusMessage message, Clock::time_point deadline)
{
    message.setAutoStartService(false); // GNOME Shell runs or it does not
    return QDBusConnection::sessionBus().call(message, QDBus::Block, millisecondsTo(deadline));
}

// Goes by the error's name alone. ServiceUnknown can come back for a plain call because call()
// turns auto-start off, so nobody owning the name means no GNOME Shell. A name not matched here
// ends as Broken.
Outcome failure(const QDBusMessage &reply)
{
    const QString name = reply.errorName();
    if (name == u"org.freedesktop.DBus.Error.NoReply" || name == u"org.freedesktop.DBus.Error.Timeout")
        return Outcome::NoAnswer;
    if (name == u"org.freedesktop.DBus.Error.ServiceUnknown" || name == u"org.freedesktop.DBus.Error.NameHasNoOwner")
        return Outcome::NotGnome;
    if (name == u"org.freedesktop.DBus.Error.AccessDenied")
        return Outcome::Refused;
    return Outcome::Broken;
}

bool decode(const QDBusMessage &reply, QList<TopLevelWindow> *windows)
{
    // The signature is checked before anything is read: it proves that there is exactly one
    // argument, which constFirst() needs, and that the fields below come as id, title and
    // minimized flag, in that order.
    if (reply.signature() != u"a(tsb)")
        return false;
    const QDBusArgument array = reply.arguments().constFirst().value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        TopLevelWindow window;
        quint64 id = 0;
        array.beginStructure();
        array >> id >> window.title >> window.minimized;
        array.endStructure();
        window.handle = id;
        windows->append(window);
    }
    array.endArray();
    return true;
}

// Whether another file now lies where this program's binary lay when it
// started: an upgrade, which the helper, comparing with the file installed
// now, refuses.
bool replacedSinceStart()
{
    struct stat running {};
    // stat() follows this link to the file that is running, even when its name has since been
    // removed or given to another file.
    if (::stat("/proc/self/exe", &running) != 0)
        return false;
    QByteArray path(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), size_t(path.size()));
    if (length <= 0)
        return false;
    // readlink() writes no terminating zero, so its return value is the only measure of the path.
    path.truncate(length);
    // The kernel adds this ten-character mark to the link's text once the file is unlinked.
    // Without cutting it, the path would not lead to the newly installed file.
    if (path.endsWith(" (deleted)"))
        path.chop(10);
    struct stat now {};
    // Device and inode together identify a file. If nothing lies at the path now, stat() fails and
    // the answer is false: removed is not replaced.
    return ::stat(path.constData(), &now) == 0 && (now.st_dev != running.st_dev || now.st_ino != running.st_ino);
}

// GNOME Shell's word on the helper: why it did not answer.
Outcome whyNot(Clock::time_point deadline)
{
    QDBusMessage enabled = QDBusMessage::createMethodCall(Shell, ExtensionsPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
    enabled << Extensions << QStringLiteral("UserExtensionsEnabled");
    const QDBusMessage allowed = call(enabled, deadline);
    // Just a well-formed reply that says false ends the search here. If this question fails, the
    // next one is still asked, as it can tell more.
    if (allowed.type() == QDBusMessage::ReplyMessage && allowed.arguments().size() == 1
        && !allowed.arguments().constFirst().value<QDBusVariant>().variant().toBool())
        return Outcome::ExtensionsOff;

    QDBusMessage ask = QDBusMessage::createMethodCall(Shell, ExtensionsPath, Extensions,
                                                      QStringLiteral("GetExtensionInfo"));
    ask << QString::fromLatin1(HelperUuid);
    const QDBusMessage info = call(ask, deadline);
    // GNOME Shell has been reached already on the way here, so an error other than a timeout is
    // reported as Broken, NotGnome included.
    if (info.type() != QDBusMessage::ReplyMessage)
        return failure(info) == Outcome::NoAnswer ? Outcome::NoAnswer : Outcome::Broken;
    const QVariantMap fields = qdbus_cast<QVariantMap>(info.arguments().value(0));
    // An empty map means that GNOME Shell does not know the helper. The disk then decides: files
    // that are there were not picked up by this session.
    if (fields.isEmpty())
        return installed() ? Outcome::AfterLogin : Outcome::NotInstalled;
    // A missing state reads as 0 and, like Disabled and any number not named above, ends as Off.
    switch (fields.value(QStringLiteral("state")).toInt()) {
    case Enabled:
    case Activating:
        return Outcome::NoAnswer; // on its way: the next opening finds it
    case Error:
        return Outcome::Failed;
    case OutOfDate:
        return Outcome::OutOfDate;
    default:
        return Outcome::Off;
    }
}

} // namespace

bool installed()
{
    const QString relative = QStringLiteral("gnome-shell/extensions/%1/metadata.json").arg(QLatin1String(HelperUuid));
    // GNOME Shell's own order: the user's folder, then the system's.
    QStringList dirs{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)};
    // With the variable unset, three folders are searched: the user's, /usr/local/share and
    // /usr/share.
    const QString system = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    dirs += system.split(u':', Qt::SkipEmptyParts);
    for (const QString &dir : std::as_const(dirs)) {
        if (QFileInfo(QDir(dir).filePath(relative)).isFile())
            return true;
    }
    return false;
}

Outcome list(Clock::time_point deadline, QList<TopLevelWindow> *windows)
{
    // Cleared first, so that a caller never finds an earlier listing beside an outcome other than
    // Listed.
    windows->clear();
    if (!sessionBusNamed() || !QDBusConnection::sessionBus().isConnected())
        return Outcome::NotGnome;
    const QDBusMessage reply =
        call(QDBusMessage::createMethodCall(Shell, QStringLiteral("/org/orvo/orvo97/Windows"),
                                            QStringLiteral("org.orvo.orvo97.Windows"), QStringLiteral("List")),
             deadline);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        if (decode(reply, windows))
            return Outcome::Listed;
        windows->clear();
        return Outcome::Broken;
    }
    const QString error = reply.errorName();
    // These errors mean that somebody owns GNOME Shell's name but does not offer the helper's
    // object, so the reason has to be asked for. whyNot() shares what is left of the same
    // deadline.
    if (error == u"org.freedesktop.DBus.Error.UnknownMethod" || error == u"org.freedesktop.DBus.Error.UnknownObject"
        || error == u"org.freedesktop.DBus.Error.UnknownInterface")
        return whyNot(deadline);
    const Outcome outcome = failure(reply);
    // The file check runs just for a refusal, and turns it into Replaced when the binary on disk
    // is no longer the one running.
    return outcome == Outcome::Refused && replacedSinceStart() ? Outcome::Replaced : outcome;
}

bool switchOn(Clock::time_point deadline)
{
    if (!sessionBusNamed() || !QDBusConnection::sessionBus().isConnected())
        return false;
    QDBusMessage enable = QDBusMessage::createMethodCall(Shell, ExtensionsPath, Extensions,
                                                         QStringLiteral("EnableExtension"));
    enable << QString::fromLatin1(HelperUuid);
    const QDBusMessage reply = call(enable, deadline);
    // A reply alone is not enough: GNOME Shell also answers with false when it did not enable the
    // extension.
    if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool())
        return false;
    // GNOME Shell switches it on after it answers (45 and later load it first).
    QList<TopLevelWindow> windows;
    for (;;) {
        const Outcome outcome = list(deadline, &windows);
        // A refusal counts as success too: the question here is whether the helper runs, not
        // whether it will serve this copy.
        if (outcome == Outcome::Listed || outcome == Outcome::Refused || outcome == Outcome::Replaced)
            return true;
        // Off and NoAnswer can still change while GNOME Shell is loading the helper, so they are
        // worth another try. Others, such as Failed or OutOfDate, end the wait at once. The
        // deadline is looked at after list(), so there is at least one try.
        if (Clock::now() >= deadline || (outcome != Outcome::Off && outcome != Outcome::NoAnswer))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace GnomeWindows
