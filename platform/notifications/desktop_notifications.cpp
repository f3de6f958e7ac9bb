/*
 * Sends notifications to the desktop's server over D-Bus and turns its click signals into
 * `responded`. initialize() has to succeed first: it asks for the server's capabilities, which
 * later decide on buttons and escaping, and subscribes to the signals; until then show() sends
 * nothing. Two maps tie the steps together: show() fills them, a click looks up the payload, and a
 * close drops both entries. Each coroutine checks a QPointer after its wait, because the object
 * may be destroyed while a reply is pending.
 */
#include "platform/notifications/desktop_notifications.h"

#include "platform/async/timeout_error.h"
#include "platform/core/user_error.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QLoggingCategory>
#include <QPointer>
#include <QVariantMap>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcNotifications, "platform.notifications")

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action the server reports when the notification itself is clicked.
const QString kDefaultAction = QStringLiteral("default");

// Titles and bodies are the program's own or the sender's text, never markup: cut to a length a pop-up can
// hold (not inside a surrogate pair), and escaped where the server would read markup in the body.
QString desktopPlainText(const QString& text, bool escapeMarkup) {
    QString cut = text;
    if (cut.size() > DesktopNotifications::maxTextLength) {
        // With 999 letters and then an emoji, the unit at index 999 is a high surrogate, so the
        // cut falls at 999 rather than 1000.
        qsizetype length = DesktopNotifications::maxTextLength;
        if (cut.at(length - 1).isHighSurrogate())
            --length;
        cut.truncate(length);
    }
    if (escapeMarkup) {
        // The ampersand goes first: after the others, it would turn "&lt;" into "&amp;lt;".
        // Escaping follows the cut so that no entity is split, which means the text sent may be
        // longer than maxTextLength.
        cut.replace(u'&', QStringLiteral("&amp;"));
        cut.replace(u'<', QStringLiteral("&lt;"));
        cut.replace(u'>', QStringLiteral("&gt;"));
    }
    return cut;
}

QDBusMessage desktopCall(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

} // namespace

DesktopNotifications::DesktopNotifications(Options options, QObject* parent)
    : LocalNotifications(parent)
    , _options(std::move(options)) {}

DesktopNotifications::~DesktopNotifications() = default;

QCoro::Task<bool> DesktopNotifications::initialize() {
    // Cleared up front, so a repeated call that fails leaves the object unavailable even if an
    // earlier one succeeded.
    _available = false;
    _capabilities.clear();
    if (!_options.bus.isConnected()) {
        qCInfo(lcNotifications) << "no desktop bus: notifications are off";
        co_return false;
    }
    QPointer<DesktopNotifications> self(this);
    const QDBusPendingCall call = _options.bus.asyncCall(desktopCall(QStringLiteral("GetCapabilities")),
                                                         int(_options.callLimit.count()));
    const QDBusMessage reply = co_await call;
    if (!self)
        co_return false;
    // A missing server or an expired limit arrives as an error message, not as an exception, so
    // the reply's type has to be tested.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCInfo(lcNotifications) << "no notification server:" << reply.errorName() << reply.errorMessage();
        co_return false;
    }
    _capabilities = reply.arguments().constFirst().toStringList();
    // Subscribes before `_available` lets show() send anything, so that a click on the first
    // notification can already be heard.
    listen();
    _available = true;
    co_return true;
}

void DesktopNotifications::listen() {
    // A repeated initialize() keeps the subscription it already has.
    if (_listening)
        return;
    // Naming the service keeps signals of any other program on the bus out: only the server that owns the
    // name can report a click.
    _listening = _options.bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                                      SLOT(onActionInvoked(uint, QString))) &&
                 _options.bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                                      SLOT(onNotificationClosed(uint, uint)));
    if (!_listening)
        qCWarning(lcNotifications) << "cannot listen to the notification server:" << _options.bus.lastError();
}

QStringList DesktopNotifications::actionList(const LocalNotification& notification) const {
    QStringList actions;
    if (!supportsActions())
        return actions;
    // The list is flat, each key followed by its label: one button gives "default", "", "ACCEPT",
    // "Accept". The default entry has no label, as it stands for a click on the notification
    // itself.
    actions << kDefaultAction << QString();
    for (const NotificationAction& action : notification.actions)
        actions << action.id << desktopPlainText(action.label, false);
    return actions;
}

QCoro::Task<void> DesktopNotifications::show(LocalNotification notification) {
    if (!_available)
        co_return;
    const bool markup = _capabilities.contains(QStringLiteral("body-markup"));
    QDBusMessage message = desktopCall(QStringLiteral("Notify"));
    // The order and types follow the Notify method: application, id to replace, icon, summary,
    // body, actions, hints, timeout. An id of 0 asks for a new notification, and -1 leaves the
    // display time to the server.
    message << _options.appName << _serverIds.value(notification.id, 0u) << QString()
            << desktopPlainText(notification.title, false) << desktopPlainText(notification.body, markup)
            << actionList(notification) << QVariantMap() << -1;
    QPointer<DesktopNotifications> self(this);
    // Copied before the wait, since the error below may be built after this object and its options
    // are gone.
    const std::chrono::milliseconds limit = _options.callLimit;
    const QDBusPendingCall call = _options.bus.asyncCall(message, int(limit.count()));
    const QDBusMessage reply = co_await call;
    // Tested before `self`, so the caller learns of a failure even when the object is gone; this
    // branch touches no members.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCWarning(lcNotifications) << "the notification server refused:" << reply.errorName()
                                   << reply.errorMessage();
        // The error name a call gets when its time limit runs out.
        if (reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply"))
            throw TimeoutError(QStringLiteral("The notification server"), limit);
        throw UserError(QStringLiteral("The desktop could not show the notification."));
    }
    if (!self)
        co_return;
    const uint serverId = reply.arguments().constFirst().toUInt();
    // The server may answer with a new id instead of the replaced one. If 7 was 12 and is now 15,
    // the entry for 12 must go; otherwise a late close of 12 would remove the mapping from 7 to
    // 15.
    if (const auto earlier = _serverIds.constFind(notification.id);
        earlier != _serverIds.constEnd() && *earlier != serverId)
        _shown.remove(*earlier);
    _serverIds.insert(notification.id, serverId);
    _shown.insert(serverId, Shown{notification.id, notification.payload});
}

void DesktopNotifications::onActionInvoked(uint serverId, const QString& actionKey) {
    // The server's signals also cover notifications of other programs; an id not in the map is not
    // ours. The entry stays after a click and goes only with the close.
    const auto shown = _shown.constFind(serverId);
    if (shown == _shown.constEnd())
        return;
    emit responded(NotificationResponse{actionKey, shown->payload});
}

void DesktopNotifications::onNotificationClosed(uint serverId, uint) {
    const auto shown = _shown.constFind(serverId);
    if (shown == _shown.constEnd())
        return;
    // Our id is read through the iterator before the erase invalidates it. With both entries gone,
    // the next show() of that id sends 0 and starts afresh.
    _serverIds.remove(shown->id);
    _shown.erase(shown);
}

std::unique_ptr<LocalNotifications> makeDesktopNotifications(DesktopNotifications::Options options) {
    return std::make_unique<DesktopNotifications>(std::move(options));
}

} // namespace platform

#include "moc_desktop_notifications.cpp"
