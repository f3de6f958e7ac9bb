// A business's service charge and staff tips: the charge settings and written policy, cash orders awaiting
// confirmation, money received by day, captured payments (1000 to a page), allocations by shift with each
// worker's share, and the signed-in worker's own records; and a worker's records across businesses under
// "/api/me/staff-tips" (2000 to a page). Members read; the owner and admins change settings and record
// cash, allocations and payments. The lists are seeded by the control routes "/_standin/staff-tips" and
// "/_standin/my-staff-tips". Kept in the state file, in tables of this area made on first use.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "tools/standins/cloud/control/standin_gate.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"

#include <QDateTime>
#include <QRegularExpression>

#include <optional>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Both page sizes go to tipSlice, which cuts the stored list in memory. A reader moves on by
// raising "offset" by the page size, so 2500 captured payments are read at offsets 0, 1000 and
// 2000, the last page holding 500.
constexpr qint64 kTipPaymentsPage = 1000;
constexpr qint64 kMyTipRecordsPage = 2000;
// Counted in bytes of UTF-8, since tipText measures the std::string: a letter outside ASCII uses
// up two or more.
constexpr std::size_t kLongestTipText = 5000;

// The keys the control route takes only as lists. The handlers loop over these or append to them,
// so a value of another kind must not get into the stored tips.
const char* const kTipLists[] = {"records", "cash_due", "daily", "sources", "allocations"};

// Runs before each read through tipStored, so the first request of this area makes the tables and
// later ones leave them as they are. The writers don't call it themselves: each reads the stored
// tips first, and that order is what guarantees the table exists when they write.
void ensureTipTables(CloudState& state) {
    state.file().script(
        "CREATE TABLE IF NOT EXISTS staff_tips (business TEXT PRIMARY KEY, body TEXT NOT NULL);\n"
        "CREATE TABLE IF NOT EXISTS my_staff_tips (account TEXT PRIMARY KEY, body TEXT NOT NULL);");
}

// The one way into both tables: "select" picks the table and takes the key as its single
// parameter. No row, text that doesn't parse and JSON that isn't an object all give an empty
// object, so callers can iterate over the result or call value() on it without checking.
Json tipStored(CloudState& state, const char* select, const QString& key) {
    ensureTipTables(state);
    if (const std::optional<QVariantList> row = state.file().row(select, {key})) {
        const Json saved = platform::parseJson(row->at(0).toString()).value_or(Json::object());
        if (saved.is_object())
            return saved;
    }
    return Json::object();
}

// A business's tips as kept: the defaults of a business that never set them up, with what was stored laid
// over them.
Json businessTips(CloudState& state, const QString& business) {
    // Every key the handlers index is present here, which lets them write tips["sources"] and the
    // like without testing for it. A null "config" means no settings were saved yet; a null
    // "workers" means the business's members are the workers.
    Json tips{{"available", false},
              {"policy", ""},
              {"agreement", "Staff must receive every tip and service charge in full, shared fairly under a "
                            "written policy, within a month of the month it was paid."},
              {"config", nullptr},
              {"records", Json::array()},
              {"cash_due", Json::array()},
              {"daily", Json::array()},
              {"sources", Json::array()},
              {"allocations", Json::array()},
              {"workers", nullptr},
              {"references", Json::array()}};
    // Laid over key by key at the top level only: a stored "config" replaces the default whole, it
    // isn't merged with it.
    const Json saved = tipStored(state, "SELECT body FROM staff_tips WHERE business = ?", business);
    for (auto entry = saved.begin(); entry != saved.end(); ++entry)
        tips[entry.key()] = entry.value();
    // Handlers change this copy and pass it to keepBusinessTips; until then nothing they did is
    // stored, so an error thrown halfway leaves the business as it was.
    return tips;
}

