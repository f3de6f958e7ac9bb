// Paid visibility searches ("Pro"): a business's credits and pack offer, its searches, the listing choice,
// cancelling while the listing is chosen, buying a pack through the stand-in's payment page, and the e-mail
// notice of the coming-soon state. A search moves on by the stand-in's clock: "lookup" for 30 seconds,
// then "select" (two Google Maps listings to choose from) until a listing is chosen, then "running" for 60
// seconds with partial results, then "complete". A credit is spent only when a listing is chosen; free
// credits go first. The control route "/_standin/visibility-pro" lays the status members and ready-made
// search records. Kept in the state file, in tables of this area made on first use.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/money_state.h"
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

// Both spans are added to stored times, the lookup to created_ms and the run to selected_ms, so
// changing one also moves the searches already in the table.
constexpr qint64 kProLookupMs = 30'000;
constexpr qint64 kProRunMs = 60'000;
// Limits on QString::size(), which counts UTF-16 units: an emoji outside the basic plane counts as
// 2 of the 200. The refusal text in proInput spells out 200 itself, so the two must change
// together.
constexpr qsizetype kProLongestInput = 200;
constexpr qsizetype kProLongestEmail = 254;

// The status members a control route may lay; "history" is made from the searches.
const char* const kProStatusKeys[] = {"status",           "email",        "parts",
                                      "paid_credits",     "free_credits", "free_monthly",
                                      "pack_price_pence", "pack_size",    "checkout_enabled",
                                      "profile"};

// Safe to run before each use, since every table is made only if absent; the handlers reach it
// mostly through storedProStatus or proSearchRow. AUTOINCREMENT keeps SQLite from giving a
// cancelled search's number to a later one, so an old id never leads to a different search. UNIQUE
// on business and request_key allows one search per press, while laid searches leave the key NULL,
// and SQLite counts NULLs as distinct, so a business can have many of them.
void ensureProTables(CloudState& state) {
    state.file().script(
        "CREATE TABLE IF NOT EXISTS visibility_pro_status (business TEXT PRIMARY KEY, body TEXT NOT NULL, "
        "checkout_url TEXT);\n"
        "CREATE TABLE IF NOT EXISTS visibility_pro_searches (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
        "business TEXT NOT NULL, request_key TEXT, inputs TEXT NOT NULL, created_ms INTEGER NOT NULL, "
        "selected_ms INTEGER, place_id TEXT, laid TEXT, UNIQUE (business, request_key));\n"
        "CREATE TABLE IF NOT EXISTS visibility_pro_checkouts (id TEXT PRIMARY KEY, business TEXT NOT NULL, "
        "credited INTEGER NOT NULL DEFAULT 0);\n"
        "CREATE TABLE IF NOT EXISTS visibility_pro_notices (business TEXT NOT NULL, account TEXT NOT NULL, "
        "email TEXT NOT NULL);");
}

// The base that storedProStatus lays the saved members over. The three counts that proCount reads
// must be here, because it looks them up without checking that they exist. A new business starts
// with one free credit and no paid ones, enough for one search.
Json defaultProStatus(const BusinessRecord& business) {
    return Json{{"status", "available"},
                {"parts", Json{{"places", true}, {"ranking", true}, {"ai", true}}},
                {"paid_credits", 0},
                {"free_credits", 1},
                {"free_monthly", 1},
                {"pack_price_pence", 499},
                {"pack_size", 3},
                {"checkout_enabled", true},
                {"profile", Json{{"name", platform::toStdString(business.name)}}}};
}

// Merges the saved members over the defaults one top-level key at a time, so a laid "profile" or
// "parts" replaces that whole object rather than blending with it. A business without a row gets
// the plain defaults and nothing is written.
Json storedProStatus(CloudState& state, const BusinessRecord& business) {
    ensureProTables(state);
    Json status = defaultProStatus(business);
    if (const std::optional<QVariantList> row =
            state.file().row("SELECT body FROM visibility_pro_status WHERE business = ?", {business.id})) {
        // A body that can't be parsed becomes an empty object, and one that isn't an object is
        // skipped by the loop's condition; in both cases the defaults stand.
        const Json saved = platform::parseJson(row->at(0).toString()).value_or(Json::object());
        for (auto entry = saved.begin(); saved.is_object() && entry != saved.end(); ++entry)
            status[entry.key()] = entry.value();
    }
    return status;
}

