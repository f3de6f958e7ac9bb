// A business's team: members, invitations, phone numbers and whom each line rings. The stand-in judges
// every change itself by the caller's role and permissions, never by what the client chose to show.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/json_values.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json_fields.h"

#include <QSet>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// 604,800,000 milliseconds, added to the state's clock when an invitation is made or sent again.
constexpr qint64 kInviteMs = 7LL * 24 * 3600 * 1000;

// The permission keys a member's own list may contain; changeMember refuses others. A key added
// here goes to owners and admins without a list at once, since roleDefaults starts from the whole
// catalogue for both.
const QStringList& catalogue() {
    static const QStringList keys{
        "calls_answer",   "calls_history", "contacts", "contacts_edit", "chats",   "website_orders",
        "website_manage", "rewards_scan",  "receipts", "printers",      "reports", "settings",
        "numbers",        "team",          "takings",  "payments",      "billing"};
    return keys;
}

// Keys that a caller who isn't an owner can't newly give. An admin holds "team" by default and may
// change the team with it, but can't pass it on to someone who lacks it.
const QSet<QString>& ownerOnlyKeys() {
    static const QSet<QString> keys{"billing", "payments", "takings", "team"};
    return keys;
}

// What a role holds without a list of its own, as the client reads a workspace without one.
QSet<QString> roleDefaults(const QString& role, bool withSection) {
    // A set rather than the list, so that keys can be subtracted and compared without regard to
    // order.
    QSet<QString> all(catalogue().begin(), catalogue().end());
    if (role == QLatin1String("owner"))
        return all;
    // 17 keys less 3 leaves 14. "team" and "numbers" are among them, so an admin without a list
    // passes both of those checks.
    if (role == QLatin1String("admin"))
        return all - QSet<QString>{"billing", "payments", "takings"};
    // A section narrows a member from five keys to two, the ones about orders and receipts.
    if (role == QLatin1String("member"))
        return withSection
                   ? QSet<QString>{"website_orders", "receipts"}
                   : QSet<QString>{"calls_answer", "calls_history", "contacts", "website_orders", "receipts"};
    // For a viewer the section swaps the set instead of shrinking it: "website_orders" isn't among
    // the two keys a viewer without a section holds.
    if (role == QLatin1String("viewer"))
        return withSection ? QSet<QString>{"website_orders"} : QSet<QString>{"calls_history", "contacts"};
    // An unknown role holds nothing, so requireHolds refuses it unless the row has a list of its
    // own.
    return {};
}

// One membership joined with its account, as it was when read. Later writes don't reach it, which
// is why changeMember reads the row again for its answer.
struct TeamRow {
    QString account;
    QString email;
    QString name;
    QString role;
    bool ring = true;
    std::optional<QString> section;
    // No value means the role's defaults apply; an empty list is a value and grants nothing.
    std::optional<QStringList> permissions;
    // Stored and reported to the client, but holds() goes by the list itself and not by this flag.
    bool customPermissions = false;

    // A list of its own replaces the role's defaults and doesn't add to them: a viewer with
    // ["chats"] holds "chats" but no longer "contacts". This goes for owners too. An empty section
    // counts as none.
    QSet<QString> holds() const {
        if (permissions)
            return QSet<QString>(permissions->begin(), permissions->end());
        return roleDefaults(role, section && !section->isEmpty());
    }
};

// teamRowOf reads these columns by position, so both must change together. The closing space lets
// the callers append their WHERE clause directly. The join leaves out a membership whose account
// row is gone.
constexpr const char* kTeamSelect =
    "SELECT m.account, a.email, a.name, m.role, m.ring, m.section, m.permissions, m.custom_permissions "
    "FROM memberships m JOIN accounts a ON a.id = m.account ";

TeamRow teamRowOf(const QVariantList& row) {
    TeamRow member;
    member.account = row[0].toString();
    member.email = row[1].toString();
    member.name = row[2].toString();
    member.role = row[3].toString();
    // NULL counts as ringing, the same as the struct's default; a stored 0 turns it off.
    member.ring = row[4].isNull() || row[4].toLongLong() != 0;
    member.section = row[5].isNull() ? std::nullopt : std::optional<QString>(row[5].toString());
    // Text that doesn't parse, or parses to something other than a list, leaves the permissions
    // unset, so the member falls back to the role's defaults.
    if (!row[6].isNull()) {
        const std::optional<Json> list = platform::parseJson(row[6].toString());
        if (list && list->is_array()) {
            QStringList keys;
            for (const Json& key : *list)
                keys << platform::stringOf(key);
            member.permissions = keys;
        }
    }
    member.customPermissions = !row[7].isNull() && row[7].toLongLong() != 0;
    return member;
}

