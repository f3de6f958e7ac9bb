#pragma once

#include "platform/json/json.h"
#include "tools/standins/cloud/control/control_target.h"
#include "tools/standins/cloud/offset_clock.h"
#include "tools/standins/cloud/sqlite_file.h"
#include "tools/standins/cloud/token_store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace cloud_standin {

struct AccountRecord {
    QString id;
    QString email;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> avatarUrl;
    bool emailVerified = true;
    bool totpEnabled = false;
    // "active" or "disabled".
    QString status = QStringLiteral("active");
};

// A business (a tenant of the cloud).
struct BusinessRecord {
    QString id;
    QString slug;
    QString name;
    // "active", "suspended" or "archived".
    QString status = QStringLiteral("active");
    std::optional<QString> plan;
};

// One person's place in one business.
struct MembershipRecord {
    BusinessRecord business;
    // "owner", "admin", "member" or "viewer".
    QString role;
    std::optional<QString> section;
    std::optional<QStringList> sections;
    std::optional<bool> sectionOnly;
    std::optional<QStringList> permissions;
};

// The stand-in's whole state in one SQLite file: accounts (passwords as Argon2id records), businesses,
// memberships, invitations and tokens (only their hashes). Everything runs on the event loop's thread.
class CloudState {
public:
    static constexpr const char* fileName = "cloud.sqlite3";

    // Opens (creating) the file and its schema. Throws std::runtime_error when it cannot.
    CloudState(const QString& path, OffsetClock& clock);

    OffsetClock& clock() { return _clock; }
    qint64 nowMs() const { return _clock.nowMs(); }
    TokenStore& tokens() { return _tokens; }
    SqliteFile& file() { return _db; }

    // True when no account and no business is stored.
    bool empty();
    // Removes every row; the clock and the lifetimes stay.
    void reset();
    // Adds a fixture's accounts, businesses, memberships and invitations, all or nothing. Throws
    // std::runtime_error with a plain sentence when the fixture is unusable (fixture_seed.cpp).
    void seed(const Json& fixture);

    const Lifetimes& lifetimes() const { return _lifetimes; }
    void setLifetimes(const Lifetimes& lifetimes) { _lifetimes = lifetimes; }

    // By id, or by e-mail address (trimmed, any case).
    std::optional<AccountRecord> account(const QString& idOrEmail);
    bool passwordMatches(const QString& accountId, const QString& password);
    // Whether code is the account's authenticator code.
    bool totpMatches(const QString& accountId, const QString& code);
    // By id or slug.
    std::optional<BusinessRecord> business(const QString& idOrSlug);
    QList<MembershipRecord> memberships(const QString& accountId);
    std::optional<MembershipRecord> membership(const QString& accountId, const QString& businessIdOrSlug);
    // Invitations waiting for this e-mail address.
    int inviteCount(const QString& email);

private:
    OffsetClock& _clock;
    SqliteFile _db;
    TokenStore _tokens;
    Lifetimes _lifetimes;
};

QString normalisedEmail(const QString& email);

} // namespace cloud_standin
