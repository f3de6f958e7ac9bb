#include "tools/standins/cloud/cloud_state.h"

#include "tools/standins/cloud/routes/two_step_totp.h"
#include "tools/standins/cloud/secrets.h"

#include <QStringList>

#include <iterator>
#include <string>

namespace cloud_standin {

namespace {

// Run at each opening, so every statement has to be harmless when its table or index exists.
// CREATE TABLE IF NOT EXISTS leaves an older table as it is: a new column of an existing table
// needs an entry in kAddedColumns too. The tokens and sent_codes tables do not reference accounts,
// so no cascade removes their rows.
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
    status TEXT NOT NULL DEFAULT 'active',
    market_demo_buyer INTEGER NOT NULL DEFAULT 0,
    step_up_areas TEXT,
    elevated_until_ms INTEGER,
    email_code_hash TEXT,
    phone_verified INTEGER NOT NULL DEFAULT 0,
    contact_ask INTEGER NOT NULL DEFAULT 0,
    apps TEXT,
    app_terms TEXT,
    two_step TEXT
);
CREATE TABLE IF NOT EXISTS businesses (
    id TEXT PRIMARY KEY,
    slug TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'active',
    plan TEXT,
    country TEXT,
    language TEXT,
    billing TEXT NOT NULL DEFAULT '{}',
    terms_accepted INTEGER NOT NULL DEFAULT 1,
    terms_change TEXT,
    details TEXT NOT NULL DEFAULT '{}'
);
CREATE TABLE IF NOT EXISTS memberships (
    account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    business TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
    role TEXT NOT NULL,
    section TEXT,
    sections TEXT,
    section_only INTEGER,
    permissions TEXT,
    tour_done INTEGER,
    ring INTEGER,
    custom_permissions INTEGER,
    PRIMARY KEY (account, business)
);
CREATE TABLE IF NOT EXISTS invites (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL,
    business TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
    role TEXT NOT NULL,
    section TEXT,
    token_hash TEXT UNIQUE,
    invited_by TEXT,
    used_ms INTEGER,
    status TEXT,
    expires_ms INTEGER
);
CREATE INDEX IF NOT EXISTS invites_email ON invites (email);
CREATE TABLE IF NOT EXISTS referrals (
    code TEXT PRIMARY KEY,
    existing_business INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS devices (
    id TEXT PRIMARY KEY,
    account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    platform TEXT NOT NULL,
    app TEXT NOT NULL,
    fcm_token TEXT NOT NULL,
    voip_token TEXT,
    app_version TEXT NOT NULL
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
CREATE TABLE IF NOT EXISTS sent_codes (
    id INTEGER PRIMARY KEY,
    scope TEXT NOT NULL,
    target TEXT NOT NULL,
    code_hash TEXT NOT NULL,
    challenge INTEGER,
    created_ms INTEGER NOT NULL,
    expires_ms INTEGER NOT NULL,
    wrong INTEGER NOT NULL DEFAULT 0,
    ended_ms INTEGER
);
CREATE INDEX IF NOT EXISTS sent_codes_scope ON sent_codes (scope);
CREATE TABLE IF NOT EXISTS passkeys (
    credential_id TEXT PRIMARY KEY,
    account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    public_key BLOB NOT NULL,
    sign_count INTEGER NOT NULL DEFAULT 0,
    created_ms INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS passkeys_account ON passkeys (account);
CREATE TABLE IF NOT EXISTS seen_releases (
    account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    app TEXT NOT NULL,
    release TEXT NOT NULL,
    revision TEXT NOT NULL,
    PRIMARY KEY (account, app, release, revision)
);
-- A business's growth campaigns as the fixture gave them (any JSON value), in the order given.
CREATE TABLE IF NOT EXISTS campaigns (
    id INTEGER PRIMARY KEY,
    business TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
    body TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS campaigns_business ON campaigns (business);
-- A business's market requests as the fixture or the control route gave them, in that order; "status",
-- "reason", "refund_pence" and "preparing" change as they are answered. "confirmation_key" is the key a
-- cancellation's first answer handed out.
CREATE TABLE IF NOT EXISTS market_requests (
    seq INTEGER PRIMARY KEY,
    business TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
    id TEXT NOT NULL,
    body TEXT NOT NULL,
    confirmation_key TEXT
);
CREATE INDEX IF NOT EXISTS market_requests_business ON market_requests (business, id);
-- Whether a member wants the business's market notifications.
CREATE TABLE IF NOT EXISTS market_notify (
    account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    business TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
    enabled INTEGER NOT NULL,
    PRIMARY KEY (account, business)
);
-- The person's pending change of sign-in address: one per account, until cancelled.
CREATE TABLE IF NOT EXISTS email_changes (
    account TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
    new_email TEXT NOT NULL,
    status TEXT NOT NULL,
    old_confirmed INTEGER NOT NULL DEFAULT 0,
    new_confirmed INTEGER NOT NULL DEFAULT 0,
    effective_ms INTEGER
);
-- A business's phone numbers in their order; "ring_to" is the JSON of whom the line rings, null for everyone
-- who takes calls.
CREATE TABLE IF NOT EXISTS phone_numbers (
    id INTEGER PRIMARY KEY,
    business TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
    number TEXT NOT NULL,
    runtime_line_id TEXT,
    answer_mode TEXT,
    ring_to TEXT
);
CREATE INDEX IF NOT EXISTS phone_numbers_business ON phone_numbers (business);
-- The AI assistants each person connected: "food" or "business" side, dates in ms, the granted levels by
-- area as a JSON object.
CREATE TABLE IF NOT EXISTS connector_connections (
    id TEXT PRIMARY KEY,
    account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    client_name TEXT NOT NULL DEFAULT '',
    audience TEXT NOT NULL DEFAULT 'business',
    created_ms INTEGER NOT NULL,
    last_used_ms INTEGER,
    scopes TEXT NOT NULL DEFAULT '{}'
);
-- A business's device accounts; a device's pending setup keeps only the hashes of its link token and code.
CREATE TABLE IF NOT EXISTS device_accounts (
    id INTEGER PRIMARY KEY,
    business TEXT NOT NULL,
    name TEXT NOT NULL,
    device_type TEXT NOT NULL,
    app_id INTEGER NOT NULL,
    email TEXT,
    signed_in INTEGER NOT NULL DEFAULT 0,
    last_seen_ms INTEGER,
    setup_token_hash TEXT,
    setup_code_hash TEXT,
    setup_expires_ms INTEGER
);
-- Businesses the service offers no device accounts (set by a control route).
CREATE TABLE IF NOT EXISTS device_accounts_off (
    business TEXT PRIMARY KEY
);
-- A business's AI settings: the offered providers (JSON, as given), the code it chose (null: the service's
-- pick) and its month's AI usage figures (a JSON object); no row: the defaults of routes/ai_settings.cpp.
CREATE TABLE IF NOT EXISTS ai_settings (
    business TEXT PRIMARY KEY REFERENCES businesses(id) ON DELETE CASCADE,
    providers TEXT,
    chosen TEXT,
    usage TEXT
);
-- A business's backups; "data" is the JSON copy of the rows a backup keeps (null while it runs or failed).
CREATE TABLE IF NOT EXISTS backups (
    id TEXT PRIMARY KEY,
    business TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    state TEXT NOT NULL,
    created_ms INTEGER NOT NULL,
    expires_ms INTEGER NOT NULL,
    data TEXT,
    error TEXT
);
CREATE TABLE IF NOT EXISTS backup_restores (
    id TEXT PRIMARY KEY,
    business TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
    backup_id TEXT NOT NULL,
    state TEXT NOT NULL,
    created_ms INTEGER NOT NULL,
    finished_ms INTEGER,
    error TEXT
);
-- What a business's backups offer (entitlement, add-on, ...), as JSON.
CREATE TABLE IF NOT EXISTS backup_settings (
    business TEXT PRIMARY KEY REFERENCES businesses(id) ON DELETE CASCADE,
    data TEXT NOT NULL
);
-- A business's money figures laid over the defaults of routes/money_state.cpp (usage, report, wallet,
-- controls, alerts, activity, purchases), as one JSON object.
CREATE TABLE IF NOT EXISTS money_state (
    business TEXT PRIMARY KEY REFERENCES businesses(id) ON DELETE CASCADE,
    data TEXT NOT NULL
);
-- The card checkouts the stand-in's payment page settles; "effect" (JSON) is what paying applies once and
-- "answers" counts the result answers given since paying.
CREATE TABLE IF NOT EXISTS checkouts (
    id TEXT PRIMARY KEY,
    business TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    item TEXT NOT NULL,
    amount_cents INTEGER NOT NULL,
    currency TEXT NOT NULL,
    effect TEXT NOT NULL,
    state TEXT NOT NULL,
    next TEXT NOT NULL,
    answers INTEGER NOT NULL DEFAULT 0,
    created_ms INTEGER NOT NULL,
    settled_ms INTEGER
);
-- Customers' card payments for website orders, as the payment provider settled them: whole pence of the
-- currency, "refunded" what went back so far, "status" "paid", "part_refunded" or "refunded".
CREATE TABLE IF NOT EXISTS card_payments (
    id TEXT PRIMARY KEY,
    business TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
    order_number INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    refunded INTEGER NOT NULL DEFAULT 0,
    currency TEXT NOT NULL,
    status TEXT NOT NULL,
    paid_ms INTEGER NOT NULL
);
-- The growth events the apps reported, as sent.
CREATE TABLE IF NOT EXISTS growth_events (
    id INTEGER PRIMARY KEY,
    body TEXT NOT NULL,
    at_ms INTEGER NOT NULL
);
)sql";

// Columns added since the first schema: a state file made before them gains them when opened.
constexpr struct {
    // Must be a table that kSchema creates, since ALTER TABLE fails on a missing one.
    const char* table;
    const char* column;
    // SQLite adds a NOT NULL column to an existing table only with a default that is not null,
    // which is why each NOT NULL entry carries one.
    const char* declaration;
} kAddedColumns[] = {
    {"accounts", "market_demo_buyer", "INTEGER NOT NULL DEFAULT 0"},
    {"accounts", "step_up_areas", "TEXT"},
    {"accounts", "elevated_until_ms", "INTEGER"},
    {"accounts", "email_code_hash", "TEXT"},
    {"accounts", "phone_verified", "INTEGER NOT NULL DEFAULT 0"},
    {"accounts", "contact_ask", "INTEGER NOT NULL DEFAULT 0"},
    {"accounts", "apps", "TEXT"},
    {"accounts", "app_terms", "TEXT"},
    {"accounts", "two_step", "TEXT"},
    {"businesses", "country", "TEXT"},
    {"businesses", "language", "TEXT"},
    {"businesses", "billing", "TEXT NOT NULL DEFAULT '{}'"},
    {"businesses", "terms_accepted", "INTEGER NOT NULL DEFAULT 1"},
    {"businesses", "terms_change", "TEXT"},
    {"businesses", "details", "TEXT NOT NULL DEFAULT '{}'"},
    {"memberships", "tour_done", "INTEGER"},
    {"invites", "used_ms", "INTEGER"},
    {"memberships", "ring", "INTEGER"},
    {"memberships", "custom_permissions", "INTEGER"},
    {"invites", "status", "TEXT"},
    {"invites", "expires_ms", "INTEGER"},
};

// Asks each table for its columns and adds only what is not there, because SQLite's ADD COLUMN
// fails on a column that exists. On a new file kSchema has made them all and nothing is altered.
void addMissingColumns(SqliteFile& db) {
    for (const auto& added : kAddedColumns) {
        // Table and column names cannot be bound as parameters, so the statement is put together
        // as text from the constants above.
        const std::string columns = std::string("PRAGMA table_info(") + added.table + ")";
        bool present = false;
        // Field 1 of a table_info row is the column's name.
        for (const QVariantList& row : db.rows(columns.c_str()))
            present = present || row[1].toString() == QLatin1String(added.column);
        if (!present) {
            const std::string alter = std::string("ALTER TABLE ") + added.table + " ADD COLUMN " +
                                      added.column + " " + added.declaration;
            db.run(alter.c_str());
        }
    }
}

// Keeps a null column apart from an empty text; the JSON builders leave out a member only for the
// former.
std::optional<QString> columnText(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

// Reads a list stored as JSON text. Null, unreadable text and JSON that is no array all give
// nullopt, while "[]" gives an empty list, which callers treat differently: no areas chosen is not
// the same as never chosen.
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

// The fallback covers both a null column and text that does not parse. The parsed value may be of
// any JSON type, so a caller that needs an object has to check.
Json columnJson(const QVariant& value, Json fallback) {
    if (value.isNull())
        return fallback;
    return platform::parseJson(value.toString()).value_or(std::move(fallback));
}

std::optional<qint64> columnNumber(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

// Three outcomes: nullopt for null, false for 0, true for any other number.
std::optional<bool> columnFlag(const QVariant& value) {
    const std::optional<qint64> number = columnNumber(value);
    return number ? std::optional<bool>(*number != 0) : std::nullopt;
}

// The order here fixes the indexes in accountOf(); a new column belongs at the end of the list.
// The password hash itself is not read, only whether there is one. The trailing space lets a WHERE
// clause follow directly.
constexpr const char* kAccountColumns =
    "SELECT id, email, name, phone, avatar_url, email_verified, totp_enabled, status, market_demo_buyer, "
    "step_up_areas, elevated_until_ms, password_hash IS NOT NULL, phone_verified, contact_ask, apps, "
    "app_terms, two_step FROM accounts ";

AccountRecord accountOf(const QVariantList& row) {
    AccountRecord account;
    account.id = row[0].toString();
    account.email = row[1].toString();
    account.name = row[2].toString();
    // Columns that may be null go through the column helpers, so "not set" survives into the
    // record; the NOT NULL flags are read directly.
    account.phone = columnText(row[3]);
    account.avatarUrl = columnText(row[4]);
    account.emailVerified = row[5].toLongLong() != 0;
    account.totpEnabled = row[6].toLongLong() != 0;
    account.status = row[7].toString();
    account.marketDemoBuyer = row[8].toLongLong() != 0;
    account.stepUpAreas = columnList(row[9]);
    account.elevatedUntilMs = columnNumber(row[10]);
    account.hasPassword = row[11].toLongLong() != 0;
    account.phoneVerified = row[12].toLongLong() != 0;
    account.contactAsk = row[13].toLongLong() != 0;
    account.apps = columnList(row[14]);
    // Missing terms stay a null value, which userJson() recognises and replaces; missing two-step
    // settings become an empty object, in which no flag is set.
    account.appTerms = columnJson(row[15], Json());
    account.twoStep = columnJson(row[16], Json::object());
    return account;
}

// Reads ten neighbouring fields starting at first, in the order of kBusinessColumns. This lets
// joined queries put the business columns anywhere in the row.
BusinessRecord businessOf(const QVariantList& row, int first = 0) {
    BusinessRecord business;
    business.id = row[first].toString();
    business.slug = row[first + 1].toString();
    business.name = row[first + 2].toString();
    business.status = row[first + 3].toString();
    business.plan = columnText(row[first + 4]);
    business.country = columnText(row[first + 5]);
    business.language = columnText(row[first + 6]);
    business.billing = columnJson(row[first + 7], Json::object());
    business.termsAccepted = row[first + 8].toLongLong() != 0;
    business.termsChange = columnJson(row[first + 9], Json());
    return business;
}

// The position of each name is its offset in businessOf(), and the count below moves the fields
// that follow in membershipOf().
constexpr const char* kBusinessColumns[] = {
    "id",      "slug",     "name",    "status",         "plan",
    "country", "language", "billing", "terms_accepted", "terms_change"};
constexpr int kBusinessColumnCount = int(std::size(kBusinessColumns));

// Gives the list with a table alias where a join needs one: "b." leads to "b.id, b.slug, ...", an
// empty prefix to the bare names.
std::string businessColumns(const char* prefix) {
    std::string list;
    for (const char* column : kBusinessColumns) {
        if (!list.empty())
            list += ", ";
        list += std::string(prefix) + column;
    }
    return list;
}

// Built once. The business columns come first, so the membership's own fields start at
// kBusinessColumnCount.
const std::string& membershipSelect() {
    static const std::string sql =
        "SELECT " + businessColumns("b.") +
        ", m.role, m.section, m.sections, m.section_only, m.permissions, m.tour_done "
        "FROM memberships m JOIN businesses b ON b.id = m.business ";
    return sql;
}

MembershipRecord membershipOf(const QVariantList& row) {
    // With ten business columns the role is field 10 and tour_done field 15, in the order of
    // membershipSelect().
    constexpr int at = kBusinessColumnCount;
    MembershipRecord membership;
    membership.business = businessOf(row);
    membership.role = row[at].toString();
    membership.section = columnText(row[at + 1]);
    membership.sections = columnList(row[at + 2]);
    membership.sectionOnly = columnFlag(row[at + 3]);
    membership.permissions = columnList(row[at + 4]);
    membership.tourDone = columnFlag(row[at + 5]);
    return membership;
}

// Here the invite's six fields come first and the business follows, the reverse of
// membershipSelect().
const std::string& inviteSelect() {
    static const std::string sql = "SELECT i.id, i.email, i.role, i.section, i.invited_by, i.used_ms, " +
                                   businessColumns("b.") +
                                   " FROM invites i JOIN businesses b ON b.id = i.business ";
    return sql;
}

InviteRecord inviteOf(const QVariantList& row) {
    InviteRecord invite;
    invite.id = row[0].toLongLong();
    invite.email = row[1].toString();
    invite.role = row[2].toString();
    invite.section = columnText(row[3]);
    invite.invitedBy = columnText(row[4]);
    invite.usedMs = columnNumber(row[5]);
    // Six is the number of invite columns before the business in inviteSelect(); a column added
    // there has to move this offset.
    invite.business = businessOf(row, 6);
    return invite;
}

// A slug for a new business: its name in lower-case letters and digits joined by "-", made unique.
QString slugFor(SqliteFile& db, const QString& name) {
    // Each run of other characters becomes a single "-", and none is put at the front. "Joe's
    // Café" gives "joe-s-caf-" after the loop, since "é" is not ASCII, and "joe-s-caf" once the
    // end is trimmed.
    QString base;
    for (const QChar c : name.toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            base.append(c);
        else if (!base.isEmpty() && !base.endsWith(u'-'))
            base.append(u'-');
    }
    while (base.endsWith(u'-'))
        base.chop(1);
    // A name without any ASCII letter or digit would leave nothing to build on.
    if (base.isEmpty())
        base = QStringLiteral("business");
    QString slug = base;
    // Ids are checked as well as slugs, because business() looks up both with the same text. With
    // "cafe" and "cafe-2" taken, the result is "cafe-3".
    for (int n = 2; db.row("SELECT 1 FROM businesses WHERE slug = ? OR id = ?", {slug, slug}); ++n)
        slug = base + u'-' + QString::number(n);
    return slug;
}

} // namespace

// The one form in which addresses are looked up. SQLite compares text case by case, so a row
// stored in another form would not be found.
QString normalisedEmail(const QString& email) {
    return email.trimmed().toLower();
}

CloudState::CloudState(const QString& path, OffsetClock& clock)
    : _clock(clock)
    , _db(path)
    , _tokens(_db, clock) {
    // The schema has to come first: addMissingColumns() can only alter tables that exist.
    _db.script(kSchema);
    addMissingColumns(_db);
}

// Looks at accounts and businesses only; rows left in other tables do not count. A query of two
// counts gives exactly one row, so the result can be read without a check.
bool CloudState::empty() {
    return _db.row("SELECT (SELECT count(*) FROM accounts) + (SELECT count(*) FROM businesses)")
               ->at(0)
               .toLongLong() == 0;
}

// Empties the tables but keeps them, in one transaction, so a failure part way leaves the earlier
// state whole.
void CloudState::reset() {
    _db.transaction([this] {
        // Tables that refer to others come before them, with businesses and accounts last, so no
        // row is left pointing at a deleted one.
        for (const char* statement : {"DELETE FROM device_accounts",
                                      "DELETE FROM device_accounts_off",
                                      "DELETE FROM connector_connections",
                                      "DELETE FROM ai_settings",
                                      "DELETE FROM phone_numbers",
                                      "DELETE FROM email_changes",
                                      "DELETE FROM market_notify",
                                      "DELETE FROM market_requests",
                                      "DELETE FROM growth_events",
                                      "DELETE FROM campaigns",
                                      "DELETE FROM seen_releases",
                                      "DELETE FROM passkeys",
                                      "DELETE FROM sent_codes",
                                      "DELETE FROM tokens",
                                      "DELETE FROM devices",
                                      "DELETE FROM referrals",
                                      "DELETE FROM invites",
                                      "DELETE FROM memberships",
                                      "DELETE FROM businesses",
                                      "DELETE FROM accounts"})
            _db.run(statement);
        // The tables the route areas make on first use go too, so that nothing of a run outlives a reset.
        for (const QVariantList& table :
             _db.rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
            // This pass also empties the schema's tables that are not named above, such as backups
            // and checkouts. The name is quoted because it comes from the database and may not be
            // a plain word.
            const std::string statement = "DELETE FROM \"" + table.at(0).toString().toStdString() + "\"";
            _db.run(statement.c_str());
        }
    });
}

// Tries the text as an id exactly as given, then as an address in its normalised form. An id match
// wins.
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
    // An account without a password matches nothing, and neither does an unknown id; the caller
    // cannot tell these cases apart.
    if (!row || row->at(0).isNull())
        return false;
    // The namespace is needed: inside the class the bare name would find this method, which hides
    // the free function.
    return cloud_standin::passwordMatches(password, row->at(0).toString());
}

// Accepts either of two kinds of code, and only while the authenticator app is enabled: the query
// itself leaves out accounts that have it off.
bool CloudState::totpMatches(const QString& accountId, const QString& code) {
    const std::optional<QVariantList> row =
        _db.row("SELECT totp_hash, two_step FROM accounts WHERE id = ? AND totp_enabled = 1", {accountId});
    if (!row || code.isEmpty())
        return false;
    // A fixture's fixed code, or the code of the authenticator app set up through the two-step routes.
    if (!row->at(0).isNull() && secretHash(code.trimmed()) == row->at(0).toString())
        return true;
    const Json twoStep = columnJson(row->at(1), Json::object());
    // The object check comes first because value() throws on any other JSON type.
    const Json secret = twoStep.is_object() ? twoStep.value("secret", Json()) : Json();
    // The code is checked against this state's clock, so a shifted clock changes which code is
    // right.
    return secret.is_string() && totpCodeMatches(platform::stringOf(secret), code, nowMs());
}

// One account's slug may equal another business's id. The comparison in ORDER BY is 1 for an id
// match and 0 otherwise, so descending order puts the id match first and LIMIT keeps it.
std::optional<BusinessRecord> CloudState::business(const QString& idOrSlug) {
    static const std::string sql = "SELECT " + businessColumns("") +
                                   " FROM businesses WHERE id = ? OR slug = ? ORDER BY id = ? DESC LIMIT 1";
    const std::optional<QVariantList> row = _db.row(sql.c_str(), {idOrSlug, idOrSlug, idOrSlug});
    if (!row)
        return std::nullopt;
    return businessOf(*row);
}

// Sorted by the row order of the businesses, not by when the person joined them.
QList<MembershipRecord> CloudState::memberships(const QString& accountId) {
    const std::string sql = membershipSelect() + "WHERE m.account = ? ORDER BY b.rowid";
    QList<MembershipRecord> result;
    for (const QVariantList& row : _db.rows(sql.c_str(), {accountId}))
        result.append(membershipOf(row));
    return result;
}

std::optional<MembershipRecord> CloudState::membership(const QString& accountId,
                                                       const QString& businessIdOrSlug) {
    // The business is resolved first so that a slug works too; the membership is then looked up by
    // the real id. An unknown business and a missing membership both give nullopt.
    const std::optional<BusinessRecord> found = business(businessIdOrSlug);
    if (!found)
        return std::nullopt;
    const std::string sql = membershipSelect() + "WHERE m.account = ? AND m.business = ?";
    const std::optional<QVariantList> row = _db.row(sql.c_str(), {accountId, found->id});
    if (!row)
        return std::nullopt;
    return membershipOf(*row);
}

// Uses the same conditions as invites(), so the number agrees with the length of that list; a
// change to one belongs in the other.
int CloudState::inviteCount(const QString& email) {
    return int(
        _db.row("SELECT count(*) FROM invites WHERE email = ? AND used_ms IS NULL", {normalisedEmail(email)})
            ->at(0)
            .toLongLong());
}

QList<InviteRecord> CloudState::invites(const QString& email) {
    // Invites already accepted have a used_ms and are left out; the rest come in the order of
    // their ids.
    const std::string sql = inviteSelect() + "WHERE i.email = ? AND i.used_ms IS NULL ORDER BY i.id";
    QList<InviteRecord> result;
    for (const QVariantList& row : _db.rows(sql.c_str(), {normalisedEmail(email)}))
        result.append(inviteOf(row));
    return result;
}

// Finds used invites as well, unlike invites(); a caller that must not accept one twice has to
// look at usedMs.
std::optional<InviteRecord> CloudState::invite(qint64 id) {
    const std::string sql = inviteSelect() + "WHERE i.id = ?";
    const std::optional<QVariantList> row = _db.row(sql.c_str(), {id});
    if (!row)
        return std::nullopt;
    return inviteOf(*row);
}

// The table holds only a hash of the token, so the given token is hashed and compared in that
// form. Used invites are found here too.
std::optional<InviteRecord> CloudState::inviteByToken(const QString& token) {
    if (token.isEmpty())
        return std::nullopt;
    const std::string sql = inviteSelect() + "WHERE i.token_hash = ?";
    const std::optional<QVariantList> row = _db.row(sql.c_str(), {secretHash(token)});
    if (!row)
        return std::nullopt;
    return inviteOf(*row);
}

void CloudState::acceptInvite(const InviteRecord& invite, const QString& accountId) {
    // Both writes stand or fall together: otherwise an invite could be spent without a membership,
    // or stay open after one was made.
    _db.transaction([&] {
        const QVariant section = invite.section ? QVariant(*invite.section) : QVariant();
        // The invite's single section is stored twice, as the section and as a list of one: "bar"
        // gives the section "bar" and the sections ["bar"]. Without a section both stay null.
        const QVariant sections =
            invite.section
                ? QVariant(platform::dumpJsonQ(Json::array({platform::toStdString(*invite.section)})))
                : QVariant();
        // The key is account and business together, so someone who is already a member keeps the
        // present role and sections, and the invite is still marked as used.
        _db.run("INSERT OR IGNORE INTO memberships (account, business, role, section, sections) "
                "VALUES (?, ?, ?, ?, ?)",
                {accountId, invite.business.id, invite.role, section, sections});
        _db.run("UPDATE invites SET used_ms = ? WHERE id = ?", {nowMs(), invite.id});
    });
}

bool CloudState::ownsBusiness(const QString& accountId) {
    return _db.row("SELECT 1 FROM memberships WHERE account = ? AND role = 'owner' LIMIT 1", {accountId})
        .has_value();
}

// Nullopt means the code is unknown; true and false tell what a known code is for. Spaces around
// the code are ignored, but its case counts.
std::optional<bool> CloudState::referralForExistingBusiness(const QString& code) {
    const std::optional<QVariantList> row =
        _db.row("SELECT existing_business FROM referrals WHERE code = ?", {code.trimmed()});
    if (!row)
        return std::nullopt;
    return row->at(0).toLongLong() != 0;
}

// Adds the business and its owner's membership in one transaction, so no business is left without
// an owner, then reads the new membership back.
MembershipRecord CloudState::createBusiness(const QString& accountId, const NewBusiness& business) {
    const QString id = QStringLiteral("biz_") + randomId().left(12);
    // These choices have no columns of their own; they are kept in the details object that
    // businessDetails() returns.
    Json details = Json::object();
    details["businessType"] = platform::toStdString(business.businessType);
    details["mcpFoodAllowed"] = business.mcpFoodAllowed;
    details["mcpBusinessAllowed"] = business.mcpBusinessAllowed;
    _db.transaction([&] {
        // The slug is worked out inside the transaction that inserts it, together with the check
        // that it is free.
        _db.run(
            "INSERT INTO businesses (id, slug, name, country, language, details) VALUES (?, ?, ?, ?, ?, ?)",
            {id, slugFor(_db, business.name), business.name, business.country, QStringLiteral("en"),
             platform::dumpJsonQ(details)});
        // The tour is stored as 0 rather than null, so tenantJson() sends "tour_done" as false
        // instead of leaving it out.
        _db.run("INSERT INTO memberships (account, business, role, tour_done) VALUES (?, ?, 'owner', 0)",
                {accountId, id});
    });
    // The dereference relies on the transaction above having stored both rows; a failed write must
    // leave by an exception before this line.
    return *membership(accountId, id);
}

// An unknown business gives an empty object, the same as one without details.
Json CloudState::businessDetails(const QString& businessId) {
    const std::optional<QVariantList> row =
        _db.row("SELECT details FROM businesses WHERE id = ?", {businessId});
    return row ? columnJson(row->at(0), Json::object()) : Json::object();
}

// Reads the whole object, replaces one member and writes it all back, so the other details stay.
// For an unknown business the update matches no row and nothing is stored.
void CloudState::setBusinessDetail(const QString& businessId, const char* key, const Json& value) {
    Json details = businessDetails(businessId);
    details[key] = value;
    _db.run("UPDATE businesses SET details = ? WHERE id = ?", {platform::dumpJsonQ(details), businessId});
}

void CloudState::setBusinessCountry(const QString& businessId, const QString& country) {
    _db.run("UPDATE businesses SET country = ? WHERE id = ?", {country, businessId});
}

// Sets only the flag; a stored terms_change stays as it is.
void CloudState::acceptTerms(const QString& businessId) {
    _db.run("UPDATE businesses SET terms_accepted = 1 WHERE id = ?", {businessId});
}

void CloudState::setTourDone(const QString& accountId, const QString& businessId, bool done) {
    // Once written, the value is no longer null, so the tenant's JSON carries the member from then
    // on.
    _db.run("UPDATE memberships SET tour_done = ? WHERE account = ? AND business = ?",
            {done, accountId, businessId});
}

// Only compares. Marking the address as verified is a separate call, markEmailVerified(), and the
// stored hash is left in place.
bool CloudState::emailCodeMatches(const QString& accountId, const QString& code) {
    const std::optional<QVariantList> row =
        _db.row("SELECT email_code_hash FROM accounts WHERE id = ?", {accountId});
    if (!row || row->at(0).isNull() || code.trimmed().isEmpty())
        return false;
    return secretHash(code.trimmed()) == row->at(0).toString();
}

void CloudState::markEmailVerified(const QString& accountId) {
    _db.run("UPDATE accounts SET email_verified = 1 WHERE id = ?", {accountId});
}

// Replaces the earlier end time, even by a sooner one; stepUpJson() treats a time that is not
// after its nowMs as no confirmation.
void CloudState::setElevatedUntil(const QString& accountId, qint64 untilMs) {
    _db.run("UPDATE accounts SET elevated_until_ms = ? WHERE id = ?", {untilMs, accountId});
}

// A device is recognised by its account and push token together. Registering it again updates its
// row and returns the same id; the same token under another account makes a new device.
QString CloudState::registerDevice(const QString& accountId, const Json& registration) {
    // A member that is missing or not a text becomes null. For the NOT NULL columns SQLite then
    // refuses the write; only the voip token may be absent.
    const auto text = [&registration](const char* key) {
        const auto found = registration.find(key);
        return found != registration.end() && found->is_string()
                   ? QVariant(platform::toQString(found->get<std::string>()))
                   : QVariant();
    };
    const QVariant pushToken = text("fcmToken");
    // In SQL nothing equals null, so a registration without a push token finds no known device and
    // goes on to the insert.
    if (const std::optional<QVariantList> known =
            _db.row("SELECT id FROM devices WHERE account = ? AND fcm_token = ?", {accountId, pushToken})) {
        // Every field is overwritten, so leaving out "voipToken" clears the one stored before.
        _db.run("UPDATE devices SET platform = ?, app = ?, voip_token = ?, app_version = ? WHERE id = ?",
                {text("platform"), text("app"), text("voipToken"), text("appVersion"), known->at(0)});
        return known->at(0).toString();
    }
    const QString id = QStringLiteral("dev_") + randomId().left(16);
    _db.run("INSERT INTO devices (id, account, platform, app, fcm_token, voip_token, app_version) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {id, accountId, text("platform"), text("app"), pushToken, text("voipToken"), text("appVersion")});
    return id;
}

std::optional<DeviceRecord> CloudState::device(const QString& id) {
    const std::optional<QVariantList> row = _db.row("SELECT id, account FROM devices WHERE id = ?", {id});
    if (!row)
        return std::nullopt;
    return DeviceRecord{row->at(0).toString(), row->at(1).toString()};
}

// Removing an id that does not exist changes nothing and is no error.
void CloudState::removeDevice(const QString& id) {
    _db.run("DELETE FROM devices WHERE id = ?", {id});
}

} // namespace cloud_standin
