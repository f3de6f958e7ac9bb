/*
 * Completes a sign-in that a one-time token has begun. The device fields are read from the request
 * body first; then the account and its second factor are checked, and only after that is the token
 * spent and a session started, in one transaction. A trusted-device token from an earlier sign-in
 * can stand in for the authenticator code.
 */
#include "tools/standins/cloud/sign_in.h"

#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/sessions.h"

namespace cloud_standin {

namespace {

bool knowsTrustedDevice(CloudState& state, const QString& accountId, const DeviceFields& device) {
    const qint64 now = state.nowMs();
    for (const QString& value : device.deviceTokens) {
        std::optional<TokenRecord> token = state.tokens().find(TokenKind::trustedDevice, value);
        // A device token counts only for the account it was issued to, and the first that
        // qualifies ends the search, so only that one has its last use updated.
        if (token && token->account == accountId && !token->revoked && !token->expiredAt(now)) {
            // The trusted devices list shows when and from where each last vouched for a sign-in.
            token->data["lastUsedMs"] = now;
            if (!device.ip.isEmpty())
                token->data["ip"] = platform::toStdString(device.ip);
            state.file().run("UPDATE tokens SET data = ? WHERE id = ?",
                             {platform::dumpJsonQ(token->data), token->id});
            return true;
        }
    }
    return false;
}

// An IPv4 address that arrives mapped into IPv6 is written in its plain dotted form, so the same
// device reads alike over either kind of socket.
QString addressText(const QHostAddress& from) {
    bool v4 = false;
    const quint32 plain = from.toIPv4Address(&v4);
    return v4 ? QHostAddress(plain).toString() : from.toString();
}

void checkSecondFactor(CloudState& state, const AccountRecord& account, const DeviceFields& device) {
    // Without an authenticator on the account the device tokens are not looked at, so their last
    // use stays as it was.
    if (!account.totpEnabled || knowsTrustedDevice(state, account.id, device))
        return;
    const QString code = device.totp.value_or(QString()).trimmed();
    // A missing code has its own error, apart from a wrong one, so the app can tell when to ask
    // for it. Both are thrown before the one-time token is spent, which lets the person retry with
    // the same token.
    if (code.isEmpty())
        throw CloudError(401, QStringLiteral("totp_required"),
                         QStringLiteral("Enter the 6-digit code from your authenticator app."));
    if (!state.totpMatches(account.id, code))
        throw CloudError(
            401, QStringLiteral("invalid_totp"),
            QStringLiteral("That code didn't work. Check your authenticator app and try again."));
}

} // namespace

DeviceFields readDeviceFields(const Json& body, const QHostAddress& from) {
    DeviceFields device;
    if (!from.isNull())
        device.ip = addressText(from);
    device.totp = optionalText(body, "totp");
    const std::optional<QString> first = optionalText(body, "deviceToken");
    device.deviceTokens = optionalTextList(body, "deviceTokens", kMaxDeviceTokens);
    // The single token goes to the front and is therefore tried first; one that is empty or
    // already in the list is not added again.
    if (first && !first->isEmpty() && !device.deviceTokens.contains(*first))
        device.deviceTokens.prepend(*first);
    device.trustDevice = optionalBool(body, "trustDevice").value_or(false);
    device.deviceName = optionalText(body, "deviceName");
    device.platform = optionalText(body, "platform");
    device.side = optionalText(body, "side");
    return device;
}

Json finishSignIn(CloudState& state, const TokenRecord& oneTime, const DeviceFields& device,
                  AnswerKeys keys) {
    const AccountRecord account = activeAccount(state, oneTime.account);
    checkSecondFactor(state, account, device);
    Json answer = Json::object();
    state.file().transaction([&] {
        // Spending comes first: if the token can't be marked, for instance because another request
        // used it after it was looked up, the exception leaves before a session exists.
        if (!state.tokens().markUsed(oneTime.id))
            throw CloudError(
                401, QStringLiteral("invalid_token"),
                QStringLiteral("This sign-in link or code is no longer valid. Please start again."));
        const SessionTokens session = startSession(state, account.id);
        answer["user"] = userJson(account);
        const bool camel = keys == AnswerKeys::camelCase;
        answer[camel ? "accessToken" : "access_token"] = platform::toStdString(session.accessToken);
        answer[camel ? "refreshToken" : "refresh_token"] = platform::toStdString(session.refreshToken);
        answer[camel ? "expiresIn" : "expires_in"] = session.expiresIn;
        if (device.trustDevice) {
            Json about = Json::object();
            about["deviceName"] = platform::toStdString(device.deviceName.value_or(QString()));
            about["platform"] = platform::toStdString(device.platform.value_or(QString()));
            if (!device.ip.isEmpty())
                about["ip"] = platform::toStdString(device.ip);
            // This token is issued without a family, so it isn't tied to the session started
            // above. Its value goes out in this answer, for the device to send back as a device
            // token at a later sign-in.
            const IssuedToken trusted = state.tokens().issue(
                TokenKind::trustedDevice,
                {.account = account.id, .lifetimeSeconds = kTrustedDeviceSeconds, .data = std::move(about)});
            answer["trustedDevice"] = platform::toStdString(trusted.value);
        }
        // A purchase stored with the one-time token is handed on unchanged; anything but an object
        // is left out of the answer.
        const auto purchase = oneTime.data.find("purchase");
        if (purchase != oneTime.data.end() && purchase->is_object())
            answer["purchase"] = *purchase;
    });
    return answer;
}

} // namespace cloud_standin
