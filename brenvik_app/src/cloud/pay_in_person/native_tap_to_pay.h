#pragma once

// Tap to Pay on a staff phone: the app's side of the method channel to the phone's native card terminal.
// The native side is not part of this program; what binds it is the channel's name, its methods, their
// arguments and answers, and the one method it calls back ("connectionToken").

#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "platform/core/method_channel.h"
#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class ControlApi;
class TapToPayProgress;

enum class PhonePlatform { android, ios, desktop };

// The platform this program was built for. Desktops never take Tap to Pay.
PhonePlatform hostPhonePlatform();

// An answer a channel handler gives later. The platform's channel registry answers at once, yet a card being
// tapped or a token being fetched takes time: such a handler answers with carry(pending), keeps `pending`
// and settles it when done. invokeChannelMethod awaits it.
class PendingMethodAnswer : public QObject {
    Q_OBJECT
public:
    // The first settle counts; later ones are ignored.
    void settle(platform::MethodAnswer answer);
    bool isSettled() const { return _settled; }
    const platform::MethodAnswer& answer() const { return _answer; }

    // The value a handler returns to stand for an answer given later.
    static QVariant carry(std::shared_ptr<PendingMethodAnswer> pending);
    // The pending answer a value stands for, or null for a plain value.
    static std::shared_ptr<PendingMethodAnswer> carried(const QVariant& value);

signals:
    void settled();

private:
    bool _settled = false;
    platform::MethodAnswer _answer{};
};

// Invokes `method` on `channel` of `channels` and waits for an answer given later. Raises as
// MethodChannels::invokeMethod does: PlatformException for an error answer, MissingPluginException when
// there is no handler or it does not implement the method.
QCoro::Task<QVariant> invokeChannelMethod(platform::MethodChannels& channels, QString channel, QString method,
                                          QVariant arguments = {});

// The handlers the app puts up for calls from the native side. (The platform's registry holds the native
// side's handlers, which the app calls.)
platform::MethodChannels& appSideMethodChannels();

// One named method channel, both ways.
struct NativeChannel {
    QString name{};
    // Where the native side's handler is: the app calls it.
    platform::MethodChannels* nativeSide = &platform::MethodChannels::instance();
    // Where the app's handler goes while it expects calls from the native side.
    platform::MethodChannels* appSide = &appSideMethodChannels();
};

// Tap to Pay asked of a program that does not run on the implementation's phone platform.
class TapToPayUnsupported : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// Gives a freshly fetched connection token's secret, for the native side's later "connectionToken" calls.
using ConnectionTokenRefresh = std::function<QCoro::Task<QString>()>;

// The product's refresh: a new connection token of the bill from the service, for the phone `platform`
// ("android" from the pay page). `api` outlives the payment.
ConnectionTokenRefresh connectionTokenRefresh(ControlApi& api, QString tenant, QString bill,
                                              QString platform);

// Tap to Pay over one phone platform's channel. Its texts are English in every language of the interface.
// Not a QObject on purpose: the client secret and connection tokens it carries never reach QML.
class ChannelTapToPay {
public:
    virtual ~ChannelTapToPay() = default;

    const NativeChannel& channel() const { return _channel; }
    // The platform this implementation runs on.
    PhonePlatform platform() const { return _platform; }
    // True only when the program runs on this implementation's platform: false on the desktop.
    bool supported() const { return _platform == _host; }

    // None when the phone is ready; otherwise a sentence for staff saying what is missing. Asks the native
    // side only when supported.
    QCoro::Task<std::optional<QString>> requirements() const;
    // Takes the card for the part whose `clientSecret` the bill holds. `connection` is the service's
    // connection answer fetched just before; its secret answers the native side's first "connectionToken"
    // call, `refresh` every later one. Fails with TapToPayUnsupported when not supported, with ApiException
    // 409 "card_pending" while another Tap to Pay payment runs anywhere in the program, and with ApiException
    // 409 and the native code when the phone did not take the card.
    QCoro::Task<void> pay(QString clientSecret, ConnectionToken connection,
                          ConnectionTokenRefresh refresh) const;
    // Asks the native side to stop the payment in progress; its failure passes on.
    QCoro::Task<void> cancel() const;
    // The progress of a payment, 0.0 to 1.0, while the returned listener lives; null where the native side
    // reports none (only the iPhone does).
    virtual std::unique_ptr<TapToPayProgress> progress() const;

    // A Tap to Pay payment runs somewhere in the program: one flag for all implementations.
    static bool running();

protected:
    // `host`: the platform the program runs on (tests pretend to be a phone).
    ChannelTapToPay(NativeChannel channel, PhonePlatform platform, PhonePlatform host);

private:
    NativeChannel _channel{};
    PhonePlatform _platform = PhonePlatform::desktop;
    PhonePlatform _host = PhonePlatform::desktop;
};

} // namespace brenvik

Q_DECLARE_METATYPE(std::shared_ptr<brenvik::PendingMethodAnswer>)
