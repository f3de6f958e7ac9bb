#pragma once

#include "platform/json/json.h"
#include "tools/standins/cloud/cloud_state.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>

namespace cloud_standin {

// The device part of a sign-in completion body, checked member by member.
struct DeviceFields {
    QStringList deviceTokens;
    bool trustDevice = false;
    std::optional<QString> deviceName;
    std::optional<QString> platform;
    std::optional<QString> side;
    std::optional<QString> totp;
    // Where the sign-in came from, kept with a trusted device; empty when unknown.
    QString ip;
};

// The most trusted-device tokens one request may present.
constexpr int kMaxDeviceTokens = 10;

// An account's e-mail address and password lengths, the same wherever one is set.
constexpr qint64 kLongestAddress = 254;
constexpr qint64 kShortestPassword = 8;
constexpr qint64 kLongestPassword = 1024;

// Reads "totp", "deviceToken", "deviceTokens", "trustDevice", "deviceName", "platform" and "side"; a member
// of the wrong type is refused with 400.
// `from` is the caller's address.
DeviceFields readDeviceFields(const Json& body, const QHostAddress& from = {});

enum class AnswerKeys { camelCase, snakeCase };

// Completes a sign-in that the one-time token authorised: checks the account (and its authenticator code
// unless a trusted-device token of the account came along), spends the token and answers the person and a
// new sign-in's tokens, plus "trustedDevice" when asked and the token's "purchase" when it carries one.
// A two-step account without a code gets 401 "totp_required" and keeps its token for the next try.
Json finishSignIn(CloudState& state, const TokenRecord& oneTime, const DeviceFields& device, AnswerKeys keys);

} // namespace cloud_standin