// Replaces the whole row, so "tips" must be the full object from businessTips and not just the
// changed part. The defaults are written along with it: after a business's first save, a changed
// default no longer reaches that business.
void keepBusinessTips(CloudState& state, const QString& business, const Json& tips) {
    state.file().run("INSERT OR REPLACE INTO staff_tips (business, body) VALUES (?, ?)",
                     {business, platform::dumpJsonQ(tips)});
}

// The members who may share a tip, unless the control route named others.
Json tipWorkers(CloudState& state, const QString& business, const Json& tips) {
    // An empty list counts as named too: then nobody is a worker here, and allocateTips refuses
    // every id. Setting "workers" back to null through the control route brings the members back.
    if (tips["workers"].is_array())
        return tips["workers"];
    // Ordered by rowid so that the list keeps the same order from one request to the next.
    Json workers = Json::array();
    for (const QVariantList& row :
         state.file().rows("SELECT m.account, a.name FROM memberships m JOIN accounts a ON a.id = m.account "
                           "WHERE m.business = ? ORDER BY m.rowid",
                           {business}))
        workers.push_back(
            Json{{"id", row[0].toString().toStdString()}, {"name", row[1].toString().toStdString()}});
    // Each entry has the "id" and "name" that tipShares looks up, the id being the account's, the
    // same id readTips compares with a record's "worker".
    return workers;
}

// Kept apart from requireTipManager because readTips needs the answer without the refusal: staff
// still get a reply there, with the managers' lists empty.
bool managesTips(const Member& member) {
    return member.membership.role == u"owner" || member.membership.role == u"admin";
}

// Called straight after requireMember and before the request's body is read, so a member without
// the role gets 403 whatever they sent.
void requireTipManager(const Member& member) {
    if (!managesTips(member))
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only the owner or an admin manages staff tips."));
}

// A missing or empty "offset" means the first page. "most" is the largest offset accepted, itself
// included.
qint64 tipOffset(const Request& request, qint64 most) {
    const QString text = request.queryValue(QStringLiteral("offset"));
    if (text.isEmpty())
        return 0;
    // At most nine digits, so toLongLong cannot overflow; a sign, a space or a decimal point fails
    // the match. With a "most" of 100,000,000, "100000000" passes and "100000001" is refused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch() || text.toLongLong() > most)
        throw badRequest(QStringLiteral("\"offset\" must be a whole number of at least 0."), "offset");
    return text.toLongLong();
}

// An offset at or past the end gives an empty page rather than an error, which tells a reader that
// there is no more. For a list of 5, offset 3 and size 1000 give the items at 3 and 4.
Json tipSlice(const Json& list, qint64 offset, qint64 size) {
    Json page = Json::array();
    for (qint64 at = offset; at < qint64(list.size()) && at < offset + size; ++at)
        page.push_back(list[std::size_t(at)]);
    return page;
}

// Returns the checked value as JSON, ready to be stored or sent back unchanged. An empty text is
// accepted; a missing key, a null and a text over "longest" bytes are all refused with the same
// message.
Json tipText(const Json& body, const char* key, std::size_t longest = kLongestTipText) {
    // The body is const, and indexing a const JSON object with a missing key is undefined, so
    // contains() is asked first and a null stands in for what is missing. tipWhole, tipFlag and
    // tipPence do the same.
    const Json& value = body.contains(key) ? body[key] : Json();
    if (!value.is_string() || value.get<std::string>().size() > longest)
        throw badRequest(QStringLiteral("\"%1\" must be a text.").arg(QLatin1String(key)), key);
    return value;
}

// Both ends are included. A number written with a fraction is refused even when it is whole: 5
// passes, 5.0 does not. A missing key fails as a null.
qint64 tipWhole(const Json& body, const char* key, qint64 least, qint64 most) {
    const Json& value = body.contains(key) ? body[key] : Json();
    if (!value.is_number_integer() || value.get<qint64>() < least || value.get<qint64>() > most)
        throw badRequest(QStringLiteral("\"%1\" must be a whole number from %2 to %3.")
                             .arg(QLatin1String(key))
                             .arg(least)
                             .arg(most),
                         key);
    return value.get<qint64>();
}