QList<TeamRow> teamOf(CloudState& state, const QString& business) {
    QList<TeamRow> team;
    // Ordering by rowid keeps the list steady between calls. The joined text is a temporary that
    // lives until rows() has returned, long enough for the pointer taken from it.
    for (const QVariantList& row : state.file().rows(
             (std::string(kTeamSelect) + "WHERE m.business = ? ORDER BY m.rowid").c_str(), {business}))
        team << teamRowOf(row);
    return team;
}

// The business is part of the condition, so an account id from another business ends in notFound
// just like an unknown one.
TeamRow requireTeamRow(CloudState& state, const QString& business, const QString& account) {
    const std::optional<QVariantList> row = state.file().row(
        (std::string(kTeamSelect) + "WHERE m.business = ? AND m.account = ?").c_str(), {business, account});
    if (!row)
        throw notFound();
    return teamRowOf(*row);
}

// The client can tell null permissions, where the role decides, from an empty list, which grants
// nothing.
Json memberJson(const TeamRow& member) {
    return Json{{"id", platform::toStdString(member.account)},
                {"email", platform::toStdString(member.email)},
                {"name", platform::toStdString(member.name)},
                {"role", platform::toStdString(member.role)},
                {"ring", member.ring},
                {"section", textOrNull(member.section)},
                {"permissions", member.permissions ? textList(*member.permissions) : Json()},
                {"customPermissions", member.customPermissions}};
}

CloudError refused(const QString& message) {
    return CloudError(403, QStringLiteral("forbidden"), message);
}

// The caller as a row of the team, for what they hold.
TeamRow callerRow(CloudState& state, const Member& member) {
    // Read from the database on each request, so a changed role or list counts from the caller's
    // next request.
    return requireTeamRow(state, member.business().id, member.caller.account.id);
}

void requireHolds(const TeamRow& caller, const char* key, const QString& message) {
    if (!caller.holds().contains(QLatin1String(key)))
        throw refused(message);
}

// A member who may change the team: the "team" permission and, when the account protects it, a fresh
// confirmation.
TeamRow requireTeamChanger(CloudState& state, const Member& member) {
    // The permission is checked first, so a caller without it gets the 403 and isn't asked for a
    // confirmation. The row is returned because the handlers go on to judge by the caller's role.
    const TeamRow caller = callerRow(state, member);
    requireHolds(caller, "team", QStringLiteral("You need the team permission to change the team."));
    requireStepUp(state, member.caller.account, QStringLiteral("team"));
    return caller;
}

// COUNT without GROUP BY yields one row even when nothing matches, so the result can be read
// without testing for a missing row.
int ownerCount(CloudState& state, const QString& business) {
    return state.file()
        .row("SELECT COUNT(*) FROM memberships WHERE business = ? AND role = 'owner'", {business})
        ->at(0)
        .toInt();
}

// The roles changeMember can set. An invitation takes a smaller choice, without "owner".
const QStringList& roles() {
    static const QStringList list{"owner", "admin", "member", "viewer"};
    return list;
}

const QStringList& sections() {
    static const QStringList list{"kitchen", "counter", "waiter", "driver"};
    return list;
}

// Being a member is enough to see the team; no permission key is asked for, unlike the list of
// invitations.
Response listMembers(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    Json list = Json::array();
    for (const TeamRow& row : teamOf(state, member.business().id))
        list.push_back(memberJson(row));
    return Response::json(Json{{"members", std::move(list)}});
}

