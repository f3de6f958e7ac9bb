/*
 * Runs Tap to Pay over a named channel to the phone's native side, with calls in both directions.
 * A payment invokes "pay" and waits, while a handler on the app side answers the "connectionToken"
 * calls that arrive meanwhile. An answer that takes time travels as a PendingMethodAnswer inside a
 * QVariant; invokeChannelMethod unpacks it, waits for it and turns an error answer into an
 * exception. One program-wide flag keeps payments from overlapping, and it is cleared along with
 * the handler when the payment ends.
 */
#include "brenvik_app/src/cloud/pay_in_person/native_tap_to_pay.h"

#include "brenvik_app/src/cloud/pay_in_person/ios_tap_to_pay.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QVariantMap>

#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcTapToPay, "brenvik.pay_in_person")

namespace brenvik {

namespace {

// One payment at a time in the whole program, whichever phone platform takes it.
bool channelTapToPayRunning = false;

const QString kConnectionTokenMethod = QStringLiteral("connectionToken");

// The first token is the one fetched just before the payment; it is handed out once.
struct TapToPayTokens {
    std::optional<QString> first{};
    ConnectionTokenRefresh refresh{};
};

// Answers one "connectionToken" call of the native side with a fresh token. The failure goes back to the
// native side as an error answer; its code and message are the service's, never a secret.
QCoro::Task<void> answerWithFreshToken(ConnectionTokenRefresh refresh,
                                       std::shared_ptr<PendingMethodAnswer> pending) {
    QString code = QStringLiteral("connection_token_failed");
    QString message = QStringLiteral("The connection for Tap to Pay could not be fetched.");
    try {
        // An empty refresh ends as an error answer with the default code and message.
        if (!refresh)
            throw platform::UserError(message);
        QCoro::Task<QString> fetching = refresh();
        const QString secret = co_await std::move(fetching);
        pending->settle(platform::MethodAnswer::success(secret));
        co_return;
    } catch (const ApiException& error) {
        code = error.code();
        message = error.message();
    } catch (const platform::UserError& error) {
        // The code stays "connection_token_failed" here; any exception other than these two keeps
        // both defaults.
        message = error.message();
    } catch (...) {
    }
    qCWarning(lcTapToPay) << "A connection token for Tap to Pay could not be fetched:" << code;
    // Reached only after a failure, since success returns above. Every path has to settle, or the
    // native side would wait for its token for ever.
    pending->settle(platform::MethodAnswer::error(code, message));
}

platform::MethodAnswer answerNativeCall(const std::shared_ptr<TapToPayTokens>& tokens,
                                        const platform::MethodCall& call) {
    if (call.method != kConnectionTokenMethod)
        return platform::MethodAnswer::notImplemented();
    if (tokens->first) {
        // The token is taken out before it is returned, so the first call gets the secret fetched
        // with the connection and the second call already goes to refresh.
        const QString first = std::move(*tokens->first);
        tokens->first.reset();
        return platform::MethodAnswer::success(first);
    }
    auto pending = std::make_shared<PendingMethodAnswer>();
    // The coroutine holds its own copies of the refresh and of `pending`, so a fetch can still
    // finish after the payment has removed its handler.
    platform::startGuarded(nullptr, answerWithFreshToken(tokens->refresh, pending));
    // Success here means only that the call was taken; the real outcome, an error included, comes
    // through `pending`.
    return platform::MethodAnswer::success(PendingMethodAnswer::carry(pending));
}

QCoro::Task<std::optional<QString>> askTapToPayRequirements(NativeChannel channel, bool supported) {
    if (!supported)
        co_return QStringLiteral("Tap to Pay requires a supported phone.");
    QVariant answer;
    try {
        auto asking = invokeChannelMethod(*channel.nativeSide, channel.name, QStringLiteral("requirements"));
        answer = co_await std::move(asking);
    } catch (const platform::MissingPluginException&) {
        // A build whose native side has no Tap to Pay: the staff member needs another app, not another phone.
        co_return QStringLiteral("Tap to Pay is unavailable in this app. Use Brenvik Business or Brenvik "
                                 "Delivery.");
    }
    // No value, null and empty text all mean that the phone is ready. A PlatformException from the
    // call is not caught above and reaches the caller.
    if (!answer.isValid() || answer.isNull())
        co_return std::nullopt;
    const QString text = answer.toString();
    if (text.isEmpty())
        co_return std::nullopt;
    co_return text;
}

// The connection's own secret is left out on purpose of this map: the native side gets it by
// calling "connectionToken".
QVariantMap tapToPayArguments(const QString& clientSecret, const ConnectionToken& connection) {
    return {
        {QStringLiteral("client_secret"), clientSecret},
        {QStringLiteral("location"), platform::toVariant(connection.location)},
        {QStringLiteral("test"), connection.test},
        {QStringLiteral("on_behalf_of"), platform::toVariant(connection.onBehalfOf)},
        {QStringLiteral("tos_acceptance_permitted"), connection.tosAcceptancePermitted},
    };
}

QCoro::Task<void> payOverChannel(NativeChannel channel, bool supported, QString clientSecret,
                                 ConnectionToken connection, ConnectionTokenRefresh refresh) {
    if (!supported)
        throw TapToPayUnsupported(QStringLiteral("Supported phone required."));
    // Refused before anything is touched, so the running payment and its handler carry on undisturbed.
    if (channelTapToPayRunning)
        throw ApiException(409, QStringLiteral("card_pending"),
                           QStringLiteral("A card is already being taken."));
    // Nothing is awaited between the check and this line, so on one thread a second payment cannot
    // slip in between. The flag is a plain bool and gives no protection across threads.
    channelTapToPayRunning = true;

    auto tokens = std::make_shared<TapToPayTokens>();
    // With an empty secret `first` stays unset, and the native side's first call already fetches a
    // token.
    if (!connection.secret.isEmpty())
        tokens->first = connection.secret;
    tokens->refresh = std::move(refresh);
    // The handler must be up before "pay" is invoked, because the native side may ask for a token
    // while that call is still running.
    channel.appSide->setHandler(
        channel.name, [tokens](const platform::MethodCall& call) { return answerNativeCall(tokens, call); });

    // The exception is kept instead of thrown at once, so that the handler is removed and the flag
    // cleared on success and failure alike. A flag left true would refuse every later payment with
    // "card_pending".
    std::exception_ptr failure;
    try {
        auto paying = invokeChannelMethod(*channel.nativeSide, channel.name, QStringLiteral("pay"),
                                          tapToPayArguments(clientSecret, connection));
        co_await std::move(paying);
    } catch (const platform::PlatformException& error) {
        qCInfo(lcTapToPay) << "Tap to Pay did not take the card:" << error.code();
        const QString message =
            error.message().isEmpty() ? QStringLiteral("Check this card before retrying.") : error.message();
        // The native code is kept and only the type changes, so callers handle a card that was not
        // taken like a refusal by the service. Other exceptions go on unchanged.
        failure = std::make_exception_ptr(ApiException(409, error.code(), message));
    } catch (...) {
        failure = std::current_exception();
    }
    channel.appSide->removeHandler(channel.name);
    channelTapToPayRunning = false;
    if (failure)
        std::rethrow_exception(failure);
}

// Leaves the flag and the handler alone: payOverChannel clears them itself once its own "pay" call
// has ended.
QCoro::Task<void> cancelOverChannel(NativeChannel channel) {
    auto cancelling = invokeChannelMethod(*channel.nativeSide, channel.name, QStringLiteral("cancel"));
    co_await std::move(cancelling);
}

QCoro::Task<QString> freshConnectionTokenSecret(ControlApi& api, QString tenant, QString bill,
                                                QString platform) {
    QCoro::Task<ConnectionToken> fetching = InPersonApi::connectionToken(api, tenant, bill, platform);
    const ConnectionToken token = co_await std::move(fetching);
    co_return token.secret;
}

} // namespace

PhonePlatform hostPhonePlatform() {
#if defined(Q_OS_ANDROID)
    return PhonePlatform::android;
#elif defined(Q_OS_IOS)
    return PhonePlatform::ios;
#else
    return PhonePlatform::desktop;
#endif
}

void PendingMethodAnswer::settle(platform::MethodAnswer answer) {
    if (_settled)
        return;
    // The flag and the answer are stored before the signal goes out, because the waiting coroutine
    // reads answer() as soon as it resumes.
    _settled = true;
    _answer = std::move(answer);
    emit settled();
}

QVariant PendingMethodAnswer::carry(std::shared_ptr<PendingMethodAnswer> pending) {
    return QVariant::fromValue(std::move(pending));
}

std::shared_ptr<PendingMethodAnswer> PendingMethodAnswer::carried(const QVariant& value) {
    // Only the exact type counts. A carried null pointer also gives null here, so
    // invokeChannelMethod would hand it back as a plain value.
    if (value.metaType() != QMetaType::fromType<std::shared_ptr<PendingMethodAnswer>>())
        return nullptr;
    return value.value<std::shared_ptr<PendingMethodAnswer>>();
}

QCoro::Task<QVariant> invokeChannelMethod(platform::MethodChannels& channels, QString channel, QString method,
                                          QVariant arguments) {
    QVariant value = channels.invokeMethod(channel, method, arguments);
    const std::shared_ptr<PendingMethodAnswer> pending = PendingMethodAnswer::carried(value);
    if (!pending)
        co_return value;
    // A handler may settle before it returns. Its signal has then already gone out, and waiting
    // for it would never end.
    if (!pending->isSettled())
        co_await qCoro(pending.get(), &PendingMethodAnswer::settled);
    const platform::MethodAnswer& answer = pending->answer();
    switch (answer.kind()) {
    case platform::MethodAnswer::Kind::success:
        co_return answer.value();
    case platform::MethodAnswer::Kind::error:
        throw platform::PlatformException(answer.code(), answer.message(), answer.details());
    case platform::MethodAnswer::Kind::notImplemented:
        // Ends in the same exception as a channel without a handler, so callers need to catch only
        // one type for both.
        break;
    }
    throw platform::MissingPluginException(channel, method);
}

platform::MethodChannels& appSideMethodChannels() {
    // A registry apart from MethodChannels::instance(), so one channel name can have a handler for
    // each direction without one replacing the other.
    static platform::MethodChannels channels;
    return channels;
}

ConnectionTokenRefresh connectionTokenRefresh(ControlApi& api, QString tenant, QString bill,
                                              QString platform) {
    // The lambda is not a coroutine itself. It calls one that takes copies of the three strings,
    // so a running fetch does not depend on captures that may be gone; `api` is held by reference
    // and must still be alive.
    return [&api, tenant = std::move(tenant), bill = std::move(bill), platform = std::move(platform)] {
        return freshConnectionTokenSecret(api, tenant, bill, platform);
    };
}

ChannelTapToPay::ChannelTapToPay(NativeChannel channel, PhonePlatform platform, PhonePlatform host)
    : _channel(std::move(channel))
    , _platform(platform)
    , _host(host) {}

QCoro::Task<std::optional<QString>> ChannelTapToPay::requirements() const {
    // The task works on a copy of the channel and on the result of supported(), so it does not
    // need this object while it waits. The registries the channel points to must outlive it; pay
    // and cancel work the same way.
    return askTapToPayRequirements(_channel, supported());
}

QCoro::Task<void> ChannelTapToPay::pay(QString clientSecret, ConnectionToken connection,
                                       ConnectionTokenRefresh refresh) const {
    return payOverChannel(_channel, supported(), std::move(clientSecret), std::move(connection),
                          std::move(refresh));
}

QCoro::Task<void> ChannelTapToPay::cancel() const {
    return cancelOverChannel(_channel);
}

std::unique_ptr<TapToPayProgress> ChannelTapToPay::progress() const {
    return nullptr;
}

bool ChannelTapToPay::running() {
    // Turns true once a payment has passed both refusals, and false again before its result or
    // exception reaches the caller.
    return channelTapToPayRunning;
}

} // namespace brenvik

#include "moc_native_tap_to_pay.cpp"
