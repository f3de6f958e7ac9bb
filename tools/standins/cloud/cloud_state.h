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
    // The phone was confirmed with a text-message code.
    bool phoneVerified = false;
    // The service wants the person asked to confirm their phone (cleared once they were asked).
    bool contactAsk = false;
    std::optional<QString> avatarUrl;
    bool emailVerified = true;
    bool totpEnabled = false;
    // "active" or "disabled".
    QString status = QStringLiteral("active");
    bool marketDemoBuyer = false;
    // The areas whose routes demand a fresh confirmation until the account is elevated; none when the
    // fixture names none (then no route demands one).
    std::optional<QStringList> stepUpAreas;
    std::optional<qint64> elevatedUntilMs;
    bool hasPassword = false;
    // The apps the account has joined and the terms version it accepted for each; none (null) for the
    // business app joined with the current terms.
    std::optional<QStringList> apps;
    Json appTerms;
    // What the person changed of their two-step verification ("enabled", "totp", "sms" as the ways, the
    // authenticator's "secret" and the set-up's "pending" one, "smsAvailable"); a key it lacks keeps the
    // meaning the older columns give (account_json.h).
    Json twoStep = Json::object();
};

// A business (a tenant of the cloud).
struct BusinessRecord {
    QString id;
    QString slug;
    QString name;
    // "active", "suspended" or "archived".
    QString status = QStringLiteral("active");
    std::optional<QString> plan;
    std::optional<QString> country;
    std::optional<QString> language;
    // Members laid over the billing answer the stand-in makes up from status and plan.
    Json billing = Json::object();
    bool termsAccepted = true;
    // An announced change of the terms, as the terms answer carries it; null for none.
    Json termsChange;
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
    std::optional<bool> tourDone;
};

// An invitation to join a business, sent to an e-mail address.
struct InviteRecord {
    qint64 id = 0;
    QString email;
    BusinessRecord business;
    QString role;
    std::optional<QString> section;
    // The inviter's account id.
    std::optional<QString> invitedBy;
    std::optional<qint64> usedMs;
};

// What POST /api/me/business asks for.
struct NewBusiness {
    QString name;
    QString country;
    QString businessType;
    bool mcpFoodAllowed = false;
    bool mcpBusinessAllowed = false;
};

// A device registered for push messages.
struct DeviceRecord {
    QString id;
    QString account;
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
    // Removes every row of every table, the route areas' own too; the clock and the lifetimes stay.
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
    QList<InviteRecord> invites(const QString& email);
    std::optional<InviteRecord> invite(qint64 id);
    // By the raw token of its link, used or not.
    std::optional<InviteRecord> inviteByToken(const QString& token);
    // Makes the account a member as the invitation says (a member already keeps their place) and marks
    // the invitation used.
    void acceptInvite(const InviteRecord& invite, const QString& accountId);

    // Whether the account owns a business.
    bool ownsBusiness(const QString& accountId);
    // Whether a referral code is known, and whether it is one for businesses already on the service.
    std::optional<bool> referralForExistingBusiness(const QString& code);
    // A new active business owned by the account; its membership.
    MembershipRecord createBusiness(const QString& accountId, const NewBusiness& business);
    // Sets one member of a business's set-up details (company number, legal and trading names).
    void setBusinessDetail(const QString& businessId, const char* key, const Json& value);
    Json businessDetails(const QString& businessId);
    void setBusinessCountry(const QString& businessId, const QString& country);
    void acceptTerms(const QString& businessId);
    void setTourDone(const QString& accountId, const QString& businessId, bool done);

    bool emailCodeMatches(const QString& accountId, const QString& code);
    void markEmailVerified(const QString& accountId);
    void setElevatedUntil(const QString& accountId, qint64 untilMs);

    // The device id: the same account registering the same push token again keeps its id.
    QString registerDevice(const QString& accountId, const Json& registration);
    std::optional<DeviceRecord> device(const QString& id);
    void removeDevice(const QString& id);

private:
    OffsetClock& _clock;
    SqliteFile _db;
    TokenStore _tokens;
    Lifetimes _lifetimes;
};

QString normalisedEmail(const QString& email);

} // namespace cloud_standin