// Stores the whole merged status, defaults included, so after the first save a changed default no
// longer reaches that business. The upsert touches only "body": replacing the row instead would
// drop a laid checkout_url.
void keepProStatus(CloudState& state, const BusinessRecord& business, const Json& status) {
    state.file().run(
        "INSERT INTO visibility_pro_status (business, body) VALUES (?, ?) ON CONFLICT (business) "
        "DO UPDATE SET body = excluded.body",
        {business.id, platform::dumpJsonQ(status)});
}

// The key must be present, because indexing a const object doesn't add a missing one; statuses
// from storedProStatus meet this for the counts. A laid null, text or fraction counts as 0, so odd
// test data reads as having no credits instead of throwing.
qint64 proCount(const Json& status, const char* key) {
    const Json& value = status[key];
    return value.is_number_integer() ? value.get<qint64>() : 0;
}

// A paid pack's searches are added once its checkout is paid.
void creditPaidPacks(CloudState& state, const BusinessRecord& business, Json& status) {
    // Packs not yet added to the balance. Filtering on credited = 0 is what makes repeated status
    // reads harmless: a pack marked below is not found again.
    const QList<QVariantList> open = state.file().rows(
        "SELECT id FROM visibility_pro_checkouts WHERE business = ? AND credited = 0", {business.id});
    bool added = false;
    for (const QVariantList& row : open) {
        // A checkout that is unknown or not yet paid stays open and is looked at again on the next
        // read.
        const std::optional<money::Checkout> found = money::checkout(state, row.at(0).toString());
        if (!found || found->state != u"paid")
            continue;
        // The pack size is the one in the status now, not the one at the time of buying. With
        // paid_credits 1, pack_size 3 and two paid checkouts, the loop goes 1 to 4 to 7, as each
        // turn reads the count the last one wrote.
        status["paid_credits"] = proCount(status, "paid_credits") + proCount(status, "pack_size");
        state.file().run("UPDATE visibility_pro_checkouts SET credited = 1 WHERE id = ?", {found->id});
        added = true;
    }
    // Saved once after the loop, and only when something changed, so a plain status read doesn't
    // write a row for the business.
    if (added)
        keepProStatus(state, business, status);
}

// Whole seconds in UTC with a closing "Z": 1500 gives "1970-01-01T00:00:01Z".
QString proIso(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate);
}

// Built from the inputs alone and never stored, so the choice offered, the check in selectProPlace
// and the restaurant shown later agree without a table of listings. The second listing has no
// rating or review count, which gives clients a listing with those members absent.
Json proCandidates(const Json& inputs) {
    const std::string name = inputs.value("name", std::string("Restaurant"));
    const std::string area = inputs.value("area", std::string());
    return Json::array({Json{{"place_id", "pl_main"},
                             {"name", name},
                             {"address", "12 High Street, " + area},
                             {"rating", 4.6},
                             {"review_count", 128}},
                        Json{{"place_id", "pl_other"},
                             {"name", name + " Express"},
                             {"address", "3 Station Road, " + area}}});
}

// While the search runs there are two rows; the finished one adds a third without a position. That
// makes two placed rows out of three, which the fixed headline in proSearchRecord repeats, so the
// rows and that text must change together.
Json proRankingRows(const Json& inputs, bool partial) {
    const std::string cuisine = inputs.value("cuisine", std::string("food"));
    Json rows = Json::array({Json{{"query", cuisine + " near me"}, {"position", 3}, {"total", 20}},
                             Json{{"query", "best " + cuisine}, {"position", 7}}});
    if (!partial)
        rows.push_back(Json{{"query", cuisine + " delivery"}});
    return rows;
}

// The flag sets only the first answer; the second is unmentioned for every assistant. Passing true
// for one assistant and false for another gives the single mention that the summary lines speak
// of.
Json proAnswers(const std::string& cuisine, bool mentioned) {
    return Json::array({Json{{"question", "Where can I get good " + cuisine + " nearby?"},
                             {"mentioned", mentioned},
                             {"position", 2},
                             {"competitors", Json::array({"Corner Kitchen", "Blue Door"})},
                             {"cited_links", Json::array({"https://maps.example.test/a",
                                                          "https://reviews.example.test/b"})}},
                        Json{{"question", "Which " + cuisine + " place is open late?"},
                             {"mentioned", false},
                             {"competitors", Json::array({"Night Owl"})}}});
}

