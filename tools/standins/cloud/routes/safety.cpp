// Deleting one's account, and the reports and blocks of content other people wrote. Reports are only
// checked; blocks are kept in memory per account: the stand-in has no content of its own, so a block stands
// for the author of the content it names.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"
#include "tools/standins/cloud/token_store.h"

#include <QHash>
#include <QList>

#include <memory>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// The phone numbers of the fixture's businesses: one paid for a period, one paid monthly, one whose
// period is unknown. Other businesses have none.
struct FixtureNumber {
    const char* business;
    const char* number;
    // Null when the period is unknown; numbersOf then leaves "paid_until" out of the entry instead
    // of sending an empty value.
    const char* paidUntil;
    bool renewsMonthly;
};

// Rows are matched by business id, so one business may have several: the owner of "biz_bakery"
// gets two entries, in the order they stand here.
constexpr FixtureNumber kNumbers[] = {
    {"biz_bakery", "+447700900111", "2027-03-05T12:00:00Z", false},
    {"biz_bakery", "+447700900112", "2027-01-20T09:00:00Z", true},
    {"biz_suspended", "+447700900131", nullptr, false},
};

// One blocked author in one account's list. The id is what the client sends back to unblock, the
// label is what it shows.
struct Block {
    QString id;
    QString label;
    // The content it was made from ("review/r-1"): blocking it again keeps the one block.
    QString source;
};

// The blocks of all accounts, keyed by account id. The counter is shared by the accounts and is
// not wound back when a block is removed, so an id such as "blk_3" is handed out once in the life
// of a book.
struct SafetyBook {
    QHash<QString, QList<Block>> blocks;
    int nextBlock = 1;
};

bool knownKind(const QString& kind) {
    static const QStringList kinds{QStringLiteral("review"), QStringLiteral("sms"),
                                   QStringLiteral("order_message"), QStringLiteral("driver_message"),
                                   QStringLiteral("reply")};
    return kinds.contains(kind);
}

// Reads "{kind}" from the path and refuses an unknown one with 404. Both callers check the bearer
// token first, so a caller without a session is turned away before the kind is looked at.
QString contentKind(const Request& request) {
    const QString kind = request.param(QStringLiteral("kind"));
    if (!knownKind(kind))
        throw CloudError(404, QStringLiteral("unknown_kind"),
                         QStringLiteral("There is no such kind of content."));
    return kind;
}

// Keeps the memberships whose role is exactly "owner"; an admin's are dropped. Both the question
// about phone numbers and the closing of businesses go through here, so they work from the same
// rule of ownership.
QList<MembershipRecord> ownedBusinesses(CloudState& state, const QString& accountId) {
    QList<MembershipRecord> owned;
    for (const MembershipRecord& membership : state.memberships(accountId)) {
        if (membership.role == QLatin1String("owner"))
            owned.append(membership);
    }
    return owned;
}

// Joins the caller's owned businesses with the fixture's numbers. The result starts as an array,
// so an account with no numbers gets an empty list and not null, and deleteAccount can test it
// with empty().
Json numbersOf(CloudState& state, const QString& accountId) {
    Json numbers = Json::array();
    for (const MembershipRecord& membership : ownedBusinesses(state, accountId)) {
        for (const FixtureNumber& number : kNumbers) {
            if (membership.business.id != QLatin1String(number.business))
                continue;
            Json entry{{"number", number.number}, {"business", membership.business.name.toStdString()}};
            if (number.paidUntil)
                entry["paid_until"] = number.paidUntil;
            entry["renews_monthly"] = number.renewsMonthly;
            numbers.push_back(std::move(entry));
        }
    }
    return numbers;
}

// Shows what deleteAccount will ask about: it uses the same numbersOf, so an empty list here means
// that the deletion can be sent without "numbers".
Response deletableNumbers(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    return Response::json(Json{{"numbers", numbersOf(state, caller.account.id)}});
}

// Closes the account and every business it owns alone; a business with another owner stays open.
Response deleteAccount(CloudState& state, const Request& request) {
    // Held by value: the account's id is still needed below, after its row has been disabled.
    const Caller caller = requireBearer(state, request);
    const Json body = bodyObject(request);
    const QString confirm = requiredText(body, "confirm");
    // May be missing at this point. Whether it is needed depends on the caller's numbers, which
    // are looked up further down; a value that is present must be one of the two words.
    const std::optional<QString> choice = optionalText(body, "numbers");
    if (choice && *choice != QLatin1String("delete") && *choice != QLatin1String("keep"))
        throw badRequest(QStringLiteral("Choose \"delete\" or \"keep\" for your numbers."), "numbers");
    if (confirm.trimmed().toLower() != caller.account.email.toLower())
        throw CloudError(400, QStringLiteral("confirm_mismatch"),
                         QStringLiteral("Type your account's e-mail address to confirm."));
    // Asked after the address has matched and before anything is written. The owner of
    // "biz_bakery" who sends no choice gets 409 with the account unchanged, and can repeat the
    // request with "delete" or "keep".
    if (!choice && !numbersOf(state, caller.account.id).empty())
        throw CloudError(409, QStringLiteral("numbers_choice_required"),
                         QStringLiteral("Choose whether to delete or keep your phone numbers."));
    Json closed = Json::array();
    // The businesses and the account change in one transaction, so that an account is not left
    // disabled with half of its businesses still open. The names of the closed ones are gathered
    // in the same pass for the answer.
    state.file().transaction([&] {
        for (const MembershipRecord& membership : ownedBusinesses(state, caller.account.id)) {
            // One row is enough to know that someone else owns the business too. With owners A and
            // B, A's deletion skips it and leaves its name out of "businesses"; an admin or other
            // member doesn't count as an owner here.
            const std::optional<QVariantList> others = state.file().row(
                "SELECT 1 FROM memberships WHERE business = ? AND role = 'owner' AND account <> ? LIMIT 1",
                {membership.business.id, caller.account.id});
            if (others)
                continue;
            state.file().run("UPDATE businesses SET status = 'archived' WHERE id = ?",
                             {membership.business.id});
            closed.push_back(membership.business.name.toStdString());
        }
        state.file().run("UPDATE accounts SET status = 'disabled' WHERE id = ?", {caller.account.id});
    });
    // Comes after the transaction, so an exception from it leaves the tokens alone. From here on
    // the token that made this request is revoked as well.
    state.tokens().revokeAccount(caller.account.id);
    return Response::json(Json{{"deleted", true}, {"businesses", std::move(closed)}});
}

