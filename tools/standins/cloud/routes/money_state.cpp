// A business's money state: one row of "money_state" (the members a test laid over the defaults below, and
// what paying changed) and the card checkouts of "checkouts". The answers are worked out from them at the
// stand-in's now, so the dates move with its clock.

#include "tools/standins/cloud/routes/money_state.h"

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/json_values.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace cloud_standin::money {

namespace {

constexpr int kCheckoutIdLetters = 24;

// One value for the whole process, not one for each CloudState. Both page address builders depend
// on it.
quint16 tlsPagePort = 0;

// The day is taken in UTC, as currentMonth does, so a row's day and the month it counts in agree:
// 86400000 ms gives "1970-01-02".
std::string dayOf(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).date().toString(Qt::ISODate).toStdString();
}

// What a business holds before a test says otherwise: some calls and AI use this month, AI credit and call
// minutes in the wallet (with a call-time gift), an AI credit limit, one alert and two activity rows.
Json defaults(qint64 nowMs) {
    // The dates are set from the time passed in. stored saves the result, so they stay put for
    // that business when the clock moves later.
    Json balances = Json::object();
    balances["tokens"] =
        Json{{"available", 1'500'000}, {"reserved", 2'000}, {"nextExpiry", isoTime(nowMs + 30 * kDayMs)}};
    balances["minute_seconds"] = Json{{"available", 6000}, {"reserved", 0}, {"nextExpiry", nullptr}};
    Json wallet = Json::object();
    // These units are repeated in "controls" as tokensCommitted and minuteSecondsCommitted, and
    // the tokens in the "used" activity row. Change them together, or the answers disagree with
    // each other.
    wallet["usage"] = Json{{"units", Json{{"tokens", 500'000}, {"minute_seconds", 1200}}}};
    wallet["revision"] = 7;
    wallet["balances"] = std::move(balances);
    wallet["gifts"] = Json::array({Json{{"asset", "minute_seconds"},
                                        {"details", Json::object()},
                                        {"remaining", 1800},
                                        {"reserved", 0},
                                        {"remaining_seconds", 1800},
                                        {"expires_at", isoTime(nowMs + 14 * kDayMs)},
                                        {"revoked_at", nullptr}}});
    Json data = Json::object();
    // The figures fit together: 100 included minutes less 42.5 used leaves the 57.5 in
    // minutesLeft.
    data["usage"] = Json{{"callMinutes", 42.5},      {"includedMinutes", 100},  {"calls", 18},
                         {"aiRequests", 240},        {"aiAllowanceUsed", 0.35}, {"callsBilledAs", "minutes"},
                         {"extraMinutes", 0},        {"minutesLeft", 57.5},     {"personMinutes", 6},
                         {"personChargedMinutes", 3}};
    data["report"] = Json::object();
    data["wallet"] = std::move(wallet);
    data["controls"] =
        Json{{"tokensCommitted", 500'000},   {"tokenLimit", 3'000'000},     {"minuteSecondsCommitted", 1200},
             {"minuteSecondLimit", nullptr}, {"purchaseCommittedPence", 0}, {"purchaseLimitPence", nullptr}};
    data["alerts"] = Json::array(
        {Json{{"asset", "tokens"}, {"kind", "usage_80"}, {"created_at", isoTime(nowMs - kDayMs)}}});
    // Newest first, the order that prepend keeps when a purchase adds a row.
    data["activity"] = Json::array(
        {Json{{"asset", "tokens"}, {"kind", "used"}, {"units", -500'000}, {"day", dayOf(nowMs - kDayMs)}},
         Json{{"asset", "minute_seconds"},
              {"kind", "added"},
              {"source", "purchase"},
              {"units", 6000},
              {"day", dayOf(nowMs - 2 * kDayMs)}}});
    data["purchases"] = Json::array();
    return data;
}

// Columns are read by position, so this order must stay the same as in the SELECT of checkout.
Checkout checkoutOf(const QVariantList& row) {
    Checkout checkout;
    checkout.id = row[0].toString();
    checkout.business = row[1].toString();
    checkout.kind = row[2].toString();
    checkout.item = row[3].toString();
    checkout.amountCents = row[4].toLongLong();
    checkout.currency = row[5].toString();
    // An effect that does not parse becomes an empty object, for which applyEffect changes
    // nothing.
    checkout.effect = platform::parseJson(row[6].toString()).value_or(Json::object());
    checkout.state = row[7].toString();
    checkout.next = row[8].toString();
    checkout.answers = row[9].toLongLong();
    checkout.createdMs = row[10].toLongLong();
    return checkout;
}

// Each call makes a new reference, so call it once for a purchase row. The checkout itself does
// not store it.
QString paymentReference() {
    return QStringLiteral("pi_test_") + randomId().left(24);
}

Json purchaseRow(const CloudState& state, const Checkout& checkout, bool paid) {
    Json row = Json::object();
    row["what"] = platform::toStdString(checkout.item);
    row["currency"] = platform::toStdString(checkout.currency);
    row["status"] = paid ? "completed" : "failed";
    row["at"] = isoTime(state.nowMs());
    if (!paid)
        row["refunded_at"] = isoTime(state.nowMs());
    row["amount_cents"] = checkout.amountCents;
    // A declined payment is shown as refunded in full: a checkout of 1500 gets both amount_cents
    // and refunded_cents of 1500.
    if (!paid) {
        row["refunded_cents"] = checkout.amountCents;
        row["reason"] = "Your card was declined.";
    }
    row["references"] = Json{{"payment", platform::toStdString(paymentReference())},
                             {"checkout", platform::toStdString(checkout.id)}};
    return row;
}

void prepend(Json& list, Json row) {
    // The member may be absent, which operator[] turns into null, or hold something else. Either
    // way it is replaced by an empty list before the row goes in at the front.
    if (!list.is_array())
        list = Json::array();
    list.insert(list.begin(), std::move(row));
}

// A number member raised by `by` (a member that is not a number starts from 0).
void raise(Json& object, const char* key, const Json& by) {
    // value returns a copy, which this reference keeps alive, so writing to the member below does
    // not disturb it.
    const Json& now = object.value(key, Json());
    // Two whole numbers stay whole, 6000 and 600 giving 6600. Otherwise the sum is a double: 57.5
    // and 30 give 87.5, and a null member raised by 30 becomes 30.0.
    if (now.is_number_integer() && by.is_number_integer())
        object[key] = now.get<qint64>() + by.get<qint64>();
    else
        object[key] = (now.is_number() ? now.get<double>() : 0.0) + by.get<double>();
}

// The purchase limit counts this month's paid top-ups: a new month starts again from nothing.
void freshMonth(Json& data, const QString& month) {
    // A missing month differs from the current one too, so it also sets the amount back to 0. The
    // change is made in the caller's copy and lasts only if the caller passes that to keep.
    if (data.value("committedMonth", Json()) == platform::toStdString(month))
        return;
    data["committedMonth"] = platform::toStdString(month);
    if (data["controls"].is_object())
        data["controls"]["purchaseCommittedPence"] = 0;
}

// The first of "plan", "minutes" and "asset" that is present decides, and the others are then
// ignored. Changes go into the caller's data, which settle saves afterwards. Only an asset top-up
// counts towards the purchase limit, as the other two return before that step.
void applyEffect(CloudState& state, const Checkout& checkout, Json& data) {
    const Json& effect = checkout.effect;
    if (effect.contains("plan")) {
        payBilling(state, checkout.business, effect["plan"]);
        return;
    }
    if (effect.contains("minutes")) {
        Json& usage = data["usage"];
        if (!usage.is_object())
            usage = Json::object();
        raise(usage, "extraMinutes", effect["minutes"]);
        // minutesLeft is raised only where it already holds a number. A null or absent one stays
        // so, while extraMinutes is raised in both cases.
        if (usage.value("minutesLeft", Json()).is_number())
            raise(usage, "minutesLeft", effect["minutes"]);
        return;
    }
    if (!effect.contains("asset"))
        return;
    const std::string asset = effect["asset"].get<std::string>();
    const qint64 units = effect.value("units", qint64(0));
    Json& wallet = data["wallet"];
    Json& balances = wallet["balances"];
    if (!balances.is_object())
        balances = Json::object();
    // An asset the wallet has not held before starts from zero, so raise has an object to work on.
    if (!balances[asset].is_object())
        balances[asset] = Json{{"available", 0}, {"reserved", 0}};
    raise(balances[asset], "available", Json(units));
    // Each top-up moves the revision on by one. On the defaults, buying 500000 tokens takes the
    // balance from 1500000 to 2000000 and the revision from 7 to 8.
    raise(wallet, "revision", Json(1));
    prepend(data["activity"], Json{{"asset", asset},
                                   {"kind", "added"},
                                   {"source", "purchase"},
                                   {"units", units},
                                   {"day", dayOf(state.nowMs())}});
    // Must come before the raise. With 1500 committed last month and a top-up of 2000 now, the
    // amount becomes 2000; in the other order the new purchase would be wiped to 0.
    freshMonth(data, currentMonth(state));
    raise(data["controls"], "purchaseCommittedPence", Json(checkout.amountCents));
}

} // namespace

AnswerCounts& answerCounts() {
    // Shared by the whole process and returned by reference, so a caller can change the counts for
    // later result answers.
    static AnswerCounts counts;
    return counts;
}

quint16 pagePort() {
    return tlsPagePort;
}

void setPagePort(quint16 port) {
    tlsPagePort = port;
}

void requirePaymentPages() {
    if (tlsPagePort == 0)
        throw CloudError(503, QStringLiteral("unavailable"),
                         QStringLiteral("Card payments need the stand-in started with --tls."));
}

QString checkoutPageUrl(const QString& id) {
    requirePaymentPages();
    // The id is put in last, so nothing inside it can be taken for a placeholder. The path must
    // match the GET route in addPaymentPages.
    return QStringLiteral("https://127.0.0.1:%1/pay/checkout/%2").arg(tlsPagePort).arg(id);
}

QString currentMonth(const CloudState& state) {
    return QDateTime::fromMSecsSinceEpoch(state.nowMs(), Qt::UTC).toString(QStringLiteral("yyyy-MM"));
}

// Reading can also write: the first call for a business saves its defaults, so later calls start
// from the same figures.
Json stored(CloudState& state, const QString& business) {
    if (const std::optional<QVariantList> row =
            state.file().row("SELECT data FROM money_state WHERE business = ?", {business})) {
        // A row that does not parse, or is not an object, counts as absent and is replaced by the
        // defaults below.
        if (std::optional<Json> data = platform::parseJson(row->at(0).toString()); data && data->is_object())
            return *data;
    }
    Json data = defaults(state.nowMs());
    // Marks the defaults as belonging to this month, so freshMonth leaves a committed amount alone
    // until the month changes.
    data["committedMonth"] = platform::toStdString(currentMonth(state));
    keep(state, business, data);
    return data;
}

void keep(CloudState& state, const QString& business, const Json& data) {
    // The whole row is replaced, so pass the complete data as stored returned it, with the changes
    // made. A part alone would drop the other members.
    state.file().run("INSERT OR REPLACE INTO money_state (business, data) VALUES (?, ?)",
                     {business, platform::dumpJsonQ(data)});
}

Json usageAnswer(CloudState& state, const QString& business) {
    Json answer{{"month", platform::toStdString(currentMonth(state))}};
    const Json data = stored(state, business);
    // Held in a variable because items() only refers to the object it walks, which has to live as
    // long as the loop.
    const Json laid = data.value("usage", Json::object());
    for (const auto& [key, value] : laid.items())
        answer[key] = value;
    return answer;
}

Json reportAnswer(CloudState& state, const QString& business, const QString& from, const QString& to) {
    // Zeros for every figure, so a report that lays over just some members still answers with the
    // rest. The figures are not worked out from the range asked for.
    Json answer{{"from", platform::toStdString(from)},
                {"to", platform::toStdString(to)},
                {"calls", 0},
                {"callMinutes", 0},
                {"phoneMinutes", 0},
                {"aiTokens", 0},
                {"sttMinutes", 0},
                {"ttsChars", 0},
                {"callsBilledAs", "minutes"},
                {"chargedPence", 0},
                {"ai", Json{{"chargedPence", 0}, {"byPurpose", Json::array()}}},
                {"callList", Json::array()},
                {"personMinutes", 0},
                {"personChargedMinutes", 0}};
    const Json data = stored(state, business);
    const Json laid = data.value("report", Json::object());
    for (const auto& [key, value] : laid.items())
        answer[key] = value;
    // Set again after the loop, so a "from" or "to" in the stored report cannot replace the range
    // the caller asked for.
    answer["from"] = platform::toStdString(from);
    answer["to"] = platform::toStdString(to);
    return answer;
}

Json controlsAnswer(CloudState& state, const QString& business) {
    Json data = stored(state, business);
    // This resets the copy just read and does not save it. A new month shows 0 here at once, while
    // the stored row changes when settle next saves a top-up.
    freshMonth(data, currentMonth(state));
    Json controls = data["controls"].is_object() ? data["controls"] : Json::object();
    return controls;
}

Json walletAnswer(CloudState& state, const QString& business) {
    const Json data = stored(state, business);
    Json wallet = data.value("wallet", Json::object());
    // A stored "asOf" wins, and the current time fills in when there is none.
    if (!wallet.contains("asOf"))
        wallet["asOf"] = isoTime(state.nowMs());
    Json answer = Json::object();
    answer["wallet"] = std::move(wallet);
    // Taken through controlsAnswer and not from "data", so that the purchase amount of a past
    // month is shown as 0 here as well.
    answer["controls"] = controlsAnswer(state, business);
    answer["alerts"] = data.value("alerts", Json::array());
    answer["activity"] = data.value("activity", Json::array());
    return answer;
}

Json purchasesAnswer(CloudState& state, const QString& business) {
    return Json{{"purchases", stored(state, business).value("purchases", Json::array())}};
}

QString makeCheckout(CloudState& state, Checkout checkout) {
    static const QLatin1StringView letters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString id = QStringLiteral("cs_test_");
    // bounded gives 0 to 61 for the 62 letters, so the index stays in range. Letters, digits and
    // "_" also need no escaping in the page's address.
    for (int i = 0; i < kCheckoutIdLetters; ++i)
        id += QChar(letters[qsizetype(QRandomGenerator::system()->bounded(quint32(letters.size())))]);
    state.file().run(
        "INSERT INTO checkouts (id, business, kind, item, amount_cents, currency, effect, state, "
        "next, answers, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, 'open', ?, 0, ?)",
        {id, checkout.business, checkout.kind, checkout.item, checkout.amountCents, checkout.currency,
         platform::dumpJsonQ(checkout.effect), checkout.next, state.nowMs()});
    return id;
}

std::optional<Checkout> checkout(CloudState& state, const QString& id) {
    // The result is a copy of the row at this moment. It does not follow later changes, so read it
    // again after settle.
    const std::optional<QVariantList> row = state.file().row(
        "SELECT id, business, kind, item, amount_cents, currency, effect, state, next, answers, created_ms "
        "FROM checkouts WHERE id = ?",
        {id});
    if (!row)
        return std::nullopt;
    return checkoutOf(*row);
}

Json resultAnswer(CloudState& state, const Checkout& checkout) {
    QString shown = checkout.state;
    // An open checkout is not counted, so the counting of answers begins once it is paid.
    if (checkout.state == u"open") {
        shown = QStringLiteral("pending");
    } else if (checkout.state == u"paid") {
        const AnswerCounts counts = answerCounts();
        // With pending 1 and processing 2, answer 0 is "pending", 1 and 2 are "processing", and
        // from 3 on it is "complete". With both at 0 the first answer is already "complete".
        if (checkout.answers < counts.pending)
            shown = QStringLiteral("pending");
        else if (checkout.answers < counts.pending + counts.processing)
            shown = QStringLiteral("processing");
        else
            shown = QStringLiteral("complete");
        // Raised in the database and not in the checkout passed in, so the caller must read the
        // checkout again before the next answer, or the state shown will not move on.
        state.file().run("UPDATE checkouts SET answers = answers + 1 WHERE id = ?", {checkout.id});
    }
    Json answer{{"kind", platform::toStdString(checkout.kind)},
                {"state", platform::toStdString(shown)},
                {"item", platform::toStdString(checkout.item)}};
    if (checkout.state == u"failed") {
        answer["reason"] = "Your card was declined.";
        answer["refunded"] = true;
        answer["refunded_cents"] = checkout.amountCents;
        answer["currency"] = platform::toStdString(checkout.currency);
    }
    answer["next"] = platform::toStdString(checkout.next);
    return answer;
}

bool settle(CloudState& state, const QString& id, Settle how) {
    bool changed = false;
    // The check for "open" and all the writes share one transaction, so the state, the balance and
    // the purchases row belong together and the effect is applied once.
    state.file().transaction([&] {
        const std::optional<Checkout> found = checkout(state, id);
        // This leaves the lambda, not settle, which then returns false. An unknown id and a
        // settled checkout come out the same.
        if (!found || found->state != u"open")
            return;
        changed = true;
        // These words are compared as text in settledText and resultAnswer, so a change here has
        // to be made there too.
        const char* next = how == Settle::pay ? "paid" : how == Settle::decline ? "failed" : "cancelled";
        state.file().run("UPDATE checkouts SET state = ?, settled_ms = ? WHERE id = ?",
                         {QLatin1String(next), state.nowMs(), id});
        // Cancelling stops before the money state is read, so it adds no purchases row and does
        // not create the defaults.
        if (how == Settle::cancel)
            return;
        Json data = stored(state, found->business);
        if (how == Settle::pay)
            applyEffect(state, *found, data);
        // "found" still says "open" here, which is why the outcome is passed separately. The row
        // goes into the same data that applyEffect changed, and keep then saves both in one write.
        prepend(data["purchases"], purchaseRow(state, *found, how == Settle::pay));
        keep(state, found->business, data);
    });
    return changed;
}

} // namespace cloud_standin::money
