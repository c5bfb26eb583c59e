/*
 * Speaks to the accessibility bus in plain D-Bus method calls and decodes the replies into
 * objects, strings and numbers. connect() has to succeed first, since it replaces the unconnected
 * m_bus that everything else goes through. Queries pass through call(), which blocks for the
 * reply, and property() adds the unwrapping that a property read needs. A failed query gives an
 * empty object, list or string, or zero, so a caller cannot tell it from an answer that really is
 * empty.
 */
#include "AtspiClient.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace {

const char Accessible[] = "org.a11y.atspi.Accessible";

// Decodes an array of (bus name, path) structures. The reference has to stay const: on a non-const
// QDBusArgument, beginStructure() and its like pick the overloads that write instead of read.
std::vector<AtspiClient::Object> objects(const QDBusArgument &argument)
{
    std::vector<AtspiClient::Object> found;
    argument.beginArray();
    while (!argument.atEnd()) {
        AtspiClient::Object object;
        argument.beginStructure();
        argument >> object.first >> object.second;
        argument.endStructure();
        found.push_back(object);
    }
    argument.endArray();
    return found;
}

AtspiClient::Object object(const QDBusArgument &argument)
{
    AtspiClient::Object found;
    argument.beginStructure();
    argument >> found.first >> found.second;
    argument.endStructure();
    return found;
}

} // namespace

bool AtspiClient::connect()
{
    // The accessibility bus is separate from the session bus, which only tells its address.
    const QDBusMessage ask = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                            "GetAddress");
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(ask);
    if (!address.isValid())
        return false;
    // Qt keeps connections by name for the whole process, so a second client in the same process
    // gets this same connection.
    m_bus = QDBusConnection::connectToBus(address.value(), "orvo-atspi-client");
    return m_bus.isConnected();
}

