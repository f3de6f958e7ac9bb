/*
 * Turns the JSON answer of a sign-in request into an account and its tokens, or throws
 * invalidAnswer(). Both readers take the account first through signedInAccount, then the tokens:
 * fromAnswer leaves them to Tokens::fromJson, while fromPhoneAnswer checks each field itself.
 * Nothing half-read gets out, since a failure throws before the SignedIn is returned.
 */
#include "brenvik_app/src/cloud/signed_in.h"

#include "brenvik_environment/api_exception.h"
#include "platform/async/clock.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <cmath>

namespace brenvik {

namespace {

// Past this a lifetime is a broken answer, not a long session (the same bound as the token reader's).
constexpr qint64 longestSignInLifetime = 10LL * 366 * 24 * 3600;

Account signedInAccount(const Json& answer) {
    if (!answer.is_object())
        throw SignedIn::invalidAnswer();
    const Json& user = platform::fields::member(answer, "user");
    if (!user.is_object())
        throw SignedIn::invalidAnswer();
    Account account = Account::fromJson(user);
    // Everything kept about the person is filed under the id.
    if (account.id.isEmpty())
        throw SignedIn::invalidAnswer();
    return account;
}

// A missing, empty or non-string token is refused here, so an unusable one is not taken for a
// sign-in.
QString requiredSignInToken(const Json& answer, const char* key) {
    const Json& value = platform::fields::member(answer, key);
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
        throw SignedIn::invalidAnswer();
    return platform::stringOf(value);
}

// Accepts 3600 and 3600.0; refuses 3600.5, "3600", negative values and anything above the bound of
// 316224000 seconds. Zero passes and gives a token that ends at once.
qint64 signInWholeSeconds(const Json& value) {
    qint64 seconds = -1;
    // Has to come before is_number_integer(), which is true for unsigned values too: a huge one
    // read as signed could wrap to a negative number.
    if (value.is_number_unsigned()) {
        const auto count = value.get<std::uint64_t>();
        seconds = count > std::uint64_t(longestSignInLifetime) ? -1 : qint64(count);
    } else if (value.is_number_integer()) {
        seconds = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        const double count = value.get<double>();
        // The range is checked before the cast, because converting a double that does not fit an
        // integer is undefined.
        if (std::isfinite(count) && count == std::trunc(count) &&
            std::abs(count) <= double(longestSignInLifetime))
            seconds = qint64(count);
    }
    if (seconds < 0 || seconds > longestSignInLifetime)
        throw SignedIn::invalidAnswer();
    return seconds;
}

} // namespace

ApiException SignedIn::invalidAnswer() {
    return ApiException(200, QStringLiteral("invalid_answer"),
                        QStringLiteral("Brenvik sent an answer this app cannot read. Please try again."));
}

SignedIn SignedIn::fromAnswer(const Json& answer, const platform::Clock& clock) {
    SignedIn signedIn;
    signedIn.account = signedInAccount(answer);
    // Token errors are replaced by the same error as the other unusable fields, so callers have
    // one case to handle.
    try {
        signedIn.tokens = Tokens::fromJson(answer, clock);
    } catch (const platform::UserError&) {
        throw invalidAnswer();
    }
    // Missing and null both mean no purchase; any other value that is not an object spoils the
    // whole answer.
    if (const Json& purchase = platform::fields::member(answer, "purchase"); !purchase.is_null()) {
        if (!purchase.is_object())
            throw invalidAnswer();
        signedIn.purchase = purchase;
    }
    if (const Json& device = platform::fields::member(answer, "trustedDevice"); !device.is_null()) {
        if (!device.is_string())
            throw invalidAnswer();
        // An empty device token counts as none issued, not as an error.
        if (!device.get_ref<const std::string&>().empty())
            signedIn.trustedDevice = platform::stringOf(device);
    }
    return signedIn;
}

SignedIn SignedIn::fromPhoneAnswer(const Json& answer, const platform::Clock& clock) {
    SignedIn signedIn;
    signedIn.account = signedInAccount(answer);
    signedIn.tokens.accessToken = requiredSignInToken(answer, "access_token");
    signedIn.tokens.refreshToken = requiredSignInToken(answer, "refresh_token");
    // No default lifetime: a token whose end is unknown would be kept past it.
    const qint64 seconds = signInWholeSeconds(platform::fields::member(answer, "expires_in"));
    // The bound on the lifetime also keeps this product far inside 64 bits.
    signedIn.tokens.expiresAt = QDateTime::fromMSecsSinceEpoch(clock.nowMs() + seconds * 1000, Qt::LocalTime);
    return signedIn;
}

} // namespace brenvik
