#pragma once

#include "platform/json/json.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

// The signed-in person as the cloud service describes them.
struct Account {
    bool hasEmail = true;
    std::optional<QString> phone{};
    QString id{};
    QString email{};
    QString name{};
    std::optional<QStringList> apps{};
    // App name -> the accepted terms version (none: not accepted yet).
    std::optional<QMap<QString, std::optional<QString>>> appTerms{};
    bool emailVerified = false;
    bool totpEnabled = false;
    std::optional<QString> avatarUrl{};

    // Never fails: absent keys take their defaults, values of another kind are read as their text form
    // (lists and maps of another kind count as absent).
    static Account fromJson(const Json& json);
};

// The avatar address when it is an https address on the sign-in provider's user-content host (or one of
// its sub-domains), 1 to 1000 characters, without user information and on no port but 443; else none.
std::optional<QString> safeAvatarUrl(const Json& value);

} // namespace brenvik