// All four fields are optional, and one left out stays as stored. Every check on them comes before
// the transaction, so a refused request writes nothing, even when its other fields were fine.
Response changeMember(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    const TeamRow caller = requireTeamChanger(state, member);
    const QString business = member.business().id;
    // Looked up after the caller's right to change the team, so others can't use the answer to
    // find out which ids exist.
    const TeamRow target = requireTeamRow(state, business, request.param(QStringLiteral("id")));
    const bool byOwner = caller.role == QLatin1String("owner");

    std::optional<QString> role = optionalText(body, "role");
    if (role) {
        if (!roles().contains(*role))
            throw badRequest(QStringLiteral("That role doesn't exist."), "role");
        // Covers both directions: raising someone to owner and touching a member who is one.
        if (!byOwner && (*role == QLatin1String("owner") || target.role == QLatin1String("owner")))
            throw refused(QStringLiteral("Only an owner can make or change an owner."));
        // Judged by the target's present role, so even naming "admin" again for an admin is
        // refused here.
        if (!byOwner && target.role == QLatin1String("admin"))
            throw refused(QStringLiteral("Only an owner can change an admin's rights."));
        // With one owner, a change from owner to admin answers 409; with two it passes and leaves
        // one. Owner to owner skips the count, as nobody is lost.
        if (target.role == QLatin1String("owner") && *role != QLatin1String("owner") &&
            ownerCount(state, business) <= 1)
            throw CloudError(409, QStringLiteral("last_owner"),
                             QStringLiteral("A business needs at least one owner."));
    }
    const std::optional<bool> ring = optionalBool(body, "ring");
    std::optional<QString> section = optionalText(body, "section");
    // An empty section passes on purpose of the check: it clears the stored one, while a section
    // left out keeps it.
    if (section && !section->isEmpty() && !sections().contains(*section))
        throw badRequest(QStringLiteral("That screen doesn't exist."), "section");

    // Three cases to keep apart: left out keeps the stored list, null drops it so that the role's
    // defaults apply, and a list replaces it. The optional below is empty in the first two, so
    // this flag is needed to tell them apart.
    const bool permissionsGiven = body.contains("permissions");
    std::optional<QStringList> permissions;
    if (permissionsGiven && !body.at("permissions").is_null()) {
        const Json& list = body.at("permissions");
        if (!list.is_array())
            throw badRequest(QStringLiteral("\"permissions\" must be a list or null."), "permissions");
        QStringList keys;
        // One unknown key or one item that isn't text refuses the whole list. Repeated keys are
        // kept as sent and merge when holds() builds its set.
        for (const Json& key : list) {
            if (!key.is_string() || !catalogue().contains(platform::stringOf(key)))
                throw badRequest(QStringLiteral("\"permissions\" holds an unknown key."), "permissions");
            keys << platform::stringOf(key);
        }
        permissions = keys;
    }
    // Callers who aren't owners can't touch the list of an admin or owner at all, not even to
    // reset it with null.
    if (permissionsGiven && !byOwner) {
        if (target.role == QLatin1String("admin") || target.role == QLatin1String("owner"))
            throw refused(QStringLiteral("Only an owner can change an admin's rights."));
        const QSet<QString> before = target.holds();
        const QSet<QString> after = permissions ? QSet<QString>(permissions->begin(), permissions->end())
                                                : roleDefaults(target.role, target.section.has_value());
        // The difference holds just the keys that are new. A member without a list or section who
        // is sent ["contacts", "takings"] gains "takings", which is refused. If "takings" was
        // already held, the difference is empty and the list passes. Taking keys away isn't
        // limited here.
        for (const QString& key : after - before) {
            if (ownerOnlyKeys().contains(key))
                throw refused(QStringLiteral("Only an owner gives this."));
        }
    }

    // Up to four updates belong to one change, so they are grouped in one transaction.
    state.file().transaction([&] {
        if (role)
            state.file().run("UPDATE memberships SET role = ? WHERE business = ? AND account = ?",
                             {*role, business, target.account});
        if (ring)
            state.file().run("UPDATE memberships SET ring = ? WHERE business = ? AND account = ?",
                             {*ring ? 1 : 0, business, target.account});
        // The section is kept twice, as plain text and as a JSON list of one, and both columns
        // must change together: "counter" is stored as counter and ["counter"]. An empty section
        // sets both to NULL.
        if (section)
            state.file().run(
                "UPDATE memberships SET section = ?, sections = ? WHERE business = ? AND account = ?",
                {section->isEmpty() ? QVariant() : QVariant(*section),
                 section->isEmpty() ? QVariant() : platform::dumpJsonQ(textList({*section})), business,
                 target.account});
        // The flag follows the list: null stores NULL and 0, while an empty list stores [] and 1,
        // a list that grants nothing.
        if (permissionsGiven)
            state.file().run(
                "UPDATE memberships SET permissions = ?, custom_permissions = ? WHERE business = ? AND "
                "account = ?",
                {permissions ? platform::dumpJsonQ(textList(*permissions)) : QVariant(), permissions ? 1 : 0,
                 business, target.account});
    });
    // Read again after the transaction, so the answer shows what is stored and not what was asked
    // for.
    return Response::json(Json{{"member", memberJson(requireTeamRow(state, business, target.account))}});
}

