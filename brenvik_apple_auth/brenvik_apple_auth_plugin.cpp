#include "brenvik_apple_auth/brenvik_apple_auth_plugin.h"

#include <QStringDecoder>
#include <QVariantMap>

namespace brenvik {

namespace {

const QString kAppleFailed = QStringLiteral("apple_failed");

// Far above what the cloud hands out; longer values are not the cloud's.
constexpr qsizetype kLongestArgument = 4096;

platform::MethodAnswer appleFailed(const char* message) {
    return platform::MethodAnswer::error(kAppleFailed, QString::fromLatin1(message));
}

// The arguments' nonce and state, when the arguments are a map of texts with both non-empty.
std::optional<std::pair<QString, QString>> nonceAndState(const QVariant& arguments) {
    if (arguments.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = arguments.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            return std::nullopt;
    }
    const QString nonce = map.value(QStringLiteral("nonce")).toString();
    const QString state = map.value(QStringLiteral("state")).toString();
    if (nonce.isEmpty() || state.isEmpty() || nonce.size() > kLongestArgument ||
        state.size() > kLongestArgument)
        return std::nullopt;
    return std::pair{nonce, state};
}

std::optional<QString> utf8Text(const std::optional<QByteArray>& bytes) {
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

BrenvikAppleAuthPlugin::BrenvikAppleAuthPlugin(platform::AppleIdAuthorizer& authorizer,
                                               const platform::AppWindowProvider& windows)
    : _authorizer(authorizer)
    , _windows(windows) {}

std::shared_ptr<BrenvikAppleAuthPlugin>
BrenvikAppleAuthPlugin::registerWith(platform::MethodChannels& channels,
                                     platform::AppleIdAuthorizer& authorizer,
                                     const platform::AppWindowProvider& windows) {
    auto plugin = std::make_shared<BrenvikAppleAuthPlugin>(authorizer, windows);
    channels.setDeferredHandler(
        QString::fromLatin1(channelName),
        [plugin](const platform::MethodCall& call, Reply reply) { plugin->handle(call, std::move(reply)); });
    return plugin;
}

void BrenvikAppleAuthPlugin::handle(const platform::MethodCall& call, Reply reply) {
    if (call.method == QStringLiteral("authorize")) {
        authorize(call.arguments, std::move(reply));
        return;
    }
    reply(platform::MethodAnswer::notImplemented());
}

void BrenvikAppleAuthPlugin::authorize(const QVariant& arguments, Reply reply) {
    if (_pending) {
        reply(platform::MethodAnswer::error(QStringLiteral("busy"),
                                            QStringLiteral("A sign-in is already open.")));
        return;
    }
    const auto given = nonceAndState(arguments);
    if (!given) {
        reply(appleFailed("Start sign-in again."));
        return;
    }
    QWindow* anchor = _windows.keyWindow();
    if (!anchor)
        anchor = _windows.mainWindow();
    if (!anchor) {
        reply(appleFailed("No active app window."));
        return;
    }
    _pending = std::move(reply);
    _expectedState = given->second;
    const quint64 request = ++_lastRequest;
    _controller = request;

    platform::AppleIdRequest asked;
    asked.scopes = {platform::AppleIdScope::fullName, platform::AppleIdScope::email};
    asked.nonce = given->first;
    asked.state = given->second;
    asked.anchor = anchor;
    std::weak_ptr<BrenvikAppleAuthPlugin> self = weak_from_this();
    _authorizer.perform(std::move(asked), [self, request](platform::AppleIdOutcome outcome) {
        if (auto plugin = self.lock())
            plugin->completed(request, outcome);
    });
}

void BrenvikAppleAuthPlugin::completed(quint64 request, const platform::AppleIdOutcome& outcome) {
    if (_controller != request)
        return;
    if (const auto* credential = std::get_if<platform::AppleIdCredential>(&outcome)) {
        finish(answerFor(*credential));
        return;
    }
    const auto& error = std::get<platform::AppleIdError>(outcome);
    if (error.authorizationError && error.code == platform::AppleIdError::canceledCode) {
        finish(
            platform::MethodAnswer::error(QStringLiteral("CANCELED"), QStringLiteral("Sign-in cancelled.")));
        return;
    }
    finish(appleFailed("Apple sign-in failed."));
}

platform::MethodAnswer
BrenvikAppleAuthPlugin::answerFor(const platform::AppleIdCredential& credential) const {
    const std::optional<QString> token = utf8Text(credential.identityToken);
    const std::optional<QString> code = utf8Text(credential.authorizationCode);
    if (!credential.appleId || credential.state != _expectedState || !token || !code)
        return appleFailed("Apple did not confirm sign-in.");
    // The e-mail the request asks for stays with the cloud, which reads it from the token.
    return platform::MethodAnswer::success(
        QVariantMap{{QStringLiteral("identity_token"), *token},
                    {QStringLiteral("code"), *code},
                    {QStringLiteral("name"), credential.fullName.value_or(QString())}});
}

void BrenvikAppleAuthPlugin::finish(platform::MethodAnswer answer) {
    Reply reply = std::move(_pending);
    _pending = nullptr;
    _expectedState.reset();
    _controller.reset();
    if (reply)
        reply(std::move(answer));
}

} // namespace brenvik
