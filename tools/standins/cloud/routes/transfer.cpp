// Handing a business to a new owner: the owner starts it behind an identity re-check and confirms it by an
// e-mailed link; the offer is then e-mailed to the new owner, whose acceptance (with that e-mail's token)
// takes effect on its date, read from the stand-in's clock.

#include "tools/standins/cloud/routes/routes.h"

#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sent_codes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/token_store.h"

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QUrl>
#include <QVariant>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// A transfer goes from 'confirming' to 'waiting', 'accepted' and 'done', or ends as 'expired',
// 'cancelled' or 'declined'. The table does not constrain these words, so the queries and checks
// below must spell them alike. The offer hash and effective date stay NULL until the giver
// confirms, the terms version until the receiver accepts. The receiver is kept as an address,
// since they may have no account yet.
constexpr const char* kTransferSchema = R"sql(
-- Transfers of a business to a new owner; the link tokens are kept only as their hashes.
CREATE TABLE IF NOT EXISTS business_transfers (
    id TEXT PRIMARY KEY,
    business TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
    from_account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    to_email TEXT NOT NULL,
    to_name TEXT,
    status TEXT NOT NULL,
    confirm_hash TEXT NOT NULL,
    offer_hash TEXT,
    created_ms INTEGER NOT NULL,
    confirm_by_ms INTEGER NOT NULL,
    effective_ms INTEGER,
    terms_version TEXT,
    keep_help INTEGER NOT NULL DEFAULT 0
);
)sql";

// Counted from the giver's confirmation, not from the start or the acceptance.
constexpr qint64 kWaitDays = 7;
// rowOf reads these by position, so a new column belongs at the end, with its index added there.
constexpr const char* kTransferColumns = "id, business, from_account, to_email, to_name, status, created_ms, "
                                         "confirm_by_ms, effective_ms, offer_hash, confirm_hash";

// Holds references only, so whoever keeps a desk must also keep the state and the outbox alive.
struct TransferDesk {
    CloudState& state;
    Outbox& outbox;

    SentCodes codes() { return SentCodes(state.file(), state.clock()); }
};

// An empty offerHash or effectiveMs means the giver has not confirmed yet.
struct TransferRow {
    QString id;
    QString business;
    QString fromAccount;
    QString toEmail;
    std::optional<QString> toName;
    QString status;
    qint64 createdMs = 0;
    qint64 confirmByMs = 0;
    std::optional<qint64> effectiveMs;
    QString offerHash;
    QString confirmHash;
};

TransferRow rowOf(const QVariantList& row) {
    TransferRow made;
    made.id = row.at(0).toString();
    made.business = row.at(1).toString();
    made.fromAccount = row.at(2).toString();
    made.toEmail = row.at(3).toString();
    if (!row.at(4).isNull())
        made.toName = row.at(4).toString();
    made.status = row.at(5).toString();
    made.createdMs = row.at(6).toLongLong();
    made.confirmByMs = row.at(7).toLongLong();
    // Without the null test a missing date would read as 0 and be shown as a day in 1970.
    if (!row.at(8).isNull())
        made.effectiveMs = row.at(8).toLongLong();
    made.offerHash = row.at(9).toString();
    made.confirmHash = row.at(10).toString();
    return made;
}

// The condition is pasted into the SQL, so it must be fixed text from this file; values belong in
// args, bound to its question marks. Rows come oldest first, with the id settling equal times.
QList<TransferRow> rowsWhere(CloudState& state, const QString& where, const QVariantList& args) {
    const QByteArray sql = QByteArray("SELECT ") + kTransferColumns + " FROM business_transfers WHERE " +
                           where.toUtf8() + " ORDER BY created_ms, id";
    QList<TransferRow> found;
    for (const QVariantList& row : state.file().rows(sql.constData(), args))
        found.append(rowOf(row));
    return found;
}

std::optional<TransferRow> transferById(CloudState& state, const QString& id) {
    const QList<TransferRow> found = rowsWhere(state, QStringLiteral("id = ?"), {id});
    if (found.isEmpty())
        return std::nullopt;
    return found.front();
}