// The record of a search as the service shows it at `nowMs`.
Json proSearchRecord(const QVariantList& row, qint64 nowMs) {
    // The public id is the row number with a prefix, so row 7 is "ps_7"; proSearchRow takes it
    // apart again. This function expects the row as proSearchAnswer arranges it: number, inputs,
    // created, selected, place, laid record.
    const QString id = QStringLiteral("ps_%1").arg(row.at(0).toLongLong());
    // A laid record wins over everything computed below: neither the clock nor the row's own times
    // change what it shows.
    if (!row.at(5).isNull()) {
        Json laid = platform::parseJson(row.at(5).toString()).value_or(Json::object());
        // Overwrites any id in the laid record, since select and cancel can find the row only by
        // its number.
        laid["id"] = platform::toStdString(id);
        return laid;
    }
    const Json inputs = platform::parseJson(row.at(1).toString()).value_or(Json::object());
    const qint64 created = row.at(2).toLongLong();
    Json record{{"id", platform::toStdString(id)}, {"inputs", inputs}};
    // No selected time means no listing has been chosen yet. The state is worked out at each read
    // and never written: for a search made at 0 ms, a read at 29,999 gives "lookup" and one at
    // 30,000 gives "select", which then lasts until a choice or a cancel.
    if (row.at(3).isNull()) {
        if (nowMs < created + kProLookupMs) {
            record["state"] = "lookup";
            return record;
        }
        record["state"] = "select";
        record["places"] = Json{{"candidates", proCandidates(inputs)}};
        return record;
    }
    // From here the clock starts at the choice, however long that took. Chosen at 100,000 ms, the
    // search is "running" up to 159,999 and "complete" from 160,000.
    const qint64 selected = row.at(3).toLongLong();
    const bool running = nowMs < selected + kProRunMs;
    const Json candidates = proCandidates(inputs);
    // Starts with the first listing, so the record still has a restaurant if the stored place id
    // matches neither candidate.
    Json restaurant = candidates[0];
    for (const Json& candidate : candidates) {
        if (candidate["place_id"] == platform::toStdString(row.at(4).toString()))
            restaurant = candidate;
    }
    // The place id served only to pick the listing; the restaurant shown doesn't carry it.
    restaurant.erase("place_id");
    restaurant["website"] = "https://olivias-bakery.example.test/";
    restaurant["opening_hours"] =
        Json{{"weekday_descriptions", Json::array({"Monday: 08:00 – 17:00", "Tuesday: 08:00 – 17:00"})}};
    record["places"] = Json{{"restaurant", restaurant}, {"ranking", proRankingRows(inputs, running)}};
    const std::string cuisine = inputs.value("cuisine", std::string("food"));
    if (running) {
        record["state"] = "running";
        record["result"] = Json{{"ranking", Json{{"status", "running"}}}};
        return record;
    }
    record["state"] = "complete";
    // Taken from the schedule and not from the moment of reading, so every later read gives the
    // same time.
    record["checked_at"] = platform::toStdString(proIso(selected + kProRunMs));
    record["result"] =
        Json{{"ranking", Json{{"status", "complete"}}},
             {"ai", Json{{"gemini", Json{{"status", "complete"}, {"answers", proAnswers(cuisine, true)}}},
                         {"openai", Json{{"status", "complete"}, {"answers", proAnswers(cuisine, false)}}},
                         {"perplexity",
                          Json{{"status", "not_completed"}, {"reason", "The assistant did not answer"}}}}}};
    record["summary"] =
        Json{{"headline", "You show up in 2 of 3 Google Maps searches"},
             {"lines", Json::array({"Gemini mentions you once", "ChatGPT does not mention you yet"})},
             {"next_steps",
              Json::array(
                  {Json{{"title", "Add your menu to Google"}, {"detail", "Menus help assistants answer."}},
                   Json{{"title", "Ask for reviews"}, {"detail", "Recent reviews lift your position."}}})}};
    return record;
}

// The column order is a contract with proSearchAnswer, which picks by position. The text ends in a
// space because callers append their WHERE clause directly.
const char* kProSearchColumns =
    "SELECT seq, inputs, created_ms, selected_ms, place_id, request_key, laid FROM visibility_pro_searches ";

// Highest number first, which is what puts the latest search at the head of the history. It
// doesn't make the tables itself, so the caller must have done so; readPro does through
// storedProStatus.
QList<QVariantList> proSearchRows(CloudState& state, const QString& business) {
    QString sql =
        QString::fromLatin1(kProSearchColumns) + QStringLiteral("WHERE business = ? ORDER BY seq DESC");
    // The UTF-8 bytes are a temporary that lives to the end of this statement, so the pointer is
    // good for the length of the call.
    return state.file().rows(sql.toUtf8().constData(), {business});
}

