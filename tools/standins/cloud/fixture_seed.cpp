// Loading a fixture: the JSON of --seed and of the control prefix's seed route.
//
//     {"accounts": [{"id", "email", "name"?, "phone"?, "phoneVerified"?, "contactAsk"?, "avatarUrl"?,
//                    "password"?, "totpCode"?, "emailVerified"?, "emailCode"?, "status"?, "marketDemoBuyer"?,
//                    "stepUpAreas"?, "apps"? (texts), "appTerms"? ({app: version or null}),
//                    "twoStep"? ({"smsAvailable"?}: text-message codes offered without a number yet)}],
//      "businesses": [{"id", "slug"?, "name"?, "status"?, "plan"?, "country"?, "language"?,
//                      "billing"? (members laid over the made-up billing answer),
//                      "terms"? ({"accepted"?, "change"?})}],
//      "memberships": [{"account", "business", "role", "section"?, "sections"?, "sectionOnly"?,
//                       "permissions"?, "tourDone"?, "ring"?, "customPermissions"?}],
//      "invites": [{"email", "business", "role"?, "section"?, "token"?, "invitedBy"?,
//                   "status"? ("declined" or "expired"), "expiresAt"? (ISO date and time)}],
//      "referrals": [{"code", "existingBusiness"?}],
//      "campaigns": [{"business", "campaign" (any JSON value, answered as given)}],
//      "marketRequests": [{"business", "request" (an object with an "id")}],
//      "phoneNumbers": [{"business", "number", "runtimeLineId"?, "answerMode"?, "ringTo"? ({"roles",
//      "users"})}],
//      "aiSettings": [{"business", "providers"? (any JSON, answered as given), "chosen"?, "usage"? (the AI
//                      usage figures, laid over the worked-out answer)}],
//      "connections": [{"id", "account", "clientName"?, "audience"? ("food" or "business"), "createdAt"?,
//                       "lastUsedAt"? (ISO dates and times), "scopes"? ({area: level})}]}
//
// Passwords, authenticator codes, e-mail codes and invitation tokens are plain test values in the fixture;
// only their hashes are stored.

#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/secrets.h"

#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QSet>

#include <initializer_list>
#include <stdexcept>

namespace cloud_standin {

namespace {

// The checks below end here, so a bad fixture reaches the caller of seed as a std::runtime_error
// whose sentence names the place. Being [[noreturn]], it lets the code after a check rely on the
// value without another branch.
[[noreturn]] void unusable(const QString& sentence) {
    throw std::runtime_error(sentence.toStdString());
}

// One object of a fixture list, read with its place for the error sentences.
class Entry {
public:
    // Keeps a reference to the JSON value and not a copy, so the value must outlive the Entry.
    // seed passes elements of the fixture, and termsOf passes a local that lives as long as its
    // Entry.
    Entry(const Json& value, QString where)
        : _value(value)
        , _where(std::move(where)) {
        if (!_value.is_object())
            unusable(_where + QStringLiteral(" is not an object."));
    }

    // Refuses unknown members instead of skipping them, so a misspelt "emial" is reported by name
    // and not silently lost. A member that seed starts to read must also be added to the list
    // passed here, or every fixture that uses it is refused.
    void allowOnly(std::initializer_list<const char*> keys) const {
        for (const auto& item : _value.items()) {
            bool known = false;
            for (const char* key : keys)
                known = known || item.key() == key;
            if (!known)
                unusable(QStringLiteral("%1 has an unknown member \"%2\".")
                             .arg(_where, platform::toQString(item.key())));
        }
    }

    // Absent and null both give nullopt. An empty text is a value and comes back as it is,
    // untrimmed. Nothing is converted: a "phone" of 123 without quotes is refused.
    std::optional<QString> text(const char* key) const {
        const auto found = _value.find(key);
        if (found == _value.end() || found->is_null())
            return std::nullopt;
        if (!found->is_string())
            unusable(QStringLiteral("%1: \"%2\" must be text.").arg(_where, QLatin1String(key)));
        return platform::toQString(found->get<std::string>());
    }

