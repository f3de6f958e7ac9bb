#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QUuid>

namespace brenvik {

struct IncomingCall;

// What the operating system's call interface shows of a placed call.
struct NativeCallStart {
    QString id{};
    QString callerName{};
    QString appName = QStringLiteral("Brenvik");
    // The call's subtitle, else the caller's name.
    QString handle{};
    bool video = false;
    // The ongoing-call notification; English in every language.
    QString notificationSubtitle = QStringLiteral("Calling…");
    QString notificationAction = QStringLiteral("Hang up");
    QMap<QString, QString> extra{};
};

// The system's call interface, the call window over the lock screen and the media client's loudspeaker
// preference. This desktop has no native side for the first two and no loudspeaker switch: the calls are
// made and do nothing. Every call may fail; the controller swallows the failures.
class NativeCallInterface {
public:
    virtual ~NativeCallInterface() = default;

    virtual QCoro::Task<void> startCall(NativeCallStart call);
    virtual QCoro::Task<void> callConnected(QString id);
    virtual QCoro::Task<void> endCall(QString id);
    virtual QCoro::Task<void> muteCall(QString id, bool muted);
    // "overLockScreen" on the method channel "brenvik/call_window"; a missing handler is ignored.
    virtual QCoro::Task<void> showOverLockScreen(bool over);
    virtual QCoro::Task<void> preferSpeaker(bool speaker);

    // The start of a placed call as the controller reports it.
    static NativeCallStart startOf(const IncomingCall& call);
};

// The UUID of version 5 (SHA-1) of a name in a namespace.
QUuid uuidV5(const QUuid& nameSpace, const QString& name);
// A call's id for the system: the UUID version 5 of the room name in the URL namespace, in lower case
// without braces.
QString nativeCallId(const QString& room);

} // namespace brenvik