// The row of the business's search with that id; 404 for another business's or an unknown one.
QVariantList proSearchRow(CloudState& state, const QString& business, const QString& id) {
    ensureProTables(state);
    // At most 12 digits, so the number always fits a qint64. An id of another shape skips the
    // query and ends in the same 404 as an unknown one.
    static const QRegularExpression shape(QStringLiteral("^ps_([0-9]{1,12})$"));
    const QRegularExpressionMatch match = shape.match(id);
    if (match.hasMatch()) {
        const QString sql =
            QString::fromLatin1(kProSearchColumns) + QStringLiteral("WHERE business = ? AND seq = ?");
        if (std::optional<QVariantList> row =
                state.file().row(sql.toUtf8().constData(), {business, match.captured(1).toLongLong()}))
            return *row;
    }
    throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("That search does not exist."));
}

// Drops request_key (position 5) so that the laid record moves from 6 to 5, where proSearchRecord
// looks for it. A column added to the query must be carried through here too.
Json proSearchAnswer(const QVariantList& row, qint64 nowMs) {
    QVariantList shown{row.at(0), row.at(1), row.at(2), row.at(3), row.at(4), row.at(6)};
    return proSearchRecord(shown, nowMs);
}

// The order matters: credits from paid packs are added and saved first, then the e-mail and the
// history go into the answer alone. Filling them in before that save would store them with the
// status.
Response readPro(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    Json status = storedProStatus(state, member.business());
    creditPaidPacks(state, member.business(), status);
    // Comparing as JSON values lets a laid status that isn't a text simply compare unequal instead
    // of throwing. The account's own address is offered only when none was laid.
    if (status.value("status", Json()) == Json("coming_soon") && !status.contains("email"))
        status["email"] = platform::toStdString(member.caller.account.email);
    Json history = Json::array();
    for (const QVariantList& row : proSearchRows(state, member.business().id))
        history.push_back(proSearchAnswer(row, state.nowMs()));
    status["history"] = history;
    return Response::json(status);
}

// Trims before measuring, so a text of spaces is refused as empty, and 200 letters with spaces
// around them pass. The trimmed text is what gets stored.
QString proInput(const Json& body, const char* key) {
    const QString value = requiredText(body, key).trimmed();
    if (value.isEmpty() || value.size() > kProLongestInput)
        throw badRequest(
            QStringLiteral("\"%1\" must be a text of 1 to 200 characters.").arg(QLatin1String(key)), key);
    return value;
}

Response startProSearch(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    const Json inputs{{"name", platform::toStdString(proInput(body, "name"))},
                      {"area", platform::toStdString(proInput(body, "area"))},
                      {"cuisine", platform::toStdString(proInput(body, "cuisine"))}};
    // A key such as "1700000000000-42" passes; one without the hyphen or with letters is refused
    // before anything is looked up.
    static const QRegularExpression keyShape(QStringLiteral("^[0-9]{1,20}-[0-9]{1,10}$"));
    const QString key = requiredText(body, "request_key");
    if (!keyShape.match(key).hasMatch())
        throw badRequest(QStringLiteral("\"request_key\" must be a number, a hyphen and a number."),
                         "request_key");
    const QString& business = member.business().id;
    ensureProTables(state);
    // The same press sent again gets the search it made.
    const QString again =
        QString::fromLatin1(kProSearchColumns) + QStringLiteral("WHERE business = ? AND request_key = ?");
    // Comes before the status and credit checks, so a resent press gets its search back even if
    // the last credit has gone since. The inputs are not compared: the key alone decides, and the
    // first inputs stay.
    if (const std::optional<QVariantList> row = state.file().row(again.toUtf8().constData(), {business, key}))
        return Response::json(proSearchAnswer(*row, state.nowMs()));
    const Json status = storedProStatus(state, member.business());
    if (status.value("status", Json()) == Json("coming_soon"))
        throw CloudError(409, QStringLiteral("pro_unavailable"),
                         QStringLiteral("Visibility Pro is not open yet."));
    // Checks the credits without taking one, so with a single credit several searches may wait for
    // a listing at once. selectProPlace therefore has to check again when it spends.
    if (proCount(status, "paid_credits") + proCount(status, "free_credits") < 1)
        throw CloudError(402, QStringLiteral("no_credits"),
                         QStringLiteral("You have no Pro searches left. Buy a pack to search again."));
    state.file().run("INSERT INTO visibility_pro_searches (business, request_key, inputs, created_ms) VALUES "
                     "(?, ?, ?, ?)",
                     {business, key, platform::dumpJsonQ(inputs), state.nowMs()});
    // lastInsertId must be read before another insert runs. Reading the row back sends the new
    // search through the same path as every other read.
    return Response::json(proSearchAnswer(
        proSearchRow(state, business, QStringLiteral("ps_%1").arg(state.file().lastInsertId())),
        state.nowMs()));
}