// Only checks: the callers keep or read the value from the body themselves. 0, 1 and "true" are
// not flags.
void tipFlag(const Json& body, const char* key) {
    if (!body.contains(key) || !body[key].is_boolean())
        throw badRequest(QStringLiteral("\"%1\" must be true or false.").arg(QLatin1String(key)), key);
}

// Lenient, unlike tipWhole, because it reads stored entries that the control route takes without
// looking inside: a missing amount or one that isn't a whole number counts as 0.
qint64 tipPence(const Json& object, const char* key) {
    const Json& value = object.contains(key) ? object[key] : Json();
    return value.is_number_integer() ? value.get<qint64>() : 0;
}

// Follows the state's clock and not the machine's. Whole seconds with a closing "Z", such as
// "2026-03-01T12:00:00Z", a form that allocateTips can parse again from "paid_at".
QString nowIso(CloudState& state) {
    return QDateTime::fromMSecsSinceEpoch(state.nowMs(), Qt::UTC).toString(Qt::ISODate);
}

// GET: the page of captured payments from "offset"; staff see only the settings and their own records.
Response readTips(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    // Checked for staff as well, although only the managers' "sources" are paged: a malformed
    // offset is a 400 for any member.
    const qint64 offset = tipOffset(request, 100'000'000);
    const Json tips = businessTips(state, member.business().id);
    const bool manager = managesTips(member);
    Json own = Json::array();
    // Takes each record by value, so removing "worker" and moving the record out change the copy
    // and not "tips". The field is dropped because every record in the answer is the caller's own;
    // managers too see only their own here.
    for (Json record : tips["records"]) {
        if (record.is_object() &&
            record.value("worker", std::string()) == member.caller.account.id.toStdString()) {
            record.erase("worker");
            own.push_back(std::move(record));
        }
    }
    // Staff get the same keys as managers, with empty lists, so the shape of the answer doesn't
    // depend on the role.
    const Json none = Json::array();
    return Response::json(
        Json{{"can_manage", manager},
             {"available", tips["available"]},
             {"policy", tips["policy"]},
             {"agreement", tips["agreement"]},
             {"config", tips["config"]},
             {"records", std::move(own)},
             {"cash_due", manager ? tips["cash_due"] : none},
             {"daily", manager ? tips["daily"] : none},
             {"sources", manager ? tipSlice(tips["sources"], offset, kTipPaymentsPage) : none},
             {"allocations", manager ? tips["allocations"] : none},
             {"workers", manager ? tipWorkers(state, member.business().id, tips) : none}});
}

