#pragma once

// A client of the accessibility bus that reads a window as a screen reader does: it asks the
// registry for the applications, walks their trees with GetChildren and asks each object for
// its name, description, role, states and relations, over D-Bus. The program under test
// runs in the same process, so every call waits with the event loop running: the program's
// side answers from that loop.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace AtSpi {

// The numbers of the bus's role, state and relation enumerations that the tests use.
inline constexpr quint32 RoleComboBox = 11;
inline constexpr quint32 RoleList = 31;
inline constexpr quint32 StateSelected = 23;
inline constexpr quint32 RelationLabelledBy = 2;

// An object on the bus: the connection that serves it and its path.
struct Ref
{
    QString service;
    QDBusObjectPath path;
    bool isNull() const { return path.path().isEmpty() || path.path() == QLatin1String("/org/a11y/atspi/null"); }
    friend bool operator==(const Ref &a, const Ref &b) { return a.service == b.service && a.path == b.path; }
};

struct Relation
{
    quint32 type = 0;
    QList<Ref> targets;
};

inline QDBusArgument &operator<<(QDBusArgument &argument, const Ref &ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, Ref &ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

inline QDBusArgument &operator<<(QDBusArgument &argument, const Relation &relation)
{
    argument.beginStructure();
    argument << relation.type << relation.targets;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, Relation &relation)
{
    argument.beginStructure();
    argument >> relation.type >> relation.targets;
    argument.endStructure();
    return argument;
}

} // namespace AtSpi

Q_DECLARE_METATYPE(AtSpi::Ref)
Q_DECLARE_METATYPE(AtSpi::Relation)

namespace AtSpi {

inline const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");

// The session's accessibility bus, started on demand through the session bus as the desktop
// starts it; error tells why there is none.
inline std::optional<QString> busAddress(QString &error)
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        error = QStringLiteral("no D-Bus session bus (DBUS_SESSION_BUS_ADDRESS): ") + session.lastError().message();
        return std::nullopt;
    }
    const QDBusMessage reply = session.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        error = QStringLiteral("the accessibility bus does not start (org.a11y.Bus): ") + reply.errorMessage();
        return std::nullopt;
    }
    return reply.arguments().constFirst().toString();
}

// What a screen reader does when it starts: it tells the session that one is running, and
// the toolkits turn their side of the bus on.
inline bool announceScreenReader(QString &error)
{
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
        << QVariant::fromValue(QDBusVariant(true));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(set);
    error = reply.errorMessage();
    return reply.type() == QDBusMessage::ReplyMessage;
}