    // Goes through text(), so a wrong type gets its own sentence, while absent, null and blank all
    // count as missing. The result is trimmed: " a1 " comes back as "a1".
    QString required(const char* key) const {
        std::optional<QString> value = text(key);
        if (!value || value->trimmed().isEmpty())
            unusable(QStringLiteral("%1 needs \"%2\".").arg(_where, QLatin1String(key)));
        return value->trimmed();
    }

    // The fallback is checked like a given value, so a fallback outside the allowed list makes the
    // member compulsory. The comparison is exact: "Active" is refused where "active" is allowed.
    QString oneOf(const char* key, const QStringList& allowed, const QString& fallback) const {
        const QString value = text(key).value_or(fallback);
        if (!allowed.contains(value))
            unusable(QStringLiteral("%1: \"%2\" must be one of %3.")
                         .arg(_where, QLatin1String(key), allowed.join(QStringLiteral(", "))));
        return value;
    }

    // Keeps "not given" apart from false. Callers then either choose a default with value_or or
    // store the absence through nullable. Numbers and texts such as 1 or "true" are refused.
    std::optional<bool> flag(const char* key) const {
        const auto found = _value.find(key);
        if (found == _value.end() || found->is_null())
            return std::nullopt;
        if (!found->is_boolean())
            unusable(QStringLiteral("%1: \"%2\" must be true or false.").arg(_where, QLatin1String(key)));
        return found->get<bool>();
    }

    // An object member; nullopt when absent or null.
    std::optional<Json> object(const char* key) const {
        // Hands back a copy, so the result doesn't depend on the Entry or the fixture staying
        // alive.
        const auto found = _value.find(key);
        if (found == _value.end() || found->is_null())
            return std::nullopt;
        if (!found->is_object())
            unusable(QStringLiteral("%1: \"%2\" must be an object.").arg(_where, QLatin1String(key)));
        return *found;
    }

