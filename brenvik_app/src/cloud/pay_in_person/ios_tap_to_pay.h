#pragma once

#include "brenvik_app/src/cloud/pay_in_person/native_tap_to_pay.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace brenvik {

// The native side's event channels: it sends events on a named channel and every listener of that name
// hears each one (a broadcast stream).
class NativeEventChannels : public QObject {
    Q_OBJECT
public:
    // The program's own.
    static NativeEventChannels& instance();

    // The native side sends one event.
    void send(const QString& channel, const QVariant& event);

signals:
    void eventSent(const QString& channel, const QVariant& event);
};

// The progress of a Tap to Pay payment on the iPhone, heard while this object lives: each event that is a
// number, clamped to 0.0 to 1.0; anything else is dropped.
class TapToPayProgress : public QObject {
    Q_OBJECT
public:
    TapToPayProgress(NativeEventChannels& events, QString channel, QObject* parent = nullptr);

    // What one event means as progress: none unless it is a number (a NaN is none too).
    static std::optional<double> progressOf(const QVariant& event);

signals:
    void progressed(double value);

private:
    QString _channel;
};

// Tap to Pay on an iPhone, over the channel "brenvik/ios-tap-to-pay" with progress on the event channel
// "brenvik/ios-tap-to-pay/progress".
class NativeIosTapToPay final : public ChannelTapToPay {
public:
    static QString channelName();
    static QString progressChannelName();

    // `host`: the platform the program runs on (tests pretend to be a phone); the registries default to the
    // program's own.
    explicit NativeIosTapToPay(PhonePlatform host = hostPhonePlatform(),
                               platform::MethodChannels& nativeSide = platform::MethodChannels::instance(),
                               platform::MethodChannels& appSide = appSideMethodChannels(),
                               NativeEventChannels& events = NativeEventChannels::instance());

    // Listening stops when the listener is destroyed.
    std::unique_ptr<TapToPayProgress> progress() const override;

private:
    NativeEventChannels* _events = nullptr;
};

} // namespace brenvik
