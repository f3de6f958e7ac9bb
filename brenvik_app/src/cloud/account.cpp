/*
 * Turns the cloud's JSON description of a person into an Account and decides which picture address
 * may be kept. Account::fromJson looks up one member at a time; most text goes through
 * accountText, which keeps null apart from text, while the picture address has to pass
 * safeAvatarUrl. A value that doesn't fit ends as a default or as nullopt, not as an error.
 */
#include "brenvik_app/src/cloud/account.h"

#include "platform/json/json_fields.h"

#include <QUrl>

namespace brenvik {

namespace {

// Google's host for profile pictures; only its own addresses are ever loaded as avatars.
const QString& avatarHost() {
    static const QString host = QStringLiteral("googleusercontent.com");
    return host;
}

const Json& accountMember(const Json& json, const char* key) {
    return platform::fields::member(json, key);
}

std::optional<QString> accountText(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    return platform::fields::textForm(value);
}

} // namespace

Account Account::fromJson(const Json& json) {
    Account account;
    // Only a JSON false clears this; null or the text "false" leaves it true.
    account.hasEmail = accountMember(json, "has_email") != Json(false);
    account.phone = accountText(accountMember(json, "phone"));
    account.id = accountText(accountMember(json, "id")).value_or(QString());
    account.email = accountText(accountMember(json, "email")).value_or(QString());
    account.name = accountText(accountMember(json, "name")).value_or(QString());
    // An empty list stays distinct from no list: [] gives an empty QStringList, any other kind
    // leaves nullopt.
    if (const Json& apps = accountMember(json, "apps"); apps.is_array()) {
        QStringList names;
        for (const Json& entry : apps)
            names << platform::fields::textForm(entry);
        account.apps = names;
    }
    if (const Json& terms = accountMember(json, "appTerms"); terms.is_object()) {
        QMap<QString, std::optional<QString>> versions;
        // An app with a null version still gets its entry, holding nullopt, so it differs from an
        // app that isn't listed.
        for (auto entry = terms.begin(); entry != terms.end(); ++entry)
            versions.insert(platform::toQString(entry.key()), accountText(entry.value()));
        account.appTerms = versions;
    }
    // The default runs the other way from hasEmail: anything but a JSON true counts as false.
    account.emailVerified = accountMember(json, "emailVerified") == Json(true);
    account.totpEnabled = accountMember(json, "totpEnabled") == Json(true);
    account.avatarUrl = safeAvatarUrl(accountMember(json, "avatarUrl"));
    return account;
}

std::optional<QString> safeAvatarUrl(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    const QString text = platform::stringOf(value);
    if (text.isEmpty() || text.size() > 1000)
        return std::nullopt;
    const QUrl address(text, QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QStringLiteral("https"))
        return std::nullopt;
    // port() is -1 when the address names none, so no port and 443 both pass while 8443 is
    // refused.
    if (!address.userInfo().isEmpty() || (address.port() != -1 && address.port() != 443))
        return std::nullopt;
    const QString host = address.host().toLower();
    // The added dot ties the match to a whole label: "a.googleusercontent.com" passes,
    // "xgoogleusercontent.com" doesn't.
    if (host != avatarHost() && !host.endsWith(QLatin1Char('.') + avatarHost()))
        return std::nullopt;
    return text;
}

} // namespace brenvik