Response removeMember(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const TeamRow caller = requireTeamChanger(state, member);
    const QString business = member.business().id;
    const TeamRow target = requireTeamRow(state, business, request.param(QStringLiteral("id")));
    const bool byOwner = caller.role == QLatin1String("owner");
    // The owner rules come first because they need two answers: 403 for a caller who isn't an
    // owner, 409 when the target is the last one. An owner who is alone therefore can't leave by
    // removing their own row.
    if (target.role == QLatin1String("owner")) {
        if (!byOwner)
            throw refused(QStringLiteral("Only an owner can remove an owner."));
        if (ownerCount(state, business) <= 1)
            throw CloudError(409, QStringLiteral("last_owner"),
                             QStringLiteral("A business needs at least one owner."));
    }
    if (target.role == QLatin1String("admin") && !byOwner)
        throw refused(QStringLiteral("Only an owner can remove an admin."));
    // Deletes the membership and leaves the account row alone.
    state.file().run("DELETE FROM memberships WHERE business = ? AND account = ?",
                     {business, target.account});
    return Response::json(Json{{"ok", true}});
}

// Invitations not yet taken up: waiting, declined or expired. Used ones without a status were accepted
// or declined through the person's own list, and are no longer the team's to manage.
Json invitesOf(CloudState& state, const QString& business) {
    Json list = Json::array();
    for (const QVariantList& row :
         state.file().rows("SELECT id, email, role, section, status, expires_ms, used_ms FROM invites "
                           "WHERE business = ? ORDER BY id",
                           {business})) {
        // NULL reads as empty text here, so a missing status is worked out from the two times
        // below. A stored status is passed on as it is, whatever the expiry says.
        QString status = row[4].toString();
        if (status.isEmpty()) {
            if (!row[6].isNull())
                continue;
            // The moment of expiry already counts as expired: with expires_ms 1000, the invitation
            // waits at 999 and is expired at 1000. Without an expiry it keeps waiting.
            status = !row[5].isNull() && row[5].toLongLong() <= state.nowMs() ? QStringLiteral("expired")
                                                                              : QStringLiteral("waiting");
        }
        list.push_back(
            Json{{"id", platform::toStdString(row[0].toString())},
                 {"email", platform::toStdString(row[1].toString())},
                 {"role", platform::toStdString(row[2].toString())},
                 {"section", row[3].isNull() ? Json() : Json(platform::toStdString(row[3].toString()))},
                 {"status", platform::toStdString(status)},
                 {"expires_at", isoOrNull(row[5])}});
    }
    return list;
}

Response listInvites(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    // Seeing invitations takes the permission but no fresh confirmation, which is asked for when
    // changing them.
    requireHolds(callerRow(state, member), "team",
                 QStringLiteral("You need the team permission to see invitations."));
    return Response::json(Json{{"invites", invitesOf(state, member.business().id)}});
}

// Checks the shape alone, not whether the address exists.
bool plausibleEmail(const QString& email) {
    if (email.isEmpty() || email.size() > 254 || email.count(u'@') != 1)
        return false;
    for (const QChar c : email) {
        // Format characters such as a zero-width space can't be seen, and would let two addresses
        // look alike yet compare as different.
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    }
    const qsizetype at = email.indexOf(u'@');
    return at > 0 && email.indexOf(u'.', at) > at + 1 && !email.endsWith(u'.');
}