// Everything that can refuse comes before the first write: the search must exist, be in "select",
// offer the listing and have a credit to use. A credit is thus not lost to a refused choice.
Response selectProPlace(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    const QString place = requiredText(body, "place_id");
    const QVariantList row = proSearchRow(state, member.business().id, request.param(QStringLiteral("id")));
    const Json record = proSearchAnswer(row, state.nowMs());
    // Also stops a second choice for a search that moves by the clock: after the first one its
    // state is "running", so the repeat gets 409 and spends nothing.
    if (record.value("state", Json()) != Json("select"))
        throw CloudError(409, QStringLiteral("not_selecting"),
                         QStringLiteral("This search is not waiting for a listing."));
    bool known = false;
    for (const Json& candidate : record["places"]["candidates"])
        known = known || candidate.value("place_id", Json()) == Json(platform::toStdString(place));
    if (!known)
        throw badRequest(QStringLiteral("That listing is not one of this search's."), "place_id");
    Json status = storedProStatus(state, member.business());
    // With free 1 and paid 3, the first choice leaves 0 and 3 and the next 0 and 2. With both at 0
    // this picks paid_credits, and the check below then refuses with 402.
    const char* spent = proCount(status, "free_credits") > 0 ? "free_credits" : "paid_credits";
    if (proCount(status, spent) < 1)
        throw CloudError(402, QStringLiteral("no_credits"),
                         QStringLiteral("You have no Pro searches left. Buy a pack to search again."));
    status[spent] = proCount(status, spent) - 1;
    keepProStatus(state, member.business(), status);
    // Setting selected_ms is what moves the search out of "select" and starts its run.
    state.file().run("UPDATE visibility_pro_searches SET selected_ms = ?, place_id = ? WHERE seq = ?",
                     {state.nowMs(), place, row.at(0)});
    return Response::json(proSearchAnswer(
        proSearchRow(state, member.business().id, request.param(QStringLiteral("id"))), state.nowMs()));
}

Response cancelProSearch(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    bodyObject(request);
    const QVariantList row = proSearchRow(state, member.business().id, request.param(QStringLiteral("id")));
    // The state comes from the same record a client would see, so a laid record can be cancelled
    // only if its own "state" is one of these two.
    const Json state_ = proSearchAnswer(row, state.nowMs()).value("state", Json());
    if (state_ != Json("select") && state_ != Json("lookup"))
        throw CloudError(409, QStringLiteral("not_cancellable"),
                         QStringLiteral("This search has its listing and can no longer be cancelled."));
    // Nothing was spent before the listing was chosen: the search simply goes.
    state.file().run("DELETE FROM visibility_pro_searches WHERE seq = ?", {row.at(0)});
    return Response::json(Json{{"ok", true}});
}

// Of the tenant routes here, this alone asks for a role beyond membership, as it leads to a
// payment. It makes the checkout and notes it; the credits come later, through creditPaidPacks on
// a status read.
Response proCheckout(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    bodyObject(request);
    const Json status = storedProStatus(state, member.business());
    // Only a JSON true opens buying; a laid 1 or "true" is refused like false.
    if (status.value("checkout_enabled", Json()) != Json(true))
        throw CloudError(409, QStringLiteral("checkout_unavailable"),
                         QStringLiteral("Buying searches opens soon."));
    // A laid address is answered as it is. No checkout is made or noted on this path, so it never
    // adds credits.
    if (const std::optional<QVariantList> row = state.file().row(
            "SELECT checkout_url FROM visibility_pro_status WHERE business = ? AND checkout_url IS NOT NULL",
            {member.business().id}))
        return Response::json(Json{{"checkout_url", platform::toStdString(row->at(0).toString())}});
    money::Checkout checkout;
    checkout.business = member.business().id;
    checkout.kind = QStringLiteral("visibility_pro");
    checkout.item = QStringLiteral("%1 Pro searches").arg(proCount(status, "pack_size"));
    // The price is already in pence, the smallest unit, so it goes in unconverted. A laid price
    // that isn't a number falls back to the default 499.
    checkout.amountCents =
        status["pack_price_pence"].is_number() ? status["pack_price_pence"].get<qint64>() : 499;
    // Stands before makeCheckout so that if it throws, no checkout has been made.
    money::requirePaymentPages();
    const QString id = money::makeCheckout(state, checkout);
    // Without this row creditPaidPacks would never find the checkout; "credited" starts at 0 by
    // the table's default.
    state.file().run("INSERT INTO visibility_pro_checkouts (id, business) VALUES (?, ?)",
                     {id, member.business().id});
    return Response::json(Json{{"checkout_url", platform::toStdString(money::checkoutPageUrl(id))}});
}