// Also takes a plain qint64, which converts to a filled optional, as for "confirmBy" in
// transferJson.
Json timeOrNull(const std::optional<qint64>& ms) {
    return ms ? Json(platform::toStdString(isoTimeText(*ms))) : Json();
}

// The form shown to both giver and receiver; it leaves out both token hashes. A missing business
// gives an empty name and a missing giver a null "fromEmail".
Json transferJson(CloudState& state, const TransferRow& row) {
    const std::optional<AccountRecord> from = state.account(row.fromAccount);
    const std::optional<QVariantList> business =
        state.file().row("SELECT name FROM businesses WHERE id = ?", {row.business});
    Json made = Json::object();
    made["id"] = platform::toStdString(row.id);
    made["business"] = platform::toStdString(business ? business->at(0).toString() : QString());
    made["status"] = platform::toStdString(row.status);
    made["kind"] = "owner";
    made["toEmail"] = platform::toStdString(row.toEmail);
    made["toName"] = row.toName ? Json(platform::toStdString(*row.toName)) : Json();
    made["fromEmail"] = from ? Json(platform::toStdString(from->email)) : Json();
    made["confirmBy"] = timeOrNull(row.confirmByMs);
    made["effectiveAt"] = timeOrNull(row.effectiveMs);
    made["needsTerms"] = true;
    made["completed"] = row.status == u"done";
    made["tenantId"] = platform::toStdString(row.business);
    return made;
}

// The business changes hands: the new owner owns it and the giver no longer has access to it.
void complete(CloudState& state, const TransferRow& row) {
    const std::optional<AccountRecord> receiver = state.account(row.toEmail);
    state.file().transaction([&] {
        state.file().run("UPDATE business_transfers SET status = 'done' WHERE id = ?", {row.id});
        state.file().run("DELETE FROM memberships WHERE account = ? AND business = ?",
                         {row.fromAccount, row.business});
        if (receiver) {
            // The receiver may already work in the business. Dropping that membership first leaves
            // them with a single one, as owner.
            state.file().run("DELETE FROM memberships WHERE account = ? AND business = ?",
                             {receiver->id, row.business});
            state.file().run("INSERT INTO memberships (account, business, role, tour_done) VALUES (?, ?, "
                             "'owner', 0)",
                             {receiver->id, row.business});
        }
    });
}

// Every read first completes the accepted transfers whose date has come, and lets unconfirmed ones lapse.
void settle(CloudState& state) {
    const qint64 now = state.nowMs();
    // The due rows are read into a list first, so complete() can change the table while the loop
    // runs.
    for (const TransferRow& row :
         rowsWhere(state, QStringLiteral("status = 'accepted' AND effective_ms <= ?"), {now}))
        complete(state, row);
    state.file().run("UPDATE business_transfers SET status = 'expired' WHERE status = 'confirming' AND "
                     "confirm_by_ms < ?",
                     {now});
}

// The same proof the e-mail change asks: the password or a fresh sign-in, and a code for this purpose.
void requireIdentity(TransferDesk& desk, const Caller& caller, const Json& body) {
    const std::optional<QString> password = optionalText(body, "password");
    const std::optional<QString> freshToken = optionalText(body, "freshToken");
    const QString method = requiredText(body, "method");
    const QString code = requiredText(body, "code");
    if (!password && !freshToken)
        throw CloudError(400, QStringLiteral("identity_required"),
                         QStringLiteral("Confirm it's you with your password or by signing in again."));
    if (password && !desk.state.passwordMatches(caller.account.id, *password))
        throw CloudError(403, QStringLiteral("wrong_password"), QStringLiteral("That password isn't right."));
    if (freshToken)
        requireFreshSignIn(desk.state, caller, *freshToken);
    if (method == u"totp") {
        if (!desk.state.totpMatches(caller.account.id, code))
            throw CloudError(
                400, QStringLiteral("invalid_code"),
                QStringLiteral("That code didn't work. Check your authenticator app and try again."));
    } else if (method == u"email") {
        (void)desk.codes().redeem(QStringLiteral("reauth:") + caller.account.id + QStringLiteral(":transfer"),
                                  code);
    } else {
        throw badRequest(QStringLiteral("\"method\" must be \"totp\" or \"email\"."), "method");
    }
}