// A new invitation, or the same address's earlier one sent again with a new link and a new week.
Response invite(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    const TeamRow caller = requireTeamChanger(state, member);
    const QString business = member.business().id;
    // Normalised before anything else, because the check, the comparison with the team and the
    // search for an earlier invitation all work on this form.
    const QString email = normalisedEmail(requiredText(body, "email"));
    if (!plausibleEmail(email))
        throw CloudError(400, QStringLiteral("invalid_email"),
                         QStringLiteral("That email address doesn't look right."), Json{{"field", "email"}});
    const QString role = optionalText(body, "role").value_or(QStringLiteral("member"));
    if (role != QLatin1String("member") && role != QLatin1String("admin") && role != QLatin1String("viewer"))
        throw badRequest(QStringLiteral("That role can't be invited."), "role");
    // The "team" permission can come from a list of its own, so a member or viewer may get this
    // far; they can invite, but not an admin.
    if (role == QLatin1String("admin") && caller.role != QLatin1String("owner") &&
        caller.role != QLatin1String("admin"))
        throw refused(QStringLiteral("Only an owner or admin can invite an admin."));
    const std::optional<QString> section = optionalText(body, "section");
    // An empty section is refused here, unlike in changeMember: a new invitation has nothing to
    // clear, so the field is simply left out.
    if (section && !sections().contains(*section))
        throw badRequest(QStringLiteral("That screen doesn't exist."), "section");
    for (const TeamRow& row : teamOf(state, business)) {
        // The stored address is normalised too, so a difference in writing alone doesn't let
        // someone be invited twice.
        if (normalisedEmail(row.email) == email)
            throw CloudError(409, QStringLiteral("already_member"),
                             QStringLiteral("They are already in your team."));
    }
    // The database gets the hash, not the token. Sending again overwrites the earlier hash with a
    // new one.
    const QVariant tokenHash = secretHash(randomToken());
    const QVariant expires = state.nowMs() + kInviteMs;
    const QVariant sectionValue = section ? QVariant(*section) : QVariant();
    // Finds an invitation that is unused or has a status, the newest first. One that was used and
    // has no status doesn't match, so the same address then gets a new row and the old one stays
    // as it was.
    const std::optional<QVariantList> earlier =
        state.file().row("SELECT id FROM invites WHERE business = ? AND email = ? AND "
                         "(used_ms IS NULL OR status IS NOT NULL) ORDER BY id DESC",
                         {business, email});
    // Clearing used_ms and status makes a declined invitation show as waiting again in invitesOf,
    // under its old id.
    if (earlier)
        state.file().run(
            "UPDATE invites SET role = ?, section = ?, token_hash = ?, invited_by = ?, used_ms = "
            "NULL, status = NULL, expires_ms = ? WHERE id = ?",
            {role, sectionValue, tokenHash, member.caller.account.id, expires, earlier->at(0)});
    else
        state.file().run("INSERT INTO invites (email, business, role, section, token_hash, invited_by, "
                         "expires_ms) VALUES (?, ?, ?, ?, ?, ?, ?)",
                         {email, business, role, sectionValue, tokenHash, member.caller.account.id, expires});
    return Response::json(Json{{"ok", true}});
}

Response cancelInvite(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireTeamChanger(state, member);
    bool number = false;
    const qint64 id = request.param(QStringLiteral("id")).toLongLong(&number);
    // Text such as "12a" doesn't convert and gets the same notFound as an unknown id or one of
    // another business. The delete below goes by id alone and relies on this check.
    if (!number ||
        !state.file().row("SELECT id FROM invites WHERE id = ? AND business = ?", {id, member.business().id}))
        throw notFound();
    state.file().run("DELETE FROM invites WHERE id = ?", {id});
    return Response::json(Json{{"ok", true}});
}

// Expects the columns in the order listNumbers selects them. A ring_to that doesn't parse is shown
// as null.
Json numberJson(const QVariantList& row) {
    return Json{
        {"id", platform::toStdString(row[0].toString())},
        {"number", platform::toStdString(row[1].toString())},
        {"runtime_line_id", row[2].isNull() ? Json() : Json(platform::toStdString(row[2].toString()))},
        {"answer_mode", row[3].isNull() ? Json() : Json(platform::toStdString(row[3].toString()))},
        {"ring_to", row[4].isNull() ? Json() : platform::parseJson(row[4].toString()).value_or(Json())}};
}