class Reader
{
public:
    explicit Reader(const QString &address)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("screen reader")))
    {
        qDBusRegisterMetaType<Ref>();
        qDBusRegisterMetaType<QList<Ref>>();
        qDBusRegisterMetaType<Relation>();
        qDBusRegisterMetaType<QList<Relation>>();
    }
    ~Reader() { QDBusConnection::disconnectFromBus(QStringLiteral("screen reader")); }

    bool isConnected() const { return m_bus.isConnected(); }
    QDBusConnection &bus() { return m_bus; }
    QString lastError() const { return m_lastError; }

    // The applications the registry knows.
    QList<Ref> applications()
    {
        return children(Ref{QStringLiteral("org.a11y.atspi.Registry"),
                            QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))});
    }

    QString name(const Ref &object) { return property(object, QStringLiteral("Name")).toString(); }
    QString description(const Ref &object) { return property(object, QStringLiteral("Description")).toString(); }

    quint32 role(const Ref &object)
    {
        const QList<QVariant> reply = call(object, accessibleInterface, QStringLiteral("GetRole"));
        return reply.isEmpty() ? 0 : reply.constFirst().toUInt();
    }

    QList<Ref> children(const Ref &object)
    {
        const QList<QVariant> reply = call(object, accessibleInterface, QStringLiteral("GetChildren"));
        return reply.isEmpty() ? QList<Ref>() : qdbus_cast<QList<Ref>>(reply.constFirst());
    }

    bool hasState(const Ref &object, quint32 state)
    {
        const QList<QVariant> reply = call(object, accessibleInterface, QStringLiteral("GetState"));
        if (reply.isEmpty())
            return false;
        const QList<quint32> words = qdbus_cast<QList<quint32>>(reply.constFirst());
        const qsizetype word = state / 32;
        return word < words.size() && (words.at(word) & (1u << (state % 32)));
    }

    // The names of the objects that label this one ("labelled by").
    QStringList labelledBy(const Ref &object)
    {
        const QList<QVariant> reply = call(object, accessibleInterface, QStringLiteral("GetRelationSet"));
        QStringList names;
        if (reply.isEmpty())
            return names;
        for (const Relation &relation : qdbus_cast<QList<Relation>>(reply.constFirst()))
            if (relation.type == RelationLabelledBy)
                for (const Ref &target : relation.targets)
                    names << name(target);
        return names;
    }

    // The D-Bus interfaces the object offers (org.a11y.atspi.* without the prefix).
    QStringList interfaces(const Ref &object)
    {
        const QList<QVariant> reply = call(object, accessibleInterface, QStringLiteral("GetInterfaces"));
        QStringList names = reply.isEmpty() ? QStringList() : reply.constFirst().toStringList();
        names.replaceInStrings(QStringLiteral("org.a11y.atspi."), QString());
        return names;
    }

    // Every object under root in tree order, root first; the children of an object for which
    // descend says false are left out.
    QList<Ref> descendants(const Ref &root, const std::function<bool(const Ref &)> &descend)
    {
        QList<Ref> all{root};
        if (!descend(root))
            return all;
        for (const Ref &child : children(root))
            all += descendants(child, descend);
        return all;
    }

    // The top-level window of this process with the given title.
    std::optional<Ref> window(const QString &title)
    {
        for (const Ref &application : applications()) {
            if (name(application) != QCoreApplication::applicationName())
                continue;
            for (const Ref &top : children(application))
                if (name(top) == title)
                    return top;
        }
        return std::nullopt;
    }

    // Asks the registry to pass on events of this kind ("object:value-changed"), as a
    // reader does for what it wants to hear.
    bool registerEvent(const QString &event)
    {
        call(Ref{QStringLiteral("org.a11y.atspi.Registry"), QDBusObjectPath(QStringLiteral("/org/a11y/atspi/registry"))},
             QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"), {event});
        return m_lastError.isEmpty();
    }

private:
    QList<QVariant> call(const Ref &object, const QString &interface, const QString &method,
                         const QList<QVariant> &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path.path(), interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_bus.call(message, QDBus::BlockWithGui, 5000);
        m_lastError.clear();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            m_lastError = method + QStringLiteral(" on ") + object.path.path() + QStringLiteral(": ") + reply.errorMessage();
            return {};
        }
        return reply.arguments();
    }

    QVariant property(const Ref &object, const QString &name)
    {
        const QList<QVariant> reply = call(object, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                           {accessibleInterface, name});
        return reply.isEmpty() ? QVariant() : qvariant_cast<QDBusVariant>(reply.constFirst()).variant();
    }

    QDBusConnection m_bus;
    QString m_lastError;
};

// The events of one kind (the D-Bus signal: "PropertyChange", "StateChanged") that one
// object sends, once the reader has registered for them.
class EventSpy final : public QObject
{
    Q_OBJECT

public:
    EventSpy(Reader &reader, const Ref &object, const QString &kind, const QStringList &events)
    {
        m_listening = reader.bus().connect(object.service, object.path.path(), QStringLiteral("org.a11y.atspi.Event.Object"),
                                           kind, this, SLOT(received(QDBusMessage)));
        for (const QString &event : events)
            m_listening = m_listening && reader.registerEvent(event);
        // The program hears of the registration before it answers this.
        reader.name(object);
    }

    bool isListening() const { return m_listening; }

    // The values the events of this detail ("accessible-name") carried, in order.
    QStringList values(const QString &detail) const
    {
        QStringList all;
        for (const QDBusMessage &event : m_events)
            if (event.arguments().size() >= 4 && event.arguments().at(0).toString() == detail)
                all << qvariant_cast<QDBusVariant>(event.arguments().at(3)).variant().toString();
        return all;
    }

private slots:
    void received(const QDBusMessage &event) { m_events << event; }

private:
    bool m_listening = false;
    QList<QDBusMessage> m_events;
};

} // namespace AtSpi