    // A list of texts, stored as its JSON text; null when absent.
    QVariant list(const char* key) const {
        const auto found = _value.find(key);
        if (found == _value.end() || found->is_null())
            return QVariant();
        // The flag starts as "is it an array", and anything else makes the loop walk an empty
        // array, so an object's values are never taken for list items. An empty list passes and is
        // stored as a list, not as null.
        bool texts = found->is_array();
        for (const Json& item : texts ? *found : Json::array())
            texts = texts && item.is_string();
        if (!texts)
            unusable(QStringLiteral("%1: \"%2\" must be a list of texts.").arg(_where, QLatin1String(key)));
        return platform::dumpJsonQ(*found);
    }

private:
    const Json& _value;
    QString _where;
};

// Returns a reference, so the empty list used for an absent or null member has to be static: a
// local one would be gone on return. The loops in seed then simply run zero times, and each list
// of a fixture is optional.
const Json& listOf(const Json& fixture, const char* key) {
    static const Json none = Json::array();
    const auto found = fixture.find(key);
    if (found == fixture.end() || found->is_null())
        return none;
    if (!found->is_array())
        unusable(QStringLiteral("The fixture's \"%1\" must be a list.").arg(QLatin1String(key)));
    return *found;
}

// An invalid QVariant stands for "not given", which keeps an absent member apart from one given as
// an empty text.
QVariant nullable(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}

// The same for flags: false is stored as false, and only an absent or null member becomes null.
QVariant nullable(const std::optional<bool>& flag) {
    return flag ? QVariant(*flag) : QVariant();
}

// Trims before hashing, so " 1234 " and "1234" in a fixture give the same hash. Without a secret
// the result is null and not the hash of an empty text.
QVariant hashed(const std::optional<QString>& secret) {
    return secret ? QVariant(secretHash(secret->trimmed())) : QVariant();
}

// The defaults are what a business without "terms" gets: accepted, with a null change.
struct SeededTerms {
    bool accepted = true;
    QVariant change;
};

SeededTerms termsOf(const Entry& business, const QString& where) {
    SeededTerms terms;
    const std::optional<Json> given = business.object("terms");
    if (!given)
        return terms;
    // The nested object gets an Entry of its own, so its members are checked as strictly as the
    // outer ones and an error names its place, such as "businesses[0].terms". The copy in given
    // has to live as long as this Entry.
    const Entry entry(*given, where + QStringLiteral(".terms"));
    entry.allowOnly({"accepted", "change"});
    terms.accepted = entry.flag("accepted").value_or(true);
    if (const std::optional<Json> change = entry.object("change"))
        terms.change = platform::dumpJsonQ(*change);
    return terms;
}

// An account's accepted terms by app: each version a text, or null for one not accepted yet.
QVariant appTermsOf(const Entry& account, const QString& where) {
    const std::optional<Json> given = account.object("appTerms");
    if (!given)
        return QVariant();
    // Only the versions are checked; any app name is accepted. {"a": "2", "b": null} passes, while
    // {"a": 2} is refused because the version is a number.
    for (const auto& [app, version] : given->items()) {
        if (!version.is_string() && !version.is_null())
            unusable(QStringLiteral("%1: \"appTerms\" must map apps to a text or null.").arg(where));
    }
    return platform::dumpJsonQ(*given);
}

// Gives the place used in the error sentences, counted from zero: place("accounts", 2) is
// "accounts[2]", the third account.
QString place(const char* list, size_t index) {
    return QStringLiteral("%1[%2]").arg(QLatin1String(list)).arg(index);
}

} // namespace

// Adds a fixture's entries to the state. Accounts and businesses are loaded first because the
// later lists look them up through account() and business(); a list that names either has to come
// after them. The first unusable entry throws out of the transaction's callback, so nothing after
// it is read.
void CloudState::seed(const Json& fixture) {
    if (!fixture.is_object())
        unusable(QStringLiteral("The fixture must be a JSON object."));
    // Runs before the transaction starts, so a misspelt list name is refused before any row is
    // written.
    Entry(fixture, QStringLiteral("The fixture"))
        .allowOnly({"accounts", "businesses", "memberships", "invites", "referrals", "campaigns",
                    "marketRequests", "phoneNumbers", "aiSettings", "connections"});
    const QStringList roles{QStringLiteral("owner"), QStringLiteral("admin"), QStringLiteral("member"),
                            QStringLiteral("viewer")};

    _db.transaction([&] {
        const Json& accounts = listOf(fixture, "accounts");
        for (size_t i = 0; i < accounts.size(); ++i) {
            const Entry entry(accounts[i], place("accounts", i));
            entry.allowOnly({"id", "email", "name", "phone", "phoneVerified", "contactAsk", "avatarUrl",
                             "password", "totpCode", "emailVerified", "emailCode", "status",
                             "marketDemoBuyer", "stepUpAreas", "apps", "appTerms", "twoStep"});
            const QString id = entry.required("id");
            // Normalised before the duplicate check and the insert, so both work on the same form
            // of the address.
            const QString email = normalisedEmail(entry.required("email"));
            if (!email.contains(u'@'))
                unusable(place("accounts", i) + QStringLiteral(": \"email\" is not an e-mail address."));
            // account() is asked with the id and with the address, since either one can name an
            // account elsewhere in a fixture. Checking first gives a sentence that names the
            // entry.
            if (account(id) || account(email))
                unusable(place("accounts", i) + QStringLiteral(" repeats an account id or e-mail address."));
            const std::optional<QString> password = entry.text("password");
            const std::optional<QString> totpCode = entry.text("totpCode");
            // Values are bound by position, so a new column needs its name, its question mark and
            // its value at the same place in all three lists. One member fills two columns: a
            // given "totpCode" both turns totp_enabled on and supplies totp_hash. Left out,
            // "emailVerified" counts as true but "phoneVerified" as false, and "twoStep" becomes
            // an empty object.
            _db.run(
                "INSERT INTO accounts (id, email, name, phone, avatar_url, password_hash, email_verified, "
                "totp_enabled, totp_hash, status, market_demo_buyer, step_up_areas, email_code_hash, "
                "phone_verified, contact_ask, apps, app_terms, two_step) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, email, entry.text("name").value_or(QString()), nullable(entry.text("phone")),
                 nullable(entry.text("avatarUrl")), password ? QVariant(hashPassword(*password)) : QVariant(),
                 entry.flag("emailVerified").value_or(true), totpCode.has_value(), hashed(totpCode),
                 entry.oneOf("status", {QStringLiteral("active"), QStringLiteral("disabled")},
                             QStringLiteral("active")),
                 entry.flag("marketDemoBuyer").value_or(false), entry.list("stepUpAreas"),
                 hashed(entry.text("emailCode")), entry.flag("phoneVerified").value_or(false),
                 entry.flag("contactAsk").value_or(false), entry.list("apps"),
                 appTermsOf(entry, place("accounts", i)),
                 platform::dumpJsonQ(entry.object("twoStep").value_or(Json::object()))});
        }

        const Json& businesses = listOf(fixture, "businesses");
        for (size_t i = 0; i < businesses.size(); ++i) {
            const Entry entry(businesses[i], place("businesses", i));
            entry.allowOnly(
                {"id", "slug", "name", "status", "plan", "country", "language", "billing", "terms"});
            const QString id = entry.required("id");
            // A business without a slug uses its id as one. The trim is needed because text(),
            // unlike required(), returns the value as written.
            const QString slug = entry.text("slug").value_or(id).trimmed();
            if (business(id) || business(slug))
                unusable(place("businesses", i) + QStringLiteral(" repeats a business id or slug."));
            const SeededTerms terms = termsOf(entry, place("businesses", i));
            // "plan", "country" and "language" stay null when they are left out, while "billing"
            // becomes an empty object, so that column holds JSON in either case.
            _db.run("INSERT INTO businesses (id, slug, name, status, plan, country, language, billing, "
                    "terms_accepted, terms_change) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {id, slug, entry.text("name").value_or(QString()),
                     entry.oneOf(
                         "status",
                         {QStringLiteral("active"), QStringLiteral("suspended"), QStringLiteral("archived")},
                         QStringLiteral("active")),
                     nullable(entry.text("plan")), nullable(entry.text("country")),
                     nullable(entry.text("language")),
                     platform::dumpJsonQ(entry.object("billing").value_or(Json::object())), terms.accepted,
                     terms.change});
        }

        const Json& memberships = listOf(fixture, "memberships");
        for (size_t i = 0; i < memberships.size(); ++i) {
            const Entry entry(memberships[i], place("memberships", i));
            entry.allowOnly({"account", "business", "role", "section", "sections", "sectionOnly",
                             "permissions", "tourDone", "ring", "customPermissions"});
            // The text of the fixture is used only for the lookup, and the insert below takes the
            // ids of the records found. An entry may therefore name its account by e-mail address
            // and still store the account's id.
            const std::optional<AccountRecord> person = account(entry.required("account"));
            const std::optional<BusinessRecord> firm = business(entry.required("business"));
            if (!person || !firm)
                unusable(place("memberships", i) +
                         QStringLiteral(" names an account or business that isn't there."));
            // Compared by the ids found, so naming the same account once by id and once by address
            // is still a repeat.
            if (membership(person->id, firm->id))
                unusable(place("memberships", i) + QStringLiteral(" repeats a membership."));
            // The empty fallback for "role" is not among the roles, so a membership without a role
            // is refused. The flags go through nullable: a "ring" left out is stored as null, not
            // as false.
            _db.run("INSERT INTO memberships (account, business, role, section, sections, section_only, "
                    "permissions, tour_done, ring, custom_permissions) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {person->id, firm->id, entry.oneOf("role", roles, QString()),
                     nullable(entry.text("section")), entry.list("sections"),
                     nullable(entry.flag("sectionOnly")), entry.list("permissions"),
                     nullable(entry.flag("tourDone")), nullable(entry.flag("ring")),
                     nullable(entry.flag("customPermissions"))});
        }