// Returns the member so that the handler needs no second lookup for the business.
Member requireNumbers(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireHolds(callerRow(state, member), "numbers",
                 QStringLiteral("You need the phone numbers permission for this."));
    return member;
}

Response listNumbers(CloudState& state, const Request& request) {
    const Member member = requireNumbers(state, request);
    // When a laid list exists for the business, it is answered as it stands and the table isn't
    // read.
    if (std::optional<Json> laid = laidPhoneNumbers(member.business().id))
        return Response::json(Json{{"numbers", std::move(*laid)}});
    Json list = Json::array();
    for (const QVariantList& row : state.file().rows(
             "SELECT id, number, runtime_line_id, answer_mode, ring_to FROM phone_numbers WHERE business = ? "
             "ORDER BY id",
             {member.business().id}))
        list.push_back(numberJson(row));
    return Response::json(Json{{"numbers", std::move(list)}});
}

// Null under the key gives an empty list; another kind of value, or one item that isn't text,
// refuses the whole request before anything is stored.
QStringList ringList(const Json& ringTo, const char* key) {
    const Json& list = platform::fields::member(ringTo, key);
    if (list.is_null())
        return {};
    if (!list.is_array())
        throw badRequest(QStringLiteral("\"ringTo\" needs lists of texts."), "ringTo");
    QStringList texts;
    for (const Json& item : list) {
        if (!item.is_string())
            throw badRequest(QStringLiteral("\"ringTo\" needs lists of texts."), "ringTo");
        texts << platform::stringOf(item);
    }
    return texts;
}

// {"mode", "ringTo"?}: without "ringTo" the line keeps whom it rings; null rings everyone who takes calls.
Response setLineAnswer(CloudState& state, const Request& request) {
    const Member member = requireNumbers(state, request);
    const Json body = bodyObject(request);
    const QString mode = requiredText(body, "mode");
    if (!QStringList{"ai", "ring", "ring_then_ai", "off"}.contains(mode))
        throw badRequest(QStringLiteral("That answer mode doesn't exist."), "mode");
    const QString line = request.param(QStringLiteral("line"));
    // The line is addressed by its runtime_line_id, not by the id of the row. A number without one
    // can't be reached here, as NULL equals nothing in SQL.
    const std::optional<QVariantList> found =
        state.file().row("SELECT id FROM phone_numbers WHERE business = ? AND runtime_line_id = ?",
                         {member.business().id, line});
    if (!found)
        throw notFound();
    if (body.contains("ringTo")) {
        const Json& ringTo = body.at("ringTo");
        // Left unset when "ringTo" is null, which stores NULL.
        QVariant stored;
        if (!ringTo.is_null()) {
            if (!ringTo.is_object())
                throw badRequest(QStringLiteral("\"ringTo\" must be an object or null."), "ringTo");
            // Both lists are written even if one is missing, and other fields are dropped:
            // {"roles": ["admin"]} is stored with an empty "users" list.
            stored = platform::dumpJsonQ(Json{{"roles", textList(ringList(ringTo, "roles"))},
                                              {"users", textList(ringList(ringTo, "users"))}});
        }
        state.file().run("UPDATE phone_numbers SET answer_mode = ?, ring_to = ? WHERE id = ?",
                         {mode, stored, found->at(0)});
    } else {
        state.file().run("UPDATE phone_numbers SET answer_mode = ? WHERE id = ?", {mode, found->at(0)});
    }
    return Response::json(Json{{"ok", true}});
}

} // namespace

// The names in braces are the ones the handlers pass to request.param, so renaming one means
// changing both.
void addTeamRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/members", listMembers);
    addStateRoute(routes, state, "PATCH", "/api/t/{tenant}/members/{id}", changeMember);
    addStateRoute(routes, state, "DELETE", "/api/t/{tenant}/members/{id}", removeMember);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/invites", listInvites);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/invites", invite);
    addStateRoute(routes, state, "DELETE", "/api/t/{tenant}/invites/{id}", cancelInvite);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/phone/numbers", listNumbers);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/phone/lines/{line}/answer", setLineAnswer);
}

} // namespace cloud_standin