QDBusMessage AtspiClient::call(const Object &object, const char *interface, const char *method,
                               const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(object.first, object.second.path(), interface, method);
    message.setArguments(arguments);
    // Waits up to 120,000 ms, two minutes, for a slow application. QDBus::Block runs no event loop
    // meanwhile, so slots on this thread wait too.
    return m_bus.call(message, QDBus::Block, 120'000);
}

QVariant AtspiClient::property(const Object &object, const char *interface, const char *name)
{
    const QDBusMessage reply = call(object, "org.freedesktop.DBus.Properties", "Get",
                                    {QString::fromLatin1(interface), QString::fromLatin1(name)});
    // An error reply may carry its text as an argument, so the type is checked before the first
    // argument is taken for a value.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get answers with a variant inside the message's own, hence the two steps of unwrapping.
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
}

bool AtspiClient::listen(const QString &kind)
{
    const Object registry{"org.a11y.atspi.Registry", QDBusObjectPath("/org/a11y/atspi/registry")};
    // The short form goes first; a registry that refuses it answers with an error, and only then
    // is the longer one tried.
    if (call(registry, "org.a11y.atspi.Registry", "RegisterEvent", {kind}).type() == QDBusMessage::ReplyMessage)
        return true;
    // Newer registries take the properties to send along and the application.
    return call(registry, "org.a11y.atspi.Registry", "RegisterEvent", {kind, QStringList(), QString()}).type()
        == QDBusMessage::ReplyMessage;
}

bool AtspiClient::receive(const QString &interface)
{
    const Object daemon{"org.freedesktop.DBus", QDBusObjectPath("/org/freedesktop/DBus")};
    // For "org.a11y.atspi.Event.Object" this gives
    // type='signal',interface='org.a11y.atspi.Event.Object', which matches any sender and path.
    const QString rule = QStringLiteral("type='signal',interface='%1'").arg(interface);
    return call(daemon, "org.freedesktop.DBus", "AddMatch", {rule}).type() == QDBusMessage::ReplyMessage;
}

bool AtspiClient::onSignal(const QString &interface, const QString &member, QObject *receiver, const char *slot)
{
    // The empty service and path accept the signal from every application and object.
    return m_bus.connect(QString(), QString(), interface, member, receiver, slot);
}

std::vector<AtspiClient::Object> AtspiClient::applications()
{
    return children({"org.a11y.atspi.Registry", QDBusObjectPath("/org/a11y/atspi/accessible/root")});
}

std::vector<AtspiClient::Object> AtspiClient::children(const Object &of)
{
    const QDBusMessage reply = call(of, Accessible, "GetChildren");
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return objects(qvariant_cast<QDBusArgument>(reply.arguments().first()));
}

unsigned AtspiClient::role(const Object &of)
{
    const QDBusMessage reply = call(of, Accessible, "GetRole");
    return reply.arguments().isEmpty() ? 0 : reply.arguments().first().toUInt();
}

QString AtspiClient::name(const Object &of)
{
    return property(of, Accessible, "Name").toString();
}

QString AtspiClient::description(const Object &of)
{
    return property(of, Accessible, "Description").toString();
}

bool AtspiClient::doAction(const Object &of, int index)
{
    const QDBusMessage reply = call(of, "org.a11y.atspi.Action", "DoAction", {index});
    // False covers a failed call as well as an action that answered false.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().first().toBool();
}

bool AtspiClient::startAction(const Object &of, int index)
{
    QDBusMessage message = QDBusMessage::createMethodCall(of.first, of.second.path(),
                                                          QStringLiteral("org.a11y.atspi.Action"),
                                                          QStringLiteral("DoAction"));
    message << index;
    // True says only that the message was sent, not that the action ran or exists.
    return m_bus.send(message);
}

int AtspiClient::childCount(const Object &of)
{
    return property(of, Accessible, "ChildCount").toInt();
}

std::vector<unsigned> AtspiClient::state(const Object &of)
{
    const QDBusMessage reply = call(of, Accessible, "GetState");
    std::vector<unsigned> words;
    if (reply.arguments().isEmpty())
        return words;
    const QDBusArgument argument = qvariant_cast<QDBusArgument>(reply.arguments().first());
    argument.beginArray();
    while (!argument.atEnd()) {
        unsigned word = 0;
        argument >> word;
        // States are bits counted across the 32-bit words: state 33 is bit 1 of the second word.
        words.push_back(word);
    }
    argument.endArray();
    return words;
}

AtspiClient::Object AtspiClient::childAt(const Object &of, int index)
{
    const QDBusMessage reply = call(of, Accessible, "GetChildAtIndex", {index});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return object(qvariant_cast<QDBusArgument>(reply.arguments().first()));
}

int AtspiClient::tableRows(const Object &table)
{
    return property(table, "org.a11y.atspi.Table", "NRows").toInt();
}

AtspiClient::Object AtspiClient::cellAt(const Object &table, int row, int column)
{
    const QDBusMessage reply = call(table, "org.a11y.atspi.Table", "GetAccessibleAt", {row, column});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return object(qvariant_cast<QDBusArgument>(reply.arguments().first()));
}

AtspiClient::Object AtspiClient::find(const Object &from, unsigned wantedRole)
{
    return findWhere(from, [wantedRole](unsigned role, const Object &) { return role == wantedRole; });
}

AtspiClient::Object AtspiClient::find(const Object &from, unsigned wantedRole, const QString &wantedName)
{
    return findWhere(from, [&](unsigned role, const Object &object) {
        // The role is compared first because name() costs another round trip; with role 0 every
        // object visited is asked its name.
        return (wantedRole == 0 || role == wantedRole) && name(object) == wantedName;
    });
}

AtspiClient::Object AtspiClient::findWhere(const Object &from, const std::function<bool(unsigned, const Object &)> &wanted)
{
    const unsigned own = role(from);
    // The starting object is tested before the check below, so a table can itself be found
    // although nothing inside it can.
    if (wanted(own, from))
        return from;
    // A table may have a vast number of cells, and listing them would swamp the search; use
    // cellAt() or childAt() to reach them.
    if (own == Table || own == TreeTable || own == List)
        return {};
    for (const Object &child : children(from)) {
        const Object found = findWhere(child, wanted);
        // An empty bus name means "not found", so the first match in child order ends the whole
        // walk.
        if (!found.first.isEmpty())
            return found;
    }
    return {};
}
