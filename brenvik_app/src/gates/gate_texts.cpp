/*
 * Builds the wording and element keys of the two gates from an account. joinAppTexts() has one
 * wording that names the account, while termsTexts() picks between a first-time and a
 * changed-terms wording by what acceptedBusinessTerms() finds. The texts are computed afresh from
 * the argument, so a changed account needs a new call to show.
 */
#include "brenvik_app/src/gates/gate_texts.h"

#include "brenvik_app/src/cloud/account.h"

namespace brenvik {
namespace {

const QString businessApp = QStringLiteral("Brenvik Business");

} // namespace

QString accountLabel(const Account& account) {
    // The flag counts as well as the text: an address held while `hasEmail` is false is passed
    // over, and the phone is tried next.
    if (account.hasEmail && !account.email.isEmpty())
        return account.email;
    if (account.phone && !account.phone->isEmpty())
        return *account.phone;
    return QStringLiteral("Phone account");
}

std::optional<QString> acceptedBusinessTerms(const Account& account) {
    if (!account.appTerms)
        return std::nullopt;
    const auto entry = account.appTerms->constFind(QStringLiteral("business"));
    if (entry == account.appTerms->constEnd())
        return std::nullopt;
    // The map's value is itself optional, so an entry without one comes out as none, just like a
    // missing entry.
    return entry.value();
}

AgreeScreenTexts joinAppTexts(const Account& account) {
    AgreeScreenTexts texts;
    texts.title = QStringLiteral("Create your Brenvik Business account");
    texts.body =
        QStringLiteral("You’re signed in to Brenvik as ") + accountLabel(account) +
        QStringLiteral(", but you don’t have a ") + businessApp +
        QStringLiteral(" account yet. It’s made with the same sign-in and profile, and what you do in "
                       "Brenvik’s apps helps each of them serve you better.");
    texts.agreementLead = QStringLiteral("By creating your account you agree to");
    texts.agreeLabel = QStringLiteral("Agree and create account");
    texts.busyLabel = QStringLiteral("Creating…");
    texts.otherLabel = QStringLiteral("Use another account");
    texts.agreeKey = QStringLiteral("join-app-create");
    texts.otherKey = QStringLiteral("join-app-other");
    texts.screenKey = QStringLiteral("join-app");
    return texts;
}

AgreeScreenTexts termsTexts(const Account& account) {
    AgreeScreenTexts texts;
    // Only presence is tested, not which version: an accepted value, even an empty string, selects
    // the changed-terms wording. That the terms are due is taken as given here.
    if (!acceptedBusinessTerms(account)) {
        texts.title = QStringLiteral("One last step");
        texts.body = QStringLiteral("To finish making your ") + businessApp + QStringLiteral(" account (") +
                     accountLabel(account) + QStringLiteral("), please read and agree to Brenvik’s terms.");
        texts.agreementLead = QStringLiteral("By creating your account you agree to");
        texts.agreeLabel = QStringLiteral("Agree and create account");
    } else {
        texts.title = QStringLiteral("Brenvik’s terms have changed");
        texts.body =
            QStringLiteral("Please read and agree to the new version to keep using Brenvik Business.");
        texts.agreementLead = QStringLiteral("By continuing you agree to");
        texts.agreeLabel = QStringLiteral("Agree and continue");
    }
    // From here on both wordings share the labels and keys, so the keys don't tell them apart.
    texts.busyLabel = QStringLiteral("Saving…");
    texts.otherLabel = QStringLiteral("Sign out");
    texts.agreeKey = QStringLiteral("terms-agree");
    texts.otherKey = QStringLiteral("terms-sign-out");
    texts.screenKey = QStringLiteral("terms-due");
    return texts;
}

} // namespace brenvik
