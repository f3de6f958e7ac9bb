/*
 * Keeps the e-mail address, provider and method of a sign-in in the region-scoped preferences,
 * each under its own fixed key. The readers answer directly, while the savers are coroutines that
 * have to be awaited. The e-mail and provider savers share storeSignInRecord, where none means
 * removal; the method saver writes its text as given.
 */
#include "brenvik_app/src/cloud/sign_in_records.h"

namespace brenvik {

namespace {

const QString signInRecordEmailKey = QStringLiteral("brenvik.email");
const QString signInRecordViaKey = QStringLiteral("brenvik.signin.via");
const QString signInRecordMethodKey = QStringLiteral("brenvik.signin.last");

// Takes its arguments by value, so they live in the coroutine frame while the preferences are
// written. An empty text counts as none: saving "" removes the record.
QCoro::Task<void> storeSignInRecord(Prefs prefs, QString key, std::optional<QString> value) {
    if (value && !value->isEmpty())
        co_await prefs.server().setString(std::move(key), *value);
    else
        co_await prefs.server().remove(std::move(key));
}

} // namespace

std::optional<QString> lastEmail(const Prefs& prefs) {
    return prefs.server().getString(signInRecordEmailKey);
}

QCoro::Task<void> saveLastEmail(Prefs prefs, std::optional<QString> email) {
    co_await storeSignInRecord(std::move(prefs), signInRecordEmailKey, std::move(email));
}

QCoro::Task<void> forgetLastEmail(Prefs prefs) {
    auto forget = saveLastEmail(std::move(prefs), std::nullopt);
    co_await std::move(forget);
}

std::optional<QString> signInVia(const Prefs& prefs) {
    return prefs.server().getString(signInRecordViaKey);
}

QCoro::Task<void> saveSignInVia(Prefs prefs, std::optional<QString> provider) {
    co_await storeSignInRecord(std::move(prefs), signInRecordViaKey, std::move(provider));
}

QCoro::Task<void> saveLastSignInMethod(Prefs prefs, QString method) {
    co_await prefs.server().setString(signInRecordMethodKey, std::move(method));
}

std::optional<QString> lastSignInMethod(const Prefs& prefs) {
    return prefs.server().getString(signInRecordMethodKey);
}

} // namespace brenvik