// PUT {"config", "policy"}: the whole settings, each checked before anything is kept.
Response saveTips(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireTipManager(member);
    const Json body = bodyObject(request);
    const Json policy = tipText(body, "policy");
    if (!body.contains("config") || !body["config"].is_object())
        throw badRequest(QStringLiteral("\"config\" must be an object."), "config");
    const Json& config = body["config"];
    tipFlag(config, "enabled");
    const Json mode = tipText(config, "mode", 16);
    if (mode != "percent" && mode != "fixed")
        throw badRequest(QStringLiteral("\"mode\" must be \"percent\" or \"fixed\"."), "mode");
    // The upper limit depends on the mode, so "mode" has to be checked first: a value of 20000 is
    // accepted as "fixed" and refused as "percent".
    tipWhole(config, "value", 0, mode == "percent" ? 10'000 : 1'000'000);
    tipFlag(config, "optional");
    tipWhole(config, "minimum_guests", 1, 1000);
    tipFlag(config, "staff_tips");
    const Json& contexts = config.contains("contexts") ? config["contexts"] : Json();
    if (!contexts.is_array())
        throw badRequest(QStringLiteral("\"contexts\" must be a list."), "contexts");
    // An empty list passes. An entry that isn't a string equals none of the four names and is
    // refused as unknown.
    for (const Json& context : contexts) {
        const bool known =
            context == "table" || context == "booking" || context == "collection" || context == "delivery";
        if (!known)
            throw badRequest(QStringLiteral("Unknown charge context."), "contexts");
        // "optional" was proved a boolean above, so it can be indexed and compared here. With it
        // false, ["table", "booking"] passes while ["table", "delivery"] is refused.
        if (config["optional"] == false && (context == "collection" || context == "delivery"))
            throw badRequest(
                QStringLiteral("A required charge applies only at the table and to paid bookings."),
                "contexts");
    }
    // The checks above require all seven settings and this loop refuses any other, so a config
    // that gets through holds exactly these keys. A new setting needs both a check above and an
    // entry in this list, or saving it fails.
    for (auto entry = config.begin(); entry != config.end(); ++entry) {
        static const QStringList keys{QStringLiteral("enabled"),   QStringLiteral("mode"),
                                      QStringLiteral("value"),     QStringLiteral("optional"),
                                      QStringLiteral("contexts"),  QStringLiteral("minimum_guests"),
                                      QStringLiteral("staff_tips")};
        if (!keys.contains(QString::fromStdString(entry.key())))
            throw badRequest(
                QStringLiteral("\"%1\" is not a charge setting.").arg(QString::fromStdString(entry.key())));
    }
    // Read only now that the input has passed; the lists and the other keys are carried over, and
    // just "config" and "policy" change.
    Json tips = businessTips(state, member.business().id);
    tips["config"] = config;
    tips["policy"] = policy;
    keepBusinessTips(state, member.business().id, tips);
    return Response::json(Json{{"config", config}, {"policy", policy}});
}

// The shares of an allocation: equal parts, parts by minutes or by role weight, or all to the named
// worker; pence left over go one each to the workers first ticked.
Json tipShares(const Json& workers, const QString& method, const Json& named, qint64 total,
               const Json& known) {
    // One weight per worker in the order of the request, and "pence" below runs parallel to it.
    // Under "named" one worker weighs 1 and the rest 0, so the general division gives that worker
    // everything without a case of its own.
    std::vector<qint64> weights;
    for (const Json& worker : workers) {
        if (method == u"hours")
            weights.push_back(worker["minutes"].get<qint64>());
        else if (method == u"role")
            weights.push_back(worker["role_weight"].get<qint64>());
        else if (method == u"named")
            weights.push_back(worker["id"] == named ? 1 : 0);
        else
            weights.push_back(1);
    }
    qint64 sum = 0;
    for (qint64 weight : weights)
        sum += weight;
    // Reached when every worker has 0 minutes under "hours" or 0 weight under "role". It also
    // guards the division below and guarantees a positive weight, without which the loop handing
    // out the remainder would never end.
    if (sum <= 0)
        throw badRequest(QStringLiteral("The figures give nobody a share."), "workers");
    // Each part is rounded down, so together they can fall short of the total but not pass it.
    // Sharing 1000 by minutes of 120, 60 and 0 gives 666, 333 and 0, which leaves 1 penny to hand
    // out.
    std::vector<qint64> pence;
    qint64 given = 0;
    for (qint64 weight : weights) {
        pence.push_back(total * weight / sum);
        given += pence.back();
    }
    // Goes round the workers until the total is reached, passing over those with no weight. In the
    // example the first worker gets the penny: 667, 333 and 0. An equal split of 100 among three
    // gives 34, 33 and 33, so the order of the request decides who gets more.
    for (std::size_t at = 0; given < total; at = (at + 1) % pence.size()) {
        if (weights[at] > 0) {
            ++pence[at];
            ++given;
        }
    }
    Json shares = Json::array();
    // The name is copied into the share, so an allocation keeps the name the worker had when it
    // was made. A null "paid_at" marks the share as unpaid until recordTipPaid fills it in.
    for (std::size_t at = 0; at < workers.size(); ++at) {
        Json name = "";
        for (const Json& worker : known) {
            if (worker.value("id", Json()) == workers[at]["id"])
                name = worker.value("name", Json(""));
        }
        shares.push_back(
            Json{{"id", workers[at]["id"]}, {"name", name}, {"pence", pence[at]}, {"paid_at", nullptr}});
    }
    return shares;
}

// POST {"payment_id", "shift", "rationale", "method", "named", "workers"}: the allocation made.
Response allocateTips(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireTipManager(member);
    Json tips = businessTips(state, member.business().id);
    // Must be exactly true, and is tested before the body is read. Allocating is the only change
    // that needs it: settings can be saved while tips are unavailable.
    if (tips["available"] != true)
        throw CloudError(409, QStringLiteral("not_available"),
                         QStringLiteral("Staff tips aren’t switched on for businesses yet."));
    const Json body = bodyObject(request);
    const Json shift = tipText(body, "shift", 200);
    const Json rationale = tipText(body, "rationale");
    const QString method = QString::fromStdString(tipText(body, "method", 16).get<std::string>());
    if (!QStringList{QStringLiteral("equal"), QStringLiteral("hours"), QStringLiteral("role"),
                     QStringLiteral("named")}
             .contains(method))
        throw badRequest(QStringLiteral("Unknown allocation method."), "method");
    // A missing "named" counts as null, which every method but "named" accepts. The checks here
    // leave a string whenever the method is "named", which the later get<std::string>() relies on.
    const Json named = body.contains("named") ? body["named"] : Json();
    if (!named.is_null() && !named.is_string())
        throw badRequest(QStringLiteral("\"named\" must be a worker id or null."), "named");
    if (method == u"named" && named.is_null())
        throw badRequest(QStringLiteral("Choose the worker who receives the tip."), "named");
    // The same list that readTips offers managers, so an id shown there can be used here.
    const Json known = tipWorkers(state, member.business().id, tips);
    const Json& workers = body.contains("workers") ? body["workers"] : Json();
    if (!workers.is_array() || workers.empty())
        throw badRequest(QStringLiteral("\"workers\" must list at least one worker."), "workers");
    // Holds the ids accepted so far. A worker listed twice would otherwise be weighed twice and
    // receive two shares under one id, which recordTipPaid could not tell apart.
    QStringList seen;
    for (const Json& worker : workers) {
        if (!worker.is_object() || !worker.contains("id") || !worker["id"].is_string())
            throw badRequest(QStringLiteral("Each worker needs an \"id\"."), "workers");
        const QString id = QString::fromStdString(worker["id"].get<std::string>());
        bool isWorker = false;
        for (const Json& one : known)
            isWorker = isWorker || one.value("id", Json()) == worker["id"];
        if (!isWorker || seen.contains(id))
            throw badRequest(QStringLiteral("\"%1\" is not a worker here, or is listed twice.").arg(id),
                             "workers");
        seen << id;
        // Both figures are required from every worker whatever the method, even where tipShares
        // ignores them. The bounds keep weights from being negative and keep its product of total
        // and weight small enough for 64 bits at any ordinary total.
        tipWhole(worker, "minutes", 0, 100'000);
        tipWhole(worker, "role_weight", 0, 100'000);
    }
    if (method == u"named" && !seen.contains(QString::fromStdString(named.get<std::string>())))
        throw badRequest(QStringLiteral("The named worker must be one of the workers."), "named");
    // Points into "tips" itself, not a copy, so that marking the payment allocated below is saved
    // with the rest.
    Json* source = nullptr;
    for (Json& one : tips["sources"]) {
        if (one.is_object() && body.contains("payment_id") && one.value("id", Json()) == body["payment_id"])
            source = &one;
    }
    if (!source)
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("No such captured payment."));
    // A payment is allocated whole and once; a refund of even one penny rules it out.
    if (source->value("allocated", false) == true || tipPence(*source, "refunded_pence") >= 1)
        throw CloudError(409, QStringLiteral("not_allocatable"),
                         QStringLiteral("This payment is already allocated or was refunded."));
    // Tips and service charge are shared out as one sum: 300 staff pence and 150 service pence
    // make 450 to divide.
    const qint64 total = tipPence(*source, "staff_pence") + tipPence(*source, "service_pence");
    const QDateTime paid =
        QDateTime::fromString(QString::fromStdString(source->value("paid_at", std::string())), Qt::ISODate);
    // 31 days after the date of payment, so one paid on 2026-03-01 is due by 2026-04-01. If
    // "paid_at" is missing or can't be parsed, the days run from today's date in UTC.
    const QDate due = (paid.isValid() ? paid.date() : QDateTime::currentDateTimeUtc().date()).addDays(31);
    // Built before the payment is marked, because tipShares may still refuse the figures. The id
    // follows from the length of the list: with two allocations kept, the new one is "alloc_3".
    Json allocation{{"id", "alloc_" + std::to_string(tips["allocations"].size() + 1)},
                    {"shift", shift},
                    {"received_pence", total},
                    {"currency", source->value("currency", Json("gbp"))},
                    {"method", method.toStdString()},
                    {"due_by", due.toString(Qt::ISODate).toStdString()},
                    {"order_refunded_pence", 0},
                    {"rationale", rationale},
                    {"shares", tipShares(workers, method, named, total, known)}};
    (*source)["allocated"] = true;
    // The mark on the payment and the new allocation go into one stored row together, so neither
    // is kept without the other.
    tips["allocations"].push_back(allocation);
    keepBusinessTips(state, member.business().id, tips);
    return Response::json(allocation);
}

// POST {"allocation_id", "worker_id", "paid_at" (UTC, ISO 8601), "reference"}: the share recorded paid.
Response recordTipPaid(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireTipManager(member);
    const Json body = bodyObject(request);
    const Json paidAt = tipText(body, "paid_at", 40);
    const QString paidText = QString::fromStdString(paidAt.get<std::string>());
    const QDateTime moment = QDateTime::fromString(paidText, Qt::ISODateWithMs);
    // The parser also accepts times with another offset or with none, so the closing "Z" is tested
    // separately: "2026-03-01T12:00:00+01:00" parses but is refused. The text is stored as it was
    // sent, not reformatted.
    if (!moment.isValid() || !paidText.endsWith(QLatin1Char('Z')))
        throw badRequest(QStringLiteral("\"paid_at\" must be a UTC date-time."), "paid_at");
    const Json reference = tipText(body, "reference", 200);
    Json tips = businessTips(state, member.business().id);
    // A worker can have a share in many allocations, so both ids must match to find it. The
    // pointer leads into "tips", which makes the change below part of what is saved.
    Json* share = nullptr;
    for (Json& allocation : tips["allocations"]) {
        if (!allocation.is_object() || allocation.value("id", Json()) != body.value("allocation_id", Json()))
            continue;
        for (Json& one : allocation["shares"]) {
            if (one.value("id", Json()) == body.value("worker_id", Json()))
                share = &one;
        }
    }
    if (!share)
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("No such share."));
    // The first recorded payment stands: a repeated request gets 409 and changes neither the date
    // nor the references.
    if (!(*share)["paid_at"].is_null())
        throw CloudError(409, QStringLiteral("already_paid"),
                         QStringLiteral("This share is already recorded paid."));
    (*share)["paid_at"] = paidAt;
    // The reference is kept in a list of its own beside the allocations, so it doesn't appear in
    // the share or in what readTips answers.
    tips["references"].push_back(Json{{"allocation_id", body["allocation_id"]},
                                      {"worker_id", body["worker_id"]},
                                      {"reference", reference}});
    keepBusinessTips(state, member.business().id, tips);
    return Response::json(Json{
        {"allocation_id", body["allocation_id"]}, {"worker_id", body["worker_id"]}, {"paid_at", paidAt}});
}

// POST {"order_id", "received_in_full": true}: the cash order leaves the list and its tips become a
// captured payment.
Response recordTipCash(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireTipManager(member);
    const Json body = bodyObject(request);
    // Only a literal true will do; a missing value, "true" or 1 is refused before anything is read
    // from the state.
    if (body.value("received_in_full", Json()) != true)
        throw badRequest(QStringLiteral("Only cash received in full is recorded."), "received_in_full");
    Json tips = businessTips(state, member.business().id);
    // Sorts the list into the order taken and the orders kept. Only the first match is taken, so a
    // second entry with the same id stays due. "order" is a copy and outlives the replacement of
    // the list.
    Json kept = Json::array();
    std::optional<Json> order;
    for (const Json& one : tips["cash_due"]) {
        if (!order && one.is_object() && body.contains("order_id") &&
            one.value("id", Json()) == body["order_id"])
            order = one;
        else
            kept.push_back(one);
    }
    if (!order)
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("No such cash order."));
    tips["cash_due"] = std::move(kept);
    // Put at the front, so the newly received cash is on the first page of payments. Order "17"
    // becomes payment "cash_17", an id that allocateTips then accepts as "payment_id"; an id that
    // isn't a string is written as its JSON text.
    tips["sources"].insert(
        tips["sources"].begin(),
        Json{{"id", "cash_" + (body["order_id"].is_string() ? body["order_id"].get<std::string>()
                                                            : body["order_id"].dump())},
             {"paid_at", nowIso(state).toStdString()},
             {"staff_pence", tipPence(*order, "staff_pence")},
             {"service_pence", tipPence(*order, "service_pence")},
             {"currency", order->value("currency", Json("gbp"))},
             {"refunded_pence", 0},
             {"allocated", false}});
    keepBusinessTips(state, member.business().id, tips);
    return Response::json(Json{{"order_id", body["order_id"]}, {"received_in_full", true}});
}

