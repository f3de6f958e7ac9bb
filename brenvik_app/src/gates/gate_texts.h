#pragma once

#include <QString>

#include <optional>

namespace brenvik {

struct Account;

// What one gate shows; English only, whatever the interface language.
struct AgreeScreenTexts {
    QString title{};
    QString body{};
    QString agreementLead{};
    QString agreeLabel{};
    QString busyLabel{};
    QString otherLabel{};
    QString agreeKey{};
    QString otherKey{};
    QString screenKey{};
};

// The account as the gates name it: its e-mail address, else its phone number, else "Phone account".
QString accountLabel(const Account& account);
// The terms version the account accepted for the business app; none without a map, an entry or a value.
std::optional<QString> acceptedBusinessTerms(const Account& account);

// The join-app gate: the account has no business account yet.
AgreeScreenTexts joinAppTexts(const Account& account);
// The terms gate: the first-time wording until business terms were ever accepted, then the changed-terms one.
AgreeScreenTexts termsTexts(const Account& account);

} // namespace brenvik