// startAnswer refuses a second running transfer, so normally one row at most is found; if there
// were more, the newest would win. Transfers that are done, expired, cancelled or declined do not
// count and leave the business free for a new start.
std::optional<TransferRow> runningOf(CloudState& state, const QString& business) {
    const QList<TransferRow> found =
        rowsWhere(state, QStringLiteral("business = ? AND status IN ('confirming', 'waiting', 'accepted')"),
                  {business});
    if (found.isEmpty())
        return std::nullopt;
    return found.back();
}

Member requireOwner(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner"});
    return member;
}

// The owner check runs before settle, so an owner whose transfer falls due on this very request
// still gets an answer, with a null "transfer".
Response viewAnswer(TransferDesk& desk, const Request& request) {
    const Member member = requireOwner(desk.state, request);
    settle(desk.state);
    const std::optional<TransferRow> current = runningOf(desk.state, member.business().id);
    Json blocked = Json::array();
    if (member.business().status == u"suspended")
        blocked.push_back(Json{{"message", "A suspended business cannot be transferred."}});
    // An authenticator code is offered only to accounts set up for it, an e-mailed one to
    // everybody.
    Json methods = Json::array();
    if (totpWay(member.caller.account))
        methods.push_back("totp");
    methods.push_back("email");
    // Braced initialisers run in order, so "canStart" reads the blocked list before the next entry
    // moves it away. Keep that order.
    return Response::json(Json{{"transfer", current ? transferJson(desk.state, *current) : Json()},
                               {"canStart", !current && blocked.empty()},
                               {"blocked", std::move(blocked)},
                               {"methods", std::move(methods)},
                               {"waitDays", kWaitDays}});
}

// All other refusals come before requireIdentity, so a bad address or a transfer already running
// does not cost the owner their code.
Response startAnswer(TransferDesk& desk, const Request& request) {
    const Member member = requireOwner(desk.state, request);
    settle(desk.state);
    const Json body = bodyObject(request);
    const QString toEmail = requiredText(body, "toEmail").trimmed();
    const std::optional<QString> toName = optionalText(body, "toName");
    if (!toEmail.contains(u'@'))
        throw CloudError(400, QStringLiteral("invalid_email"),
                         QStringLiteral("Please enter a valid email address."), Json{{"field", "toEmail"}});
    // Both sides are normalised, so writing one's own address differently does not get past this
    // check.
    if (normalisedEmail(toEmail) == normalisedEmail(member.caller.account.email))
        throw CloudError(400, QStringLiteral("same_email"),
                         QStringLiteral("You can't give a business to yourself."),
                         Json{{"field", "toEmail"}});
    if (member.business().status == u"suspended")
        throw CloudError(409, QStringLiteral("transfer_blocked"),
                         QStringLiteral("A suspended business cannot be transferred."));
    if (runningOf(desk.state, member.business().id))
        throw CloudError(409, QStringLiteral("transfer_running"),
                         QStringLiteral("A transfer of this business is already under way."));
    requireIdentity(desk, member.caller, body);

    const QString id = QStringLiteral("xfer_") + randomId();
    // The token itself goes only into the e-mail; the row keeps its hash, which confirmAnswer
    // compares.
    const QString token = randomToken();
    const qint64 now = desk.state.nowMs();
    // The address is stored normalised, because offerOf and offersAnswer compare it with the
    // caller's normalised address. A blank name becomes NULL. The giver has one day to confirm.
    desk.state.file().run("INSERT INTO business_transfers (id, business, from_account, to_email, to_name, "
                          "status, confirm_hash, created_ms, confirm_by_ms) VALUES (?, ?, ?, ?, ?, "
                          "'confirming', ?, ?, ?)",
                          {id, member.business().id, member.caller.account.id, normalisedEmail(toEmail),
                           toName && !toName->trimmed().isEmpty() ? QVariant(toName->trimmed()) : QVariant(),
                           secretHash(token), now, now + kDayMs});
    // Goes to the giver, not to the receiver, who hears nothing until the link is confirmed. The
    // token sits after the "#", a part of a link that browsers do not send to the server.
    desk.outbox.add({QStringLiteral("transfer_confirm"), QStringLiteral("email"), member.caller.account.email,
                     member.caller.account.id, std::nullopt, token, now,
                     QStringLiteral("https://www.brenvik.test/transfer/confirm?id=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(id)) + QStringLiteral("#token=") +
                         token});
    // Read back from the table, so the answer shows the values as stored.
    return Response::json(Json{{"transfer", transferJson(desk.state, *transferById(desk.state, id))}});
}

// Works at any running stage, even after the receiver has accepted, as long as the date has not
// come. If it has, settle completes the transfer first and there is nothing left to cancel.
Response cancelAnswer(TransferDesk& desk, const Request& request) {
    const Member member = requireOwner(desk.state, request);
    settle(desk.state);
    const std::optional<TransferRow> current = runningOf(desk.state, member.business().id);
    if (!current)
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("There is no transfer to cancel."));
    desk.state.file().run("UPDATE business_transfers SET status = 'cancelled' WHERE id = ?", {current->id});
    return Response::json(Json{{"ok", true}});
}

