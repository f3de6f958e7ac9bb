/*
 * Gives the system's call interface its default behaviour and derives the id under which the
 * system knows a call. Apart from the lock-screen request, which goes out over a method channel,
 * the calls complete at once and have no effect. startOf fills a NativeCallStart from a call and
 * takes its id from nativeCallId, which hashes the room name through uuidV5, so one room yields
 * the same id whenever it is asked for and nobody has to store it.
 */
#include "brenvik_app/src/calls/native_call_interface.h"

#include "brenvik_app/src/calls/incoming_call.h"

#include "platform/core/method_channel.h"

#include <QCryptographicHash>

namespace brenvik {

QCoro::Task<void> NativeCallInterface::startCall(NativeCallStart) {
    co_return;
}

QCoro::Task<void> NativeCallInterface::callConnected(QString) {
    co_return;
}

QCoro::Task<void> NativeCallInterface::endCall(QString) {
    co_return;
}

QCoro::Task<void> NativeCallInterface::muteCall(QString, bool) {
    co_return;
}

QCoro::Task<void> NativeCallInterface::showOverLockScreen(bool over) {
    try {
        platform::MethodChannels::instance().invokeMethod(QStringLiteral("brenvik/call_window"),
                                                          QStringLiteral("overLockScreen"), QVariant(over));
    } catch (const platform::MissingPluginException&) {
        // No native side on this desktop.
    }
    co_return;
}

QCoro::Task<void> NativeCallInterface::preferSpeaker(bool) {
    co_return;
}

NativeCallStart NativeCallInterface::startOf(const IncomingCall& call) {
    NativeCallStart start;
    start.id = nativeCallId(call.room);
    start.callerName = call.callerName();
    const QString subtitle = call.lineLabel();
    start.handle = subtitle.isEmpty() ? call.callerName() : subtitle;
    start.video = call.video;
    start.extra = call.toMap();
    return start;
}

QUuid uuidV5(const QUuid& nameSpace, const QString& name) {
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    // The namespace goes in first, as its 16 bytes in network order; another order would give
    // other ids.
    sha1.addData(nameSpace.toRfc4122());
    sha1.addData(name.toUtf8());
    QByteArray bytes = sha1.result().left(16);
    // The upper half of byte 6 becomes the version, 5: a hash byte of 0xab turns into 0x5b.
    bytes[6] = char((quint8(bytes[6]) & 0x0f) | 0x50);
    // The top two bits of byte 8 become the variant, binary 10: 0xff turns into 0xbf.
    bytes[8] = char((quint8(bytes[8]) & 0x3f) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

QString nativeCallId(const QString& room) {
    static const QUuid url(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));
    return uuidV5(url, room).toString(QUuid::WithoutBraces);
}

} // namespace brenvik
