#pragma once

#include "platform/async/clock.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QString>

#include <optional>

namespace cloud_standin {

// How long a code that was sent works, and how many wrong tries end it.
constexpr qint64 kSentCodeSeconds = 10 * 60;
constexpr int kSentCodeTries = 5;

// A code on its way to a person, as the state keeps it (never the code itself).
struct SentCode {
    qint64 id = 0;
    // Where it went: an e-mail address or a phone number.
    QString target;
    // The phone sign-in challenge token it goes with.
    std::optional<qint64> challenge;
    qint64 createdMs = 0;
};

// The six-digit codes sent by e-mail or text message: random, stored only as their SHA-256, ten minutes
// on the stand-in's clock, single use, ended by the fifth wrong try. A scope names what a code is for
// and whose it is ("stepup:<account>:email", "signin:+447700900123"); a new code of a scope ends the
// earlier ones, so only the latest works.
class SentCodes {
public:
    SentCodes(SqliteFile& db, const platform::Clock& clock)
        : _db(db)
        , _clock(clock) {}

    // The raw code, for the outbox only.
    QString issue(const QString& scope, const QString& target, std::optional<qint64> challenge = {});
    // When the latest code of the scope was sent, if any was.
    std::optional<qint64> lastSentMs(const QString& scope);
    // The live code of the scope when `code` is it (and it belongs to `challenge` when one is given).
    // Throws CloudError 400 "invalid_code" otherwise; a wrong code counts a try. Not spent yet.
    SentCode check(const QString& scope, const QString& code, std::optional<qint64> challenge = {});
    void spend(qint64 id);
    // check() and spend().
    SentCode redeem(const QString& scope, const QString& code, std::optional<qint64> challenge = {});
    // Ends every live code of the scope.
    void end(const QString& scope);

private:
    SqliteFile& _db;
    const platform::Clock& _clock;
};

} // namespace cloud_standin
