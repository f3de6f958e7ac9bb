/*
 * Turns account and membership records into the JSON that the account routes answer with, and
 * works out which confirmation ways an account has. The two-step answers build on each other:
 * twoStepFlag() reads the account's own choice, the small predicates combine it with what the
 * account has set up, and stepUpJson() gathers their results. Nothing here changes a record, and
 * the current time is passed in by the caller.
 */
#include "tools/standins/cloud/account_json.h"

#include "tools/standins/cloud/json_values.h"

#include <QDateTime>

namespace cloud_standin {

namespace {

// Every protected area; two-step accounts confirm again before acting in any of them.
const QStringList& protectedAreas() {
    // Built once on first use; its order is the order the areas are sent in when the account has
    // no list of its own.
    static const QStringList areas{
        QStringLiteral("payments"), QStringLiteral("transactions"),     QStringLiteral("billing"),
        QStringLiteral("team"),     QStringLiteral("numbers"),          QStringLiteral("ai"),
        QStringLiteral("security"), QStringLiteral("delete_workspace"),
    };
    return areas;
}

} // namespace

// Shows at most four digits and never more than half of them: twelve digits leave the last 4,
// "123456" leaves "456", and a single digit leaves only the bullets. Spaces, "+" and other signs
// are dropped before counting.
QString maskedPhone(const QString& phone) {
    QString digits;
    for (const QChar c : phone) {
        if (c.isDigit())
            digits.append(c);
    }
    return QStringLiteral("\u2022\u2022\u2022\u2022 ") +
           digits.right(std::min<qsizetype>(4, digits.size() / 2));
}

Json userJson(const AccountRecord& account) {
    Json user = Json::object();
    user["id"] = platform::toStdString(account.id);
    user["email"] = platform::toStdString(account.email);
    user["has_email"] = true;
    user["name"] = platform::toStdString(account.name);
    if (account.phone)
        user["phone"] = platform::toStdString(*account.phone);
    user["emailVerified"] = account.emailVerified;
    user["totpEnabled"] = account.totpEnabled;
    if (account.avatarUrl)
        user["avatarUrl"] = platform::toStdString(*account.avatarUrl);
    // An account without a stored list counts as a user of the business app; a stored empty list
    // is sent as it is.
    user["apps"] = account.apps ? textList(*account.apps) : Json::array({"business"});
    // Terms that are missing or not an object are answered as the current version accepted for
    // "business".
    user["appTerms"] = account.appTerms.is_object() ? account.appTerms : Json{{"business", kTermsVersion}};
    return user;
}

Json tenantJson(const MembershipRecord& membership) {
    const BusinessRecord& business = membership.business;
    Json tenant = Json::object();
    tenant["id"] = platform::toStdString(business.id);
    tenant["slug"] = platform::toStdString(business.slug);
    tenant["name"] = platform::toStdString(business.name);
    tenant["role"] = platform::toStdString(membership.role);
    tenant["status"] = platform::toStdString(business.status);
    // Only what the business was given: a reader fills in the rest with its defaults.
    if (business.country)
        tenant["country"] = platform::toStdString(*business.country);
    if (business.language)
        tenant["language"] = platform::toStdString(*business.language);
    if (membership.tourDone)
        tenant["tour_done"] = *membership.tourDone;
    if (business.plan)
        tenant["plan_name"] = platform::toStdString(*business.plan);
    if (membership.section)
        tenant["section"] = platform::toStdString(*membership.section);
    // An empty list is still sent, so a reader can tell "no sections" from "not set".
    if (membership.sections)
        tenant["sections"] = textList(*membership.sections);
    if (membership.sectionOnly)
        tenant["sectionOnly"] = *membership.sectionOnly;
    if (membership.permissions)
        tenant["permissions"] = textList(*membership.permissions);
    return tenant;
}

namespace {

// A flag of the account's own two-step changes; none when it never set it.
std::optional<bool> twoStepFlag(const AccountRecord& account, const char* key) {
    // The type is checked as well as the key, because get<bool>() on a text or number would throw.
    // A value of another type therefore counts as never set.
    if (!account.twoStep.is_object() || !account.twoStep.contains(key) || !account.twoStep[key].is_boolean())
        return std::nullopt;
    return account.twoStep[key].get<bool>();
}

} // namespace

bool stepUpOn(const AccountRecord& account) {
    // The account's own choice wins both ways: a stored false turns two-step off even with an
    // authenticator app, a stored true turns it on without one.
    return twoStepFlag(account, "enabled").value_or(account.totpEnabled);
}

bool totpWay(const AccountRecord& account) {
    // Both conditions are needed: a stored "totp" of true does nothing until an app is set up.
    return account.totpEnabled && twoStepFlag(account, "totp").value_or(true);
}

std::optional<QString> smsWayPhone(const AccountRecord& account) {
    // With a phone number and no stored choice, text messages are a way; only a stored false takes
    // them away.
    if (!account.phone || !twoStepFlag(account, "sms").value_or(true))
        return std::nullopt;
    return account.phone;
}

QStringList stepUpAreasOf(const AccountRecord& account) {
    // Only a missing list means all areas. A stored empty list stays empty.
    return account.stepUpAreas.value_or(protectedAreas());
}

QStringList stepUpMethods(const AccountRecord& account) {
    QStringList usable;
    if (totpWay(account))
        usable.append(QStringLiteral("totp"));
    if (smsWayPhone(account))
        usable.append(QStringLiteral("sms"));
    // Email is added without a condition, so the result is never empty and email comes last.
    usable.append(QStringLiteral("email"));
    return usable;
}

Json stepUpJson(const AccountRecord& account, qint64 nowMs) {
    const bool enabled = stepUpOn(account);
    const QStringList usable = stepUpMethods(account);
    const std::optional<QString> phone = smsWayPhone(account);
    Json methods = Json::object();
    methods["totp"] = totpWay(account);
    // "totp" says the app is in use as a way, "totpReady" only that it is set up; they differ when
    // the account switched that way off.
    methods["totpReady"] = account.totpEnabled;
    if (phone)
        methods["sms"] = Json{{"phone", platform::toStdString(maskedPhone(*phone))}};
    methods["email"] = platform::toStdString(account.email);
    Json settings = Json::object();
    settings["enabled"] = enabled;
    // The stored areas are hidden, not lost, while two-step is off.
    settings["areas"] = enabled ? textList(stepUpAreasOf(account)) : Json::array();
    settings["usable"] = textList(usable);
    settings["methods"] = std::move(methods);
    // A phone number is enough here even when the account switched text messages off as a way.
    settings["smsAvailable"] =
        account.phone.has_value() || twoStepFlag(account, "smsAvailable").value_or(false);
    settings["minutes"] = 10;
    settings["elevatedUntil"] = nullptr;
    // A confirmation that ends exactly at nowMs no longer counts, and the member stays null.
    if (account.elevatedUntilMs && *account.elevatedUntilMs > nowMs)
        settings["elevatedUntil"] = platform::toStdString(
            QDateTime::fromMSecsSinceEpoch(*account.elevatedUntilMs, Qt::UTC).toString(Qt::ISODateWithMs));
    return settings;
}

} // namespace cloud_standin
