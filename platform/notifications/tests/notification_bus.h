#pragma once

#include "platform/process/child_process.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

namespace platform::testing {

// A program the notification tests run (a bus, a display, a notification server), with what it wrote on
// its standard output kept apart from its errors. Stopped when the object goes.
class NotificationTestProgram {
public:
    NotificationTestProgram() = default;
    NotificationTestProgram(const NotificationTestProgram&) = delete;
    NotificationTestProgram& operator=(const NotificationTestProgram&) = delete;
    ~NotificationTestProgram();

    void start(const QString& program, const QStringList& arguments,
               const QMap<QString, QString>& environment = {});
    // The first line the program wrote on its standard output; empty when none came in time.
    QString firstLine();
    bool running() const { return _child.running(); }
    const QByteArray& errors() const { return _errors; }

private:
    ChildProcess _child;
    QByteArray _output;
    QByteArray _errors;
};

// A private session bus for one test, without the system's activatable services, so that calling a name
// nobody owns fails at once instead of starting a real notification server.
class NotificationTestBus {
public:
    NotificationTestBus();
    ~NotificationTestBus();
    NotificationTestBus(const NotificationTestBus&) = delete;
    NotificationTestBus& operator=(const NotificationTestBus&) = delete;

    const QString& address() const { return _address; }
    // A new connection to the bus; closed with the bus.
    QDBusConnection connect();

private:
    QTemporaryDir _folder;
    NotificationTestProgram _daemon;
    QString _address;
    QStringList _connections;
};

// What the client sent in one Notify call.
struct RecordedNotify {
    QString appName{};
    uint replacesId = 0;
    QString summary{};
    QString body{};
    QStringList actions{};
    QVariantMap hints{};
    int expireTimeout = 0;
    // The id the server answered with; 0 when it did not answer.
    uint answeredId = 0;
};

// A notification server on its own connection to the bus: owns org.freedesktop.Notifications, records the
// Notify calls, lists the capabilities it is given, and can refuse, fall silent, report a click or a close.
class RecordingNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // False when the name or the object could not be taken.
    bool serveOn(QDBusConnection connection);

    QStringList capabilities{QStringLiteral("body")};
    // Takes calls and never answers them.
    bool silent = false;
    // Answers Notify with an error.
    bool refuse = false;
    QList<RecordedNotify> notifies{};

    void invokeAction(uint id, const QString& actionKey);
    void close(uint id, uint reason = 2);

public slots:
    QStringList GetCapabilities(const QDBusMessage& message);
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout,
                const QDBusMessage& message);

private:
    std::unique_ptr<QDBusConnection> _connection;
    uint _lastId = 0;
};

} // namespace platform::testing
