/*
 * Gives a test its own D-Bus daemon and a recording notification server to run on it. The bus
 * writes its configuration into a temporary folder, starts the daemon with it and takes the
 * address from the daemon's first output line; connect() then opens connections to that address.
 * The server is handed a connection through serveOn(), which must come before signals are sent or
 * calls refused, because both go out through the stored connection.
 */
#include "platform/notifications/tests/notification_bus.h"

#include "platform/testing/run_task.h"

#include <QFile>
#include <QTest>

#include <chrono>

namespace platform::testing {

namespace {

const QString kNotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationPath = QStringLiteral("/org/freedesktop/Notifications");

// A session bus that serves nothing by activation.
constexpr char kNotificationBusConfig[] =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

NotificationTestProgram::~NotificationTestProgram() {
    // stop() throws ProcessError when nothing was ever started, so it is called only for a running
    // child; one second after SIGTERM it turns to SIGKILL.
    if (_child.running())
        runTask(_child.stop(std::chrono::seconds(1)), std::chrono::seconds(10));
}

void NotificationTestProgram::start(const QString& program, const QStringList& arguments,
                                    const QMap<QString, QString>& environment) {
    _child.setOutputHandler([this](OutputChannel channel, const QByteArray& piece) {
        (channel == OutputChannel::standardOutput ? _output : _errors) += piece;
    });
    ProcessCommand command;
    command.program = program;
    command.arguments = arguments;
    command.environment = environment;
    runTask(_child.start(command));
}

// Runs the event loop while it waits, since the output arrives through it. A program that ends
// early cuts the ten seconds short.
QString NotificationTestProgram::firstLine() {
    (void)QTest::qWaitFor([&] { return _output.contains('\n') || !_child.running(); }, 10'000);
    const qsizetype end = _output.indexOf('\n');
    return end < 0 ? QString() : QString::fromUtf8(_output.left(end)).trimmed();
}

NotificationTestBus::NotificationTestBus() {
    const QString config = _folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QString::fromUtf8(kNotificationBusConfig).arg(_folder.path()).toUtf8());
    file.close();
    // With --nofork the daemon stays the direct child, so stopping that child stops the bus.
    _daemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    _address = _daemon.firstLine();
}

NotificationTestBus::~NotificationTestBus() {
    for (const QString& name : std::as_const(_connections))
        QDBusConnection::disconnectFromBus(name);
}

QDBusConnection NotificationTestBus::connect() {
    // Counted across all buses: connectToBus() returns the existing connection for a name already
    // in use, so a second bus reusing "notification-test-1" would be handed the first bus's
    // connection.
    static int made = 0;
    const QString name = QStringLiteral("notification-test-%1").arg(++made);
    _connections << name;
    return QDBusConnection::connectToBus(_address, name);
}

bool RecordingNotificationServer::serveOn(QDBusConnection connection) {
    _connection = std::make_unique<QDBusConnection>(connection);
    // The object goes first, so whoever sees the name owned can already call it.
    return _connection->registerObject(kNotificationPath, this, QDBusConnection::ExportAllSlots) &&
           _connection->registerService(kNotificationService);
}

void RecordingNotificationServer::invokeAction(uint id, const QString& actionKey) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kNotificationPath, kNotificationService, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    _connection->send(signal);
}

void RecordingNotificationServer::close(uint id, uint reason) {
    QDBusMessage signal = QDBusMessage::createSignal(kNotificationPath, kNotificationService,
                                                     QStringLiteral("NotificationClosed"));
    signal << id << reason;
    _connection->send(signal);
}

QStringList RecordingNotificationServer::GetCapabilities(const QDBusMessage& message) {
    // A delayed reply keeps QtDBus from sending the return value, so the caller waits until its
    // own timeout.
    if (silent)
        message.setDelayedReply(true);
    return capabilities;
}

uint RecordingNotificationServer::Notify(const QString& appName, uint replacesId, const QString&,
                                         const QString& summary, const QString& body,
                                         const QStringList& actions, const QVariantMap& hints,
                                         int expireTimeout, const QDBusMessage& message) {
    // Recorded before the flags are looked at, so silent and refused calls are listed too, with
    // answeredId 0. When both flags are set, silent wins.
    notifies.append(RecordedNotify{appName, replacesId, summary, body, actions, hints, expireTimeout, 0});
    if (silent) {
        message.setDelayedReply(true);
        return 0;
    }
    if (refuse) {
        message.setDelayedReply(true);
        _connection->send(
            message.createErrorReply(QDBusError::Failed, QStringLiteral("No notifications now.")));
        return 0;
    }
    // New notifications count up from 1 and a replacement keeps its id: calls with replacesId 0,
    // 1, 0 are answered with 1, 1, 2.
    notifies.last().answeredId = replacesId != 0 ? replacesId : ++_lastId;
    return notifies.last().answeredId;
}

} // namespace platform::testing

#include "moc_notification_bus.cpp"