        const Json& invites = listOf(fixture, "invites");
        for (size_t i = 0; i < invites.size(); ++i) {
            const Entry entry(invites[i], place("invites", i));
            entry.allowOnly(
                {"email", "business", "role", "section", "token", "invitedBy", "status", "expiresAt"});
            // Only the business has to exist. The invited address is not looked up, so an
            // invitation can go to someone without an account.
            const std::optional<BusinessRecord> firm = business(entry.required("business"));
            if (!firm)
                unusable(place("invites", i) + QStringLiteral(" names a business that isn't there."));
            const std::optional<QString> token = entry.text("token");
            const std::optional<QString> status = entry.text("status");
            // Leaving "status" out is allowed and stores null; a text other than these two is
            // refused.
            if (status && *status != QLatin1String("declined") && *status != QLatin1String("expired"))
                unusable(place("invites", i) + QStringLiteral(": \"status\" must be declined or expired."));
            QVariant expires;
            if (const std::optional<QString> at = entry.text("expiresAt")) {
                // A time without a zone is read as local time, so a fixture that has to mean the
                // same moment everywhere needs a zone: "2030-01-01T00:00:00Z" is stored as
                // 1893456000000 milliseconds.
                const QDateTime when = QDateTime::fromString(*at, Qt::ISODateWithMs);
                if (!when.isValid())
                    unusable(place("invites", i) + QStringLiteral(": \"expiresAt\" is not a date and time."));
                expires = when.toMSecsSinceEpoch();
            }
            // The address is normalised just as for accounts, so the two can be compared. Unlike a
            // membership, an invitation without a role gets "member".
            _db.run("INSERT INTO invites (email, business, role, section, token_hash, invited_by, status, "
                    "expires_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {normalisedEmail(entry.required("email")), firm->id,
                     entry.oneOf("role", roles, QStringLiteral("member")), nullable(entry.text("section")),
                     token ? QVariant(secretHash(*token)) : QVariant(), nullable(entry.text("invitedBy")),
                     nullable(status), expires});
        }

        const Json& referrals = listOf(fixture, "referrals");
        for (size_t i = 0; i < referrals.size(); ++i) {
            const Entry entry(referrals[i], place("referrals", i));
            entry.allowOnly({"code", "existingBusiness"});
            // required() has already trimmed the code, so blanks around it can't make a repeat
            // look new.
            const QString code = entry.required("code");
            if (referralForExistingBusiness(code))
                unusable(place("referrals", i) + QStringLiteral(" repeats a referral code."));
            _db.run("INSERT INTO referrals (code, existing_business) VALUES (?, ?)",
                    {code, entry.flag("existingBusiness").value_or(false)});
        }

        const Json& campaigns = listOf(fixture, "campaigns");
        for (size_t i = 0; i < campaigns.size(); ++i) {
            const Entry entry(campaigns[i], place("campaigns", i));
            entry.allowOnly({"business", "campaign"});
            const std::optional<BusinessRecord> firm = business(entry.required("business"));
            if (!firm)
                unusable(place("campaigns", i) + QStringLiteral(" names a business that isn't there."));
            // Read straight from the list because Entry has no reader for a value of any type. A
            // missing "campaign" is not refused: value() supplies JSON null, and that is stored as
            // the body.
            _db.run("INSERT INTO campaigns (business, body) VALUES (?, ?)",
                    {firm->id, platform::dumpJsonQ(campaigns[i].value("campaign", Json()))});
        }

        const Json& marketRequests = listOf(fixture, "marketRequests");
        for (size_t i = 0; i < marketRequests.size(); ++i) {
            const Entry entry(marketRequests[i], place("marketRequests", i));
            entry.allowOnly({"business", "request"});
            const std::optional<BusinessRecord> firm = business(entry.required("business"));
            if (!firm)
                unusable(place("marketRequests", i) + QStringLiteral(" names a business that isn't there."));
            // A missing request becomes JSON null here and fails the object test, so a single
            // sentence covers absent, wrong type and no "id".
            const Json request = marketRequests[i].value("request", Json());
            if (!request.is_object() || !request.contains("id"))
                unusable(place("marketRequests", i) +
                         QStringLiteral(" needs a request object with an \"id\"."));
            // The id is stored a second time as text in a column of its own, while the body keeps
            // it in the type the fixture gave.
            _db.run("INSERT INTO market_requests (business, id, body) VALUES (?, ?, ?)",
                    {firm->id, platform::fields::textForm(request["id"]), platform::dumpJsonQ(request)});
        }

        const Json& numbers = listOf(fixture, "phoneNumbers");
        for (size_t i = 0; i < numbers.size(); ++i) {
            const Entry entry(numbers[i], place("phoneNumbers", i));
            entry.allowOnly({"business", "number", "runtimeLineId", "answerMode", "ringTo"});
            const std::optional<BusinessRecord> firm = business(entry.required("business"));
            if (!firm)
                unusable(place("phoneNumbers", i) + QStringLiteral(" names a business that isn't there."));
            // Only the outer shape is checked: "ringTo" must be an object, but its members are
            // stored as given.
            const std::optional<Json> ringTo = entry.object("ringTo");
            _db.run("INSERT INTO phone_numbers (business, number, runtime_line_id, answer_mode, ring_to) "
                    "VALUES (?, ?, ?, ?, ?)",
                    {firm->id, entry.required("number"), nullable(entry.text("runtimeLineId")),
                     nullable(entry.text("answerMode")), ringTo ? platform::dumpJsonQ(*ringTo) : QVariant()});
        }

        const Json& connections = listOf(fixture, "connections");
        for (size_t i = 0; i < connections.size(); ++i) {
            const Entry entry(connections[i], place("connections", i));
            entry.allowOnly({"id", "account", "clientName", "audience", "createdAt", "lastUsedAt", "scopes"});
            // This check is what allows the insert below to use the result of the same lookup
            // without testing it again.
            if (!account(entry.required("account")))
                unusable(place("connections", i) + QStringLiteral(" names an account that isn't there."));
            // Absent gives an invalid QVariant, and anything that doesn't parse is refused. The
            // insert uses the difference: a missing "createdAt" becomes nowMs(), while a missing
            // "lastUsedAt" stays null.
            const auto msOf = [&](const char* key) -> QVariant {
                const std::optional<QString> text = entry.text(key);
                if (!text)
                    return {};
                const QDateTime at = QDateTime::fromString(*text, Qt::ISODateWithMs);
                if (!at.isValid())
                    unusable(place("connections", i) +
                             QStringLiteral(": \"%1\" is not a date.").arg(QLatin1String(key)));
                return at.toMSecsSinceEpoch();
            };
            const QVariant created = msOf("createdAt");
            const std::optional<Json> scopes = entry.object("scopes");
            _db.run("INSERT INTO connector_connections (id, account, client_name, audience, created_ms, "
                    "last_used_ms, scopes) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {entry.required("id"), account(entry.required("account"))->id,
                     entry.text("clientName").value_or(QString()),
                     entry.text("audience").value_or(QStringLiteral("business")),
                     created.isValid() ? created : QVariant(nowMs()), msOf("lastUsedAt"),
                     platform::dumpJsonQ(scopes.value_or(Json::object()))});
        }

        // A later entry for the same business replaces the earlier one, so a test can change the figures.
        const Json& aiSettings = listOf(fixture, "aiSettings");
        for (size_t i = 0; i < aiSettings.size(); ++i) {
            const Entry entry(aiSettings[i], place("aiSettings", i));
            entry.allowOnly({"business", "providers", "chosen", "usage"});
            const std::optional<BusinessRecord> firm = business(entry.required("business"));
            if (!firm)
                unusable(place("aiSettings", i) + QStringLiteral(" names a business that isn't there."));
            // Absent and null come out the same here, and the insert stores both as null instead
            // of as the JSON text of null.
            const Json providers = aiSettings[i].value("providers", Json());
            const std::optional<Json> usage = entry.object("usage");
            // The replacement covers the whole row and merges nothing. If a first entry gives
            // "chosen" and "usage" and a later one for the same business only "usage", the stored
            // "chosen" becomes null, so a later entry has to repeat what it wants to keep.
            _db.run(
                "INSERT OR REPLACE INTO ai_settings (business, providers, chosen, usage) VALUES (?, ?, ?, ?)",
                {firm->id, providers.is_null() ? QVariant() : QVariant(platform::dumpJsonQ(providers)),
                 nullable(entry.text("chosen")), usage ? QVariant(platform::dumpJsonQ(*usage)) : QVariant()});
        }
    });
}

} // namespace cloud_standin