// The same answer for an unknown id, a wrong token and somebody else's offer, so a caller cannot
// tell which ids exist.
CloudError noSuchTransfer() {
    return CloudError(404, QStringLiteral("not_found"), QStringLiteral("That transfer is not available."));
}

// The giver's e-mailed link (the product's web page) confirms the start: the offer goes to the new owner.
Response confirmAnswer(TransferDesk& desk, const Request& request) {
    settle(desk.state);
    const std::optional<TransferRow> row = transferById(desk.state, request.param(QStringLiteral("id")));
    const QString token = requiredText(bodyObject(request), "token");
    if (!row || row->confirmHash != secretHash(token))
        throw noSuchTransfer();
    // The hash stays in the row after use, so opening the link a second time, or after it has
    // lapsed, gets this 409 and not the 404 above.
    if (row->status != u"confirming")
        throw CloudError(409, QStringLiteral("not_confirming"),
                         QStringLiteral("This transfer was confirmed already or has ended."));
    const qint64 now = desk.state.nowMs();
    // A second, separate token, so the giver's link cannot be used to accept the offer.
    const QString offer = randomToken();
    // A transfer confirmed at noon on 1 March takes effect at noon on 8 March, if it has been
    // accepted by then.
    desk.state.file().run(
        "UPDATE business_transfers SET status = 'waiting', offer_hash = ?, effective_ms = ? "
        "WHERE id = ?",
        {secretHash(offer), now + kWaitDays * kDayMs, row->id});
    // The receiver may have no account yet. The offer is then still sent to the address, with an
    // empty account id.
    const std::optional<AccountRecord> receiver = desk.state.account(row->toEmail);
    desk.outbox.add({QStringLiteral("transfer"), QStringLiteral("email"), row->toEmail,
                     receiver ? receiver->id : QString(), std::nullopt, offer, now,
                     QStringLiteral("brenvik-business:/transfer?id=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(row->id)) + QStringLiteral("#token=") +
                         offer});
    return Response::json(Json{{"transfer", transferJson(desk.state, *transferById(desk.state, row->id))}});
}

// An offer of the caller's: one sent to their address.
TransferRow offerOf(TransferDesk& desk, const Caller& caller, const Request& request) {
    const std::optional<TransferRow> row = transferById(desk.state, request.param(QStringLiteral("id")));
    // An unconfirmed transfer is hidden even from its receiver, because no offer has been sent
    // yet. Other statuses pass, so callers must check for 'waiting' themselves.
    if (!row || row->toEmail != normalisedEmail(caller.account.email) || row->status == u"confirming")
        throw noSuchTransfer();
    return *row;
}

// Completed transfers stay in the list; declined, cancelled and expired ones drop out of it.
Response offersAnswer(TransferDesk& desk, const Request& request) {
    const Caller caller = requireBearer(desk.state, request);
    settle(desk.state);
    Json offers = Json::array();
    for (const TransferRow& row :
         rowsWhere(desk.state, QStringLiteral("to_email = ? AND status IN ('waiting', 'accepted', 'done')"),
                   {normalisedEmail(caller.account.email)}))
        offers.push_back(transferJson(desk.state, row));
    return Response::json(Json{{"offers", std::move(offers)}});
}

// Takes two proofs: a session whose address is the offer's, and the token from the e-mail.
// Accepting moves no access by itself; that happens in complete() once the date has come.
Response acceptAnswer(TransferDesk& desk, const Request& request) {
    const Caller caller = requireBearer(desk.state, request);
    settle(desk.state);
    const TransferRow row = offerOf(desk, caller, request);
    const Json body = bodyObject(request);
    const QString terms = requiredText(body, "termsVersion");
    const std::optional<QString> token = optionalText(body, "token");
    if (row.status != u"waiting")
        throw CloudError(409, QStringLiteral("not_waiting"),
                         QStringLiteral("This offer can't be taken now."));
    // A missing token gets the same answer as a wrong one. The empty test refuses a row that has
    // no offer hash before any comparison.
    if (!token || row.offerHash.isEmpty() || row.offerHash != secretHash(*token))
        throw CloudError(403, QStringLiteral("invalid_token"),
                         QStringLiteral("Open the link in our email to take this business."));
    // Only a JSON true counts; a missing key, 1 or the text "true" means no.
    const bool keepHelp = body.contains("keepStaffHelp") && body["keepStaffHelp"] == Json(true);
    desk.state.file().run(
        "UPDATE business_transfers SET status = 'accepted', terms_version = ?, keep_help = ? "
        "WHERE id = ?",
        {terms, keepHelp ? 1 : 0, row.id});
    // Settles again because the date may already have passed while the offer waited. Confirmed on
    // 1 March and accepted on the 10th, it completes here and the answer says 'done'; accepted on
    // the 3rd, it stays 'accepted' until the 8th.
    settle(desk.state);
    return Response::json(Json{{"transfer", transferJson(desk.state, *transferById(desk.state, row.id))}});
}

// Needs only the session, not the e-mailed token. Afterwards the transfer no longer counts as
// running, so the owner can start another.
Response declineAnswer(TransferDesk& desk, const Request& request) {
    const Caller caller = requireBearer(desk.state, request);
    settle(desk.state);
    const TransferRow row = offerOf(desk, caller, request);
    // Once taken, the offer is no longer the receiver's to decline.
    if (row.status != u"waiting")
        throw CloudError(409, QStringLiteral("not_waiting"), QStringLiteral("This offer has ended."));
    desk.state.file().run("UPDATE business_transfers SET status = 'declined' WHERE id = ?", {row.id});
    return Response::json(Json{{"ok", true}});
}

} // namespace

