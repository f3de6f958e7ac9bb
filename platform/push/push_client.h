#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// What the system answered when asked to show notifications.
enum class PushPermission { authorized, provisional, denied, notDetermined };

// The kinds of notification permission a request asks for.
struct PushPermissionAsk {
    bool alert = false;
    bool badge = false;
    bool sound = false;
    bool provisional = false;
    bool critical = false;
    bool announcement = false;
    bool carPlay = false;
    bool appNotificationSettings = false;
};

// The visible part of a push message; either text may be missing.
struct PushNotification {
    std::optional<QString> title{};
    std::optional<QString> body{};
};

// One push message as the push service delivers it: text keys to text values, the notification the system
// shows while the application is not in front, and when the sender sent it.
struct PushMessage {
    QMap<QString, QString> data{};
    std::optional<PushNotification> notification{};
    std::optional<QDateTime> sentTime{};
};

// The platform's push-message client: its start, the notification permission, the push token with its
// refreshes, and the messages that arrive while the application runs or whose notification was opened.
class PushClient : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Throws when the client cannot start.
    virtual QCoro::Task<void> start() = 0;
    // The permission as it stands, without asking; throws when it cannot be read.
    virtual QCoro::Task<PushPermission> permission() = 0;
    virtual QCoro::Task<PushPermission> requestPermission(PushPermissionAsk ask) = 0;
    // The platform token the push token rests on (Apple's on Apple systems); none while it is missing.
    virtual QCoro::Task<std::optional<QString>> platformToken() = 0;
    // The push token; throws while the platform token is missing.
    virtual QCoro::Task<QString> token() = 0;
    // The message whose notification launched the application, once; none otherwise.
    virtual QCoro::Task<std::optional<PushMessage>> launchMessage() = 0;

signals:
    void tokenRefreshed(const QString& token);
    void messageReceived(const platform::PushMessage& message);
    void messageOpened(const platform::PushMessage& message);
};

// This platform's push client. Linux has no push service: it starts, never has a token, and never grants
// the permission (it reads and answers as not determined), so registrations forget the account.
std::unique_ptr<PushClient> makeSystemPushClient();

} // namespace platform
