/*
 * Turns a sign-in answer into Tokens or throws a UserError worded for the person. The access
 * token, the refresh token and the lifetime are checked in that order, so the first fault decides
 * the message.
 */
#include "brenvik_app/src/cloud/tokens.h"

#include "platform/async/clock.h"
#include "platform/core/user_error.h"

#include <cmath>

namespace brenvik {

namespace {

constexpr qint64 defaultLifetimeSeconds = 900;
// A lifetime beyond this is a broken answer, not a long session: storing it would keep a dead token.
constexpr qint64 longestLifetimeSeconds = 10LL * 366 * 24 * 3600;

// A missing, non-text or empty token gets the same message. The type is tested before get_ref,
// which throws on any other kind.
QString requiredToken(const Json& answer, const char* key, const QString& missing) {
    const auto found = answer.find(key);
    if (found == answer.end() || !found->is_string() || found->get_ref<const std::string&>().empty())
        throw platform::UserError(missing);
    return platform::toQString(found->get<std::string>());
}

qint64 lifetimeSeconds(const Json& answer) {
    const auto found = answer.find("expiresIn");
    if (found == answer.end() || found->is_null())
        return defaultLifetimeSeconds;
    const QString unusable =
        QStringLiteral("The sign-in answer from Brenvik has an unusable token lifetime. Please try again.");
    // Unsigned comes first because is_number_integer is true for it too, and a value beyond the
    // signed range would turn negative there.
    if (found->is_number_unsigned()) {
        const auto seconds = found->get<std::uint64_t>();
        if (seconds > static_cast<std::uint64_t>(longestLifetimeSeconds))
            throw platform::UserError(unusable);
        return static_cast<qint64>(seconds);
    }
    if (found->is_number_integer()) {
        const auto seconds = found->get<std::int64_t>();
        if (seconds < 0 || seconds > longestLifetimeSeconds)
            throw platform::UserError(unusable);
        return seconds;
    }
    if (found->is_number_float()) {
        const double seconds = found->get<double>();
        // The range is checked before the cast, which is undefined for a double that does not fit.
        // 899.9 becomes 899, while -0.5 is refused although it would cut to 0.
        if (!std::isfinite(seconds) || seconds < 0 || seconds > double(longestLifetimeSeconds))
            throw platform::UserError(unusable);
        return static_cast<qint64>(std::trunc(seconds));
    }
    throw platform::UserError(unusable);
}

} // namespace

Tokens Tokens::fromJson(const Json& answer, const platform::Clock& clock) {
    if (!answer.is_object())
        throw platform::UserError(
            QStringLiteral("The sign-in answer from Brenvik could not be read. Please try again."));
    Tokens tokens;
    tokens.accessToken = requiredToken(
        answer, "accessToken",
        QStringLiteral("The sign-in answer from Brenvik has no access token. Please try again."));
    tokens.refreshToken = requiredToken(
        answer, "refreshToken",
        QStringLiteral("The sign-in answer from Brenvik has no refresh token. Please try again."));
    const qint64 seconds = lifetimeSeconds(answer);
    // The longest lifetime is 316,224,000 seconds, so the product in milliseconds stays far inside
    // qint64.
    tokens.expiresAt = QDateTime::fromMSecsSinceEpoch(clock.nowMs() + seconds * 1000, Qt::LocalTime);
    return tokens;
}

} // namespace brenvik