void addTransferRoutes(CloudRoutes& routes, CloudState& state, std::shared_ptr<Outbox> outbox) {
    // Runs before the routes are added, since each handler uses the table. Running it again on an
    // existing database leaves the table as it is.
    state.file().script(kTransferSchema);
    auto desk = std::make_shared<TransferDesk>(TransferDesk{state, *outbox});
    // Captures the routes by reference because it is used only during this call. The handlers it
    // registers outlive the call, so they hold their own copies of both shared pointers; the state
    // is only referred to and must outlive them.
    const auto add = [&routes, desk, outbox](const char* method, const char* path,
                                             Response (*answer)(TransferDesk&, const Request&)) {
        // The outbox is held beside the desk, which only refers to it.
        routes.add(method, QLatin1String(path),
                   [desk, outbox, answer](const Request& request) { return answer(*desk, request); });
    };
    add("GET", "/api/t/{tenant}/transfer", viewAnswer);
    add("POST", "/api/t/{tenant}/transfer", startAnswer);
    add("DELETE", "/api/t/{tenant}/transfer", cancelAnswer);
    // Outside the tenant paths, as the caller is known only by the link's token.
    add("POST", "/api/transfers/{id}/confirm", confirmAnswer);
    add("GET", "/api/me/transfers", offersAnswer);
    add("POST", "/api/me/transfers/{id}/accept", acceptAnswer);
    add("POST", "/api/me/transfers/{id}/decline", declineAnswer);
}

} // namespace cloud_standin