// GET "/api/me/staff-tips": the caller's records from "offset", 2000 to a page, and every monthly total.
Response readMyTips(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const qint64 offset = tipOffset(request, 100'000'000);
    // Keyed by the account alone, with no business involved. An account with nothing stored gives
    // an empty object, and the answer then holds two empty lists.
    const Json mine = tipStored(state, "SELECT body FROM my_staff_tips WHERE account = ?", caller.account.id);
    return Response::json(
        Json{{"records", tipSlice(mine.value("records", Json::array()), offset, kMyTipRecordsPage)},
             {"totals", mine.value("totals", Json::array())}});
}

// POST "/_standin/staff-tips" {"business", and any of "available", "policy", "agreement", "config",
// "workers", the lists, and "payments" (that many plain captured payments made up)}: answers the kept tips.
Response controlTips(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    Json tips = businessTips(state, business.id);
    // Keys left out of the body keep their stored values, so tips can be seeded over several
    // requests. These five are taken as they come, without the checks saveTips makes.
    for (const char* key : {"available", "policy", "agreement", "config", "workers"}) {
        if (body.contains(key))
            tips[key] = body[key];
    }
    for (const char* key : kTipLists) {
        if (body.contains(key)) {
            if (!body[key].is_array())
                throw badRequest(QStringLiteral("\"%1\" must be a list.").arg(QLatin1String(key)), key);
            tips[key] = body[key];
        }
    }
    // Comes after the lists, so it replaces "sources" even when the same body gives them; 0
    // empties the list. Asking for 2500 makes "pay_1" to "pay_2500", enough for three pages in
    // readTips.
    if (body.contains("payments")) {
        const qint64 count = tipWhole(body, "payments", 0, 20'000);
        Json sources = Json::array();
        for (qint64 at = 0; at < count; ++at)
            sources.push_back(Json{{"id", "pay_" + std::to_string(at + 1)},
                                   {"paid_at", "2026-03-01T12:00:00Z"},
                                   {"staff_pence", 100},
                                   {"service_pence", 0},
                                   {"currency", "gbp"},
                                   {"refunded_pence", 0},
                                   {"allocated", false}});
        tips["sources"] = std::move(sources);
    }
    keepBusinessTips(state, business.id, tips);
    return Response::json(tips);
}

// POST "/_standin/my-staff-tips" {"account", "records"?, "totals"?, "generate"? (that many plain records
// made up)}: answers how many records the account has.
Response controlMyTips(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const QString account = requiredText(body, "account");
    // Refused before anything is written, so no records are stored under an account that doesn't
    // exist.
    if (!state.account(account))
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("No account \"%1\".").arg(account));
    Json mine = tipStored(state, "SELECT body FROM my_staff_tips WHERE account = ?", account);
    for (const char* key : {"records", "totals"}) {
        if (body.contains(key)) {
            if (!body[key].is_array())
                throw badRequest(QStringLiteral("\"%1\" must be a list.").arg(QLatin1String(key)), key);
            mine[key] = body[key];
        }
    }
    // Replaces the records rather than adding to them, including any given in the same body;
    // "totals" are not worked out from the made-up records and stay as given or stored.
    if (body.contains("generate")) {
        const qint64 count = tipWhole(body, "generate", 0, 20'000);
        Json records = Json::array();
        for (qint64 at = 0; at < count; ++at)
            records.push_back(Json{{"id", "rec_" + std::to_string(at + 1)},
                                   {"pence", 150},
                                   {"currency", "gbp"},
                                   {"shift", "Lunch"},
                                   {"paid_at", "2026-03-01T12:00:00Z"},
                                   {"worker_paid_at", nullptr},
                                   {"business_name", "Olivia's Bakery"},
                                   {"received_pence", 600},
                                   {"method", "equal"},
                                   {"rationale", "Everyone on shift."},
                                   {"policy", "Shared equally."},
                                   {"retain_until", "2029-03-01T12:00:00Z"}});
        mine["records"] = std::move(records);
    }
    // The table exists because tipStored was called above; the row is replaced whole, with what
    // the body left out carried over in "mine".
    state.file().run("INSERT OR REPLACE INTO my_staff_tips (account, body) VALUES (?, ?)",
                     {account, platform::dumpJsonQ(mine)});
    return Response::json(
        Json{{"account", account.toStdString()}, {"records", mine.value("records", Json::array()).size()}});
}

// A coroutine that takes the request by value, so its frame owns the request for as long as it
// runs; "work" refers to that copy. controlMyTipsRoute is built the same way.
QCoro::Task<Response> controlTipsRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlTips(*state, request); };
    co_return controlAnswer(work);
}

QCoro::Task<Response> controlMyTipsRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlMyTips(*state, request); };
    co_return controlAnswer(work);
}

} // namespace

// All but the last route name a business in the path and start with requireMember;
// "/api/me/staff-tips" needs only a signed-in caller, as its records span businesses.
void addStaffTipRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/staff-tips", readTips);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/staff-tips", saveTips);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/staff-tips/allocate", allocateTips);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/staff-tips/paid", recordTipPaid);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/staff-tips/cash-received", recordTipCash);
    addStateRoute(routes, state, "GET", "/api/me/staff-tips", readMyTips);
}

// Registered on the router directly, apart from the app's own routes. The handlers keep a pointer
// to the state, so the state must outlive the router.
void addStaffTipControlRoutes(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    // The lambda only passes its pointer and the request on to a named coroutine. Were the lambda
    // itself the coroutine, its captures would live in the lambda object and not in the
    // coroutine's frame.
    router.post(QStringLiteral("/_standin/staff-tips"),
                [s](Request request) { return controlTipsRoute(s, std::move(request)); });
    router.post(QStringLiteral("/_standin/my-staff-tips"),
                [s](Request request) { return controlMyTipsRoute(s, std::move(request)); });
}

} // namespace cloud_standin
