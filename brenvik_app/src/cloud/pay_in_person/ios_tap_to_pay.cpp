/*
 * Passes payment progress from the iPhone's native side to listeners and sets up the shared
 * channel payment code for iOS. An event given to send() goes out as one signal; a
 * TapToPayProgress keeps those of its own channel name, reads them with progressOf and emits the
 * number. NativeIosTapToPay adds the channel names and that listener, while paying itself stays
 * with ChannelTapToPay.
 */
#include "brenvik_app/src/cloud/pay_in_person/ios_tap_to_pay.h"

#include <algorithm>
#include <cmath>

namespace brenvik {

NativeEventChannels& NativeEventChannels::instance() {
    static NativeEventChannels channels;
    return channels;
}

void NativeEventChannels::send(const QString& channel, const QVariant& event) {
    emit eventSent(channel, event);
}

TapToPayProgress::TapToPayProgress(NativeEventChannels& events, QString channel, QObject* parent)
    : QObject(parent)
    , _channel(std::move(channel)) {
    // With `this` as the context object, Qt ends the connection when the listener is destroyed, so
    // the lambda never runs on a dead object.
    connect(&events, &NativeEventChannels::eventSent, this,
            [this](const QString& name, const QVariant& event) {
                if (name != _channel)
                    return;
                if (const std::optional<double> value = progressOf(event))
                    emit progressed(*value);
            });
}

std::optional<double> TapToPayProgress::progressOf(const QVariant& event) {
    switch (event.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        break;
    default:
        return std::nullopt;
    }
    const double value = event.toDouble();
    // A NaN would pass a clamp unchanged and show as no progress bar at all.
    if (std::isnan(value))
        return std::nullopt;
    // For example 1.7 becomes 1.0 and -0.2 becomes 0.0.
    return std::clamp(value, 0.0, 1.0);
}

QString NativeIosTapToPay::channelName() {
    return QStringLiteral("brenvik/ios-tap-to-pay");
}

QString NativeIosTapToPay::progressChannelName() {
    return QStringLiteral("brenvik/ios-tap-to-pay/progress");
}

NativeIosTapToPay::NativeIosTapToPay(PhonePlatform host, platform::MethodChannels& nativeSide,
                                     platform::MethodChannels& appSide, NativeEventChannels& events)
    : ChannelTapToPay(NativeChannel{channelName(), &nativeSide, &appSide}, PhonePlatform::ios, host)
    , _events(&events) {}

std::unique_ptr<TapToPayProgress> NativeIosTapToPay::progress() const {
    return std::make_unique<TapToPayProgress>(*_events, progressChannelName());
}

} // namespace brenvik

#include "moc_ios_tap_to_pay.cpp"