// The route names no tenant, so any signed-in caller may ask, without being a member of a
// business. The table has no unique key, so asking twice keeps two rows.
Response proNotify(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const Json body = bodyObject(request);
    const QString email = requiredText(body, "email").trimmed();
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (email.size() > kProLongestEmail || !shape.match(email).hasMatch())
        throw badRequest(QStringLiteral("Enter a valid email address."), "email");
    ensureProTables(state);
    state.file().run("INSERT INTO visibility_pro_notices (business, account, email) VALUES ('', ?, ?)",
                     {caller.account.id, email});
    return Response::json(Json{{"ok", true}});
}

// POST "/_standin/visibility-pro" {"business", status members?, "checkout_url"? (text, or null for the
// payment page again), "searches"? (records put first in the history as given, their "id" the stand-in's)}:
// answers the status members as laid.
Response controlPro(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    // Starts from what is stored, so members the request leaves out keep their values.
    Json status = storedProStatus(state, business);
    for (const char* key : kProStatusKeys) {
        if (body.contains(key))
            status[key] = body[key];
    }
    // Must come before the checkout_url step: that one is a plain UPDATE, which would change
    // nothing for a business that has no status row yet.
    keepProStatus(state, business, status);
    if (body.contains("checkout_url")) {
        const Json& url = body["checkout_url"];
        if (!url.is_null() && !url.is_string())
            throw badRequest(QStringLiteral("\"checkout_url\" must be a text or null."), "checkout_url");
        // A JSON null is stored as SQL NULL, which the lookup in proCheckout passes over, so
        // buying goes back to the payment page.
        state.file().run("UPDATE visibility_pro_status SET checkout_url = ? WHERE business = ?",
                         {url.is_null() ? QVariant() : QVariant(platform::toQString(url.get<std::string>())),
                          business.id});
    }
    if (body.contains("searches")) {
        if (!body["searches"].is_array())
            throw badRequest(QStringLiteral("\"searches\" must be a list of records."), "searches");
        // Laid in reverse so the first one is the newest, as the history lists them.
        const Json& laid = body["searches"];
        // For records A then B, B is inserted first and gets the lower number, so the history,
        // highest number first, shows A then B. Searches already there are kept and follow after
        // them.
        for (auto record = laid.rbegin(); record != laid.rend(); ++record) {
            if (!record->is_object())
                throw badRequest(QStringLiteral("Each search must be an object."), "searches");
            // The empty inputs and the time only satisfy the NOT NULL columns; the laid record is
            // what gets shown. request_key is left NULL, so no press can match such a row.
            state.file().run(
                "INSERT INTO visibility_pro_searches (business, inputs, created_ms, laid) VALUES "
                "(?, '{}', ?, ?)",
                {business.id, state.nowMs(), platform::dumpJsonQ(*record)});
        }
    }
    return Response::json(status);
}

// The request is taken by value so that the coroutine's frame owns it; the lambda refers to that
// copy and is used before the coroutine ends.
QCoro::Task<Response> controlProRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlPro(*state, request); };
    co_return controlAnswer(work);
}

} // namespace

// The {id} in the select and cancel paths is what those handlers read as the "id" parameter, so
// the names must stay the same. The notify path has no {tenant}, matching a handler that asks for
// a caller and not a member.
void addVisibilityProRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/visibility/pro", readPro);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/pro/searches", startProSearch);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/pro/searches/{id}/select",
                  selectProPlace);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/pro/searches/{id}/cancel",
                  cancelProSearch);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/pro/checkout", proCheckout);
    addStateRoute(routes, state, "POST", "/api/visibility/pro/notify", proNotify);
}

void addVisibilityProControlRoute(platform::http::Router& router, CloudState& state) {
    // The handler keeps this pointer for as long as the router holds the route, so the state must
    // outlive the router's use of it.
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/visibility-pro"),
                [s](Request request) { return controlProRoute(s, std::move(request)); });
}

} // namespace cloud_standin
