#include "tools/standins/cloud/cloud_state.h"

#include "tools/standins/cloud/secrets.h"

#include <QStringList>

namespace cloud_standin {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id TEXT PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL DEFAULT '',
    phone TEXT,
    avatar_url TEXT,
    password_hash TEXT,
    email_verified INTEGER NOT NULL DEFAULT 1,
    totp_enabled INTEGER NOT NULL DEFAULT 0,
    totp_hash TEXT,
    status TEXT NOT NULL DEFAULT 'active'
);
CREATE TABLE IF NOT EXISTS businesses (
    id TEXT PRIMARY KEY,
    slug TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'active',
    plan TEXT
);
CREATE TABLE IF NOT EXISTS memberships (
    account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    business TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
    role TEXT NOT NULL,
    section TEXT,
    sections TEXT,
    section_only INTEGER,
    permissions TEXT,
    PRIMARY KEY (account, business)
);
CREATE TABLE IF NOT EXISTS invites (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL,
    business TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
    role TEXT NOT NULL,
    section TEXT,
    token_hash TEXT UNIQUE,
    invited_by TEXT
);
CREATE TABLE IF NOT EXISTS tokens (
    id INTEGER PRIMARY KEY,
    kind TEXT NOT NULL,
    hash TEXT NOT NULL UNIQUE,
    account TEXT NOT NULL,
    family TEXT NOT NULL DEFAULT '',
    ref TEXT NOT NULL DEFAULT '',
    created_ms INTEGER NOT NULL,
    expires_ms INTEGER NOT NULL,
    used_ms INTEGER,
    revoked INTEGER NOT NULL DEFAULT 0,
    rotated_from INTEGER,
    data TEXT NOT NULL DEFAULT '{}'
);
CREATE INDEX IF NOT EXISTS tokens_family ON tokens (family);
CREATE INDEX IF NOT EXISTS tokens_account ON tokens (account);
CREATE INDEX IF NOT EXISTS tokens_pending ON tokens (kind, ref);
CREATE INDEX IF NOT EXISTS tokens_rotated ON tokens (rotated_from);
)sql";

std::optional<QString> columnText(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

std::optional<QStringList> columnList(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    std::optional<Json> parsed = platform::parseJson(value.toString());
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    QStringList list;
    for (const Json& item : *parsed)
        list.append(platform::stringOf(item));
    return list;
}

constexpr const char* kAccountColumns =
    "SELECT id, email, name, phone, avatar_url, email_verified, totp_enabled, status FROM accounts ";

AccountRecord accountOf(const QVariantList& row) {
    AccountRecord account;
    account.id = row[0].toString();
    account.email = row[1].toString();
    account.name = row[2].toString();
    account.phone = columnText(row[3]);
    account.avatarUrl = columnText(row[4]);
    account.emailVerified = row[5].toLongLong() != 0;
    account.totpEnabled = row[6].toLongLong() != 0;
    account.status = row[7].toString();
    return account;
}

BusinessRecord businessOf(const QVariantList& row, int first = 0) {
    BusinessRecord business;
    business.id = row[first].toString();
    business.slug = row[first + 1].toString();
    business.name = row[first + 2].toString();
    business.status = row[first + 3].toString();
    business.plan = columnText(row[first + 4]);
    return business;
}

constexpr const char* kMembershipColumns =
    "SELECT b.id, b.slug, b.name, b.status, b.plan, m.role, m.section, m.sections, m.section_only, "
    "m.permissions FROM memberships m JOIN businesses b ON b.id = m.business ";

MembershipRecord membershipOf(const QVariantList& row) {
    MembershipRecord membership;
    membership.business = businessOf(row);
    membership.role = row[5].toString();
    membership.section = columnText(row[6]);
    membership.sections = columnList(row[7]);
    if (!row[8].isNull())
        membership.sectionOnly = row[8].toLongLong() != 0;
    membership.permissions = columnList(row[9]);
    return membership;
}

} // namespace

QString normalisedEmail(const QString& email) {
    return email.trimmed().toLower();
}

CloudState::CloudState(const QString& path, OffsetClock& clock)
    : _clock(clock)
    , _db(path)
    , _tokens(_db, clock) {
    _db.script(kSchema);
}

bool CloudState::empty() {
    return _db.row("SELECT (SELECT count(*) FROM accounts) + (SELECT count(*) FROM businesses)")
               ->at(0)
               .toLongLong() == 0;
}

void CloudState::reset() {
    _db.transaction([this] {
        for (const char* statement : {"DELETE FROM tokens", "DELETE FROM invites", "DELETE FROM memberships",
                                      "DELETE FROM businesses", "DELETE FROM accounts"})
            _db.run(statement);
    });
}

std::optional<AccountRecord> CloudState::account(const QString& idOrEmail) {
    const std::string byId = std::string(kAccountColumns) + "WHERE id = ?";
    if (std::optional<QVariantList> row = _db.row(byId.c_str(), {idOrEmail}))
        return accountOf(*row);
    const std::string byEmail = std::string(kAccountColumns) + "WHERE email = ?";
    if (std::optional<QVariantList> row = _db.row(byEmail.c_str(), {normalisedEmail(idOrEmail)}))
        return accountOf(*row);
    return std::nullopt;
}

bool CloudState::passwordMatches(const QString& accountId, const QString& password) {
    const std::optional<QVariantList> row =
        _db.row("SELECT password_hash FROM accounts WHERE id = ?", {accountId});
    if (!row || row->at(0).isNull())
        return false;
    return cloud_standin::passwordMatches(password, row->at(0).toString());
}

bool CloudState::totpMatches(const QString& accountId, const QString& code) {
    const std::optional<QVariantList> row =
        _db.row("SELECT totp_hash FROM accounts WHERE id = ? AND totp_enabled = 1", {accountId});
    if (!row || row->at(0).isNull() || code.isEmpty())
        return false;
    return secretHash(code.trimmed()) == row->at(0).toString();
}

std::optional<BusinessRecord> CloudState::business(const QString& idOrSlug) {
    const std::optional<QVariantList> row = _db.row("SELECT id, slug, name, status, plan FROM businesses "
                                                    "WHERE id = ? OR slug = ? ORDER BY id = ? DESC LIMIT 1",
                                                    {idOrSlug, idOrSlug, idOrSlug});
    if (!row)
        return std::nullopt;
    return businessOf(*row);
}

QList<MembershipRecord> CloudState::memberships(const QString& accountId) {
    const std::string sql = std::string(kMembershipColumns) + "WHERE m.account = ? ORDER BY b.rowid";
    QList<MembershipRecord> result;
    for (const QVariantList& row : _db.rows(sql.c_str(), {accountId}))
        result.append(membershipOf(row));
    return result;
}

std::optional<MembershipRecord> CloudState::membership(const QString& accountId,
                                                       const QString& businessIdOrSlug) {
    const std::optional<BusinessRecord> found = business(businessIdOrSlug);
    if (!found)
        return std::nullopt;
    const std::string sql = std::string(kMembershipColumns) + "WHERE m.account = ? AND m.business = ?";
    const std::optional<QVariantList> row = _db.row(sql.c_str(), {accountId, found->id});
    if (!row)
        return std::nullopt;
    return membershipOf(*row);
}

int CloudState::inviteCount(const QString& email) {
    return int(_db.row("SELECT count(*) FROM invites WHERE email = ?", {normalisedEmail(email)})
                   ->at(0)
                   .toLongLong());
}

} // namespace cloud_standin
