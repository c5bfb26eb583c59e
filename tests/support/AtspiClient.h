#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

// What a screen reader does on the accessibility bus, spoken over plain D-Bus
// so that benchmarks measure the program's answers and nothing of a client
// library's caching, and tests read another process's windows as a user
// hears them.
class AtspiClient
{
public:
    using Object = std::pair<QString, QDBusObjectPath>; // bus name, path

    // Connects to the accessibility bus of the session; false if there is none.
    bool connect();

    // Asks the registry to pass on every event of `kind` ("object:", "focus:"),
    // so the applications send them: a screen reader listens to these.
    bool listen(const QString &kind);
    // Has the bus deliver every signal of `interface` here too
    // ("org.a11y.atspi.Event.Object"), as a screen reader's own library does.
    bool receive(const QString &interface);
    // Calls `slot` of `receiver` with each signal `member` of `interface`
    // that reaches this client (after receive()).
    bool onSignal(const QString &interface, const QString &member, QObject *receiver, const char *slot);
    // The applications the registry knows.
    std::vector<Object> applications();
    std::vector<Object> children(const Object &object);
    unsigned role(const Object &object);
    QString name(const Object &object);
    QString description(const Object &object);
    // Runs the object's action of that index (a menu item's first is "press").
    bool doAction(const Object &object, int index = 0);
    // The same without waiting for the answer, which a modal box that the
    // action opens may hold back.
    bool startAction(const Object &object, int index = 0);
    int childCount(const Object &object);
    std::vector<unsigned> state(const Object &object);
    Object childAt(const Object &object, int index);
    int tableRows(const Object &table);
    Object cellAt(const Object &table, int row, int column);

    // Depth first from `from`, never asking a table or a list for its children.
    Object find(const Object &from, unsigned wantedRole);
    // The same, for an object of that role and name (any role when 0).
    Object find(const Object &from, unsigned wantedRole, const QString &wantedName);

    static constexpr unsigned List = 31;    // ATSPI_ROLE_LIST
    static constexpr unsigned Table = 55;   // ATSPI_ROLE_TABLE
    static constexpr unsigned TreeTable = 65; // ATSPI_ROLE_TREE_TABLE

private:
    QDBusMessage call(const Object &object, const char *interface, const char *method,
                      const QVariantList &arguments = {});
    QVariant property(const Object &object, const char *interface, const char *name);
    Object findWhere(const Object &from, const std::function<bool(unsigned role, const Object &)> &wanted);

    QDBusConnection m_bus{QString()};
};