// Checks a report and answers; nothing is stored, so sending the same report twice gives the same
// answer. The reason must be one of the four listed words, the detail may be missing.
Response reportContent(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const QString kind = contentKind(request);
    const Json body = bodyObject(request);
    const QString reason = requiredText(body, "reason");
    const QString detail = optionalText(body, "detail").value_or(QString());
    static const QStringList reasons{QStringLiteral("offensive"), QStringLiteral("spam"),
                                     QStringLiteral("not_a_real_order"), QStringLiteral("other")};
    if (!reasons.contains(reason))
        throw badRequest(QStringLiteral("Choose one of the report reasons."), "reason");
    // Counts UTF-16 units, as QString does: exactly 1000 pass, and a character outside the basic
    // plane, such as most emoji, counts as two.
    if (detail.size() > 1000)
        throw badRequest(QStringLiteral("The detail is longer than 1000 characters."), "detail");
    return Response::json(Json{{"ok", true}});
}

// Adds a block to the caller's own list unless the same content is there already. Blocking
// "review/r-1" first in a new book makes "blk_1" with the label "Author of review r-1".
Response blockAuthor(CloudState& state, SafetyBook& book, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const QString kind = contentKind(request);
    const QString id = request.param(QStringLiteral("id"));
    (void)bodyObject(request);
    // Makes an empty list for an account that has none yet. The reference is used until the end,
    // so nothing may be inserted into the hash in between.
    QList<Block>& blocks = book.blocks[caller.account.id];
    const QString source = kind + u'/' + id;
    // A repeat is answered like the first time and returns before the counter moves, so the client
    // can send a block again without harm.
    for (const Block& block : blocks) {
        if (block.source == source)
            return Response::json(Json{{"ok", true}});
    }
    blocks.append(Block{QStringLiteral("blk_%1").arg(book.nextBlock++),
                        QStringLiteral("Author of %1 %2").arg(kind, id), source});
    return Response::json(Json{{"ok", true}});
}

Response blockedPeople(CloudState& state, SafetyBook& book, const Request& request) {
    const Caller caller = requireBearer(state, request);
    Json people = Json::array();
    // Reads with value(), which gives an empty list for an unknown account and, unlike the
    // brackets in blockAuthor, adds no entry to the hash.
    for (const Block& block : book.blocks.value(caller.account.id))
        people.push_back(Json{{"id", block.id.toStdString()}, {"label", block.label.toStdString()}});
    return Response::json(Json{{"people", std::move(people)}});
}

// Looks through the caller's own list alone: the id of another account's block gets 404, and so
// does a second request for a block that is already gone.
Response unblockPerson(CloudState& state, SafetyBook& book, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const QString id = request.param(QStringLiteral("id"));
    QList<Block>& blocks = book.blocks[caller.account.id];
    for (qsizetype at = 0; at < blocks.size(); ++at) {
        if (blocks[at].id == id) {
            // Removing shifts the later entries down; returning at once means the loop never goes
            // on with an index that no longer fits.
            blocks.removeAt(at);
            return Response::json(Json{{"ok", true}});
        }
    }
    throw CloudError(404, QStringLiteral("block_not_found"),
                     QStringLiteral("You have not blocked this person."));
}

} // namespace

void addSafetyRoutes(CloudRoutes& routes, CloudState& state) {
    CloudState* s = &state;
    // The three block handlers each hold a share of this book, so it lives as long as they do and
    // they see one another's changes. A second call of this function would start a separate, empty
    // book.
    auto book = std::make_shared<SafetyBook>();
    addStateRoute(routes, state, "GET", "/api/me/delete/numbers", deletableNumbers);
    addStateRoute(routes, state, "POST", "/api/me/delete", deleteAccount);
    // Before the content routes, whose "{kind}/{id}" would take "blocks/<id>".
    routes.add("GET", QStringLiteral("/api/market/content/blocks"),
               [s, book](const Request& request) { return blockedPeople(*s, *book, request); });
    routes.add("DELETE", QStringLiteral("/api/market/content/blocks/{id}"),
               [s, book](const Request& request) { return unblockPerson(*s, *book, request); });
    addStateRoute(routes, state, "POST", "/api/market/content/{kind}/{id}/report", reportContent);
    routes.add("POST", QStringLiteral("/api/market/content/{kind}/{id}/block"),
               [s, book](const Request& request) { return blockAuthor(*s, *book, request); });
}

} // namespace cloud_standin
