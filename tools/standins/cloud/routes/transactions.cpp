// A month of a business's website card takings, from the card payments store: each payment with its fee
// and what is left, the month's integer sums and the payments paged newest first by a "before" cursor.
//
// The fee rule: 20 pence plus 1.4% of the amount, the percentage rounded down
// (fee = 20 + amount * 14 / 1000, in whole minor units); net = amount - refunded - fee.
// The month's "net" is the sum of the rows' nets less the costs passed on.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/card_payments.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

namespace cloud_standin {

namespace {

using card_payments::CardPayment;
using platform::http::Request;
using platform::http::Response;

constexpr qint64 kFixedFee = 20;
constexpr qint64 kFeePerMille = 14;

// What the control route set for a business, for as long as the process runs.
struct TakingsSettings {
    // At least 1, because controlTakings refuses anything lower. websiteTakings relies on that for
    // its page arithmetic.
    qint64 pageSize = 50;
    // Only reported in the answer and never used to pick payments. An empty optional comes out as
    // JSON null, which differs from empty text.
    std::optional<QString> mode = QStringLiteral("live");
    // Stored as sent, without checking the entries, and echoed whole in the answer.
    Json charges = Json::array();
};

// Built on first use and shared by both routes of this file, so what controlTakings inserts is
// what websiteTakings reads. It is keyed by business id and is not part of CloudState or its
// database.
QHash<QString, TakingsSettings>& takingsSettings() {
    static QHash<QString, TakingsSettings> settings;
    return settings;
}

// Multiplies before dividing, since 14 / 1000 in integers would be 0. For an amount of 1999, 27986
// / 1000 gives 27, so the fee is 47. The fee is taken on the original amount, so a refund does not
// lower it.
qint64 feeOf(const CardPayment& payment) {
    return kFixedFee + payment.amount * kFeePerMille / 1000;
}

// Can be negative: 1000 refunded in full still bears its fee of 34, which leaves -34.
qint64 netOf(const CardPayment& payment) {
    return payment.amount - payment.refunded - feeOf(payment);
}

// Both checks are needed: the pattern fixes the exact shape, and isValid refuses a day such as
// 2024-02-30 that fits the shape but does not exist. Empty text fails the pattern.
QDate queryDate(const Request& request, const char* key) {
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QString text = request.queryValue(QLatin1String(key));
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (!shape.match(text).hasMatch() || !day.isValid())
        throw badRequest(QStringLiteral("\"%1\" must be a date written YYYY-MM-DD.").arg(QLatin1String(key)),
                         key);
    return day;
}

// A cursor names the last row of a page as "<paid ms>.<id>"; the next page holds the rows after it.
QString cursorOf(const CardPayment& payment) {
    // A payment at 1700000000000 with id py_ab gives "1700000000000.py_ab". websiteTakings parses
    // this form back with its own pattern, so the two must change together.
    return QString::number(payment.paidMs) + u'.' + payment.id;
}

// Strict order, newest first, with equal times ordered by descending id. For the cursor 1000 and
// "py_b", the row 1000 "py_a" comes after it, as does any row at 999, but "py_b" itself does not,
// so the last row of a page is not shown twice.
bool after(const CardPayment& payment, qint64 cursorMs, const QString& cursorId) {
    return payment.paidMs < cursorMs || (payment.paidMs == cursorMs && payment.id < cursorId);
}

// Always in UTC with three millisecond digits: 0 becomes 1970-01-01T00:00:00.000Z.
QString isoOf(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Fee and net come from the same functions as the month's sums, so adding up the rows of all pages
// gives the totals before charges. The zero and null fields are constants here.
Json cardPaymentRow(const CardPayment& payment) {
    return Json{{"id", platform::toStdString(payment.id)},
                {"at", platform::toStdString(isoOf(payment.paidMs))},
                {"kind", "card"},
                {"description", "Website order"},
                {"amount", payment.amount},
                {"refunded", payment.refunded},
                {"platform_refunded", 0},
                {"recovery_pending", 0},
                {"fee", feeOf(payment)},
                {"net", netOf(payment)},
                {"order", payment.order},
                {"currency", platform::toStdString(payment.currency)},
                {"status", platform::toStdString(payment.status)},
                {"url", nullptr},
                {"feeLabel", "Website"},
                {"feeBasis", "website"},
                {"staff_tip_pence", 0},
                {"service_charge_pence", 0},
                {"payment_fee", 0},
                {"fee_adjustment", 0}};
}

// Checks the caller, then the query, then sums the whole date range and cuts one page out of it.
// The totals are therefore the same on each page, whatever the cursor.
Response websiteTakings(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    const QDate from = queryDate(request, "from");
    const QDate to = queryDate(request, "to");
    if (from > to)
        throw badRequest(QStringLiteral("\"from\" must not be after \"to\"."), "from");
    // Left empty for the first page. A "before" that is present but malformed, even empty, is
    // refused instead of being treated as absent.
    std::optional<std::pair<qint64, QString>> cursor;
    if (request.query().hasQueryItem(QStringLiteral("before"))) {
        // The limit of 15 digits keeps the time well inside qint64, so toLongLong below cannot
        // overflow.
        static const QRegularExpression shape(QStringLiteral("^([0-9]{1,15})\\.(py_[A-Za-z0-9]{1,64})$"));
        const QRegularExpressionMatch match = shape.match(request.queryValue(QStringLiteral("before")));
        if (!match.hasMatch())
            throw badRequest(QStringLiteral("\"before\" is not a cursor of this list."), "before");
        cursor = std::make_pair(match.captured(1).toLongLong(), match.captured(2));
    }
    // A copy, and for a business that was never set it is a default TakingsSettings: pages of 50,
    // mode "live", no charges. Reading adds no entry to the hash.
    const TakingsSettings settings = takingsSettings().value(member.business().id);
    // A "mode" in the query overrides the stored one for this answer only.
    std::optional<QString> mode = settings.mode;
    if (request.query().hasQueryItem(QStringLiteral("mode")))
        mode = request.queryValue(QStringLiteral("mode"));

    // A half-open range in UTC that includes the whole of the last day. For 2024-03-01 to
    // 2024-03-31 it ends at midnight starting 1 April, so a payment at 23:59:59.999 on the 31st
    // counts. Equal dates cover one day.
    const qint64 startMs = QDateTime(from, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 endMs = QDateTime(to.addDays(1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    // Filtering keeps the order in which the store lists payments. The cursor search below depends
    // on that being the order of after(): newest first, then descending id.
    std::vector<CardPayment> month;
    for (CardPayment& payment : card_payments::list(state, member.business().id)) {
        if (payment.paidMs >= startMs && payment.paidMs < endMs)
            month.push_back(std::move(payment));
    }
    // For 1000, and 2500 with 500 refunded, the fees are 34 and 55 and the nets 966 and 1945, so
    // net ends at 2911.
    qint64 payments = 0, taken = 0, refunded = 0, fees = 0, net = 0;
    for (const CardPayment& payment : month) {
        ++payments;
        taken += payment.amount;
        refunded += payment.refunded;
        fees += feeOf(payment);
        net += netOf(payment);
    }
    // Skips to the first row past the cursor. The cursor's own row need not be in the range, since
    // only its position is compared. If nothing lies past it, first reaches the end and the page
    // is empty.
    size_t first = 0;
    while (cursor && first < month.size() && !after(month[first], cursor->first, cursor->second))
        ++first;
    // With 120 payments and pages of 50, the pages cover 0-49, 50-99 and 100-119.
    const size_t last = std::min(month.size(), first + size_t(settings.pageSize));
    Json rows = Json::array();
    for (size_t at = first; at < last; ++at)
        rows.push_back(cardPaymentRow(month[at]));
    // Set only when rows remain, so a page that ends exactly at the last payment has no next
    // cursor. As a page size is at least 1, rows remaining also means this page is not empty, and
    // last - 1 is a valid index.
    std::optional<QString> next;
    if (last < month.size())
        next = cursorOf(month[last - 1]);
    qint64 charges = 0;
    // The costs are laid by tests as given; only whole amounts of entries count.
    for (const Json& charge : settings.charges) {
        // The object test must come first, because value() throws on other JSON types. An entry
        // with 12.5 or "300" as its amount adds nothing to the sum.
        if (charge.is_object() && charge.value("amount", Json()).is_number_integer())
            charges += charge["amount"].get<qint64>();
    }

    Json byBasis = Json::object();
    byBasis["website"] = Json{{"label", "Website"}, {"payments", payments}, {"taken", taken}, {"fees", fees}};
    Json answer = Json::object();
    // Charges are taken off only here: with nets of 2911 and charges of 300 the month's net is
    // 2611, while the rows and "byBasis" stay as they were.
    answer["totals"] = Json{{"payments", payments},   {"taken", taken},        {"refunded", refunded},
                            {"fees", fees},           {"payment_fees", 0},     {"net", net - charges},
                            {"charges", charges},     {"staff_tip_pence", 0},  {"service_charge_pence", 0},
                            {"platform_refunded", 0}, {"recovery_pending", 0}, {"byBasis", byBasis}};
    answer["from"] = platform::toStdString(from.toString(Qt::ISODate));
    answer["to"] = platform::toStdString(to.toString(Qt::ISODate));
    answer["transactions"] = std::move(rows);
    answer["mode"] = mode ? Json(platform::toStdString(*mode)) : Json();
    // Fixed wording: "1.4% + 20p" is not built from kFixedFee and kFeePerMille, so a change to
    // those constants needs a change here too.
    answer["fee_scope"] = Json{{"payment", "Card payments are settled by Stripe."},
                               {"staff_notice", "Staff tips reach your staff in full."},
                               {"rows", Json::array({Json{{"component", "Website orders"},
                                                          {"commission", "0%"},
                                                          {"payment_fee", "1.4% + 20p"}}})}};
    answer["next"] = next ? Json(platform::toStdString(*next)) : Json();
    answer["minimum"] = nullptr;
    answer["charges"] = settings.charges;
    return Response::json(answer);
}

// POST "/_standin/takings" {"business", "payments"? [{"order", "amount", "currency"?, "at"}], "pageSize"?,
// "mode"? (text or null), "charges"? (list)}: records the payments at their times; {"business", "ids"}.
Response controlTakings(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    // Starts from a copy of the stored settings, so keys missing from the body keep their earlier
    // values.
    TakingsSettings settings = takingsSettings().value(business.id);
    if (const Json& size = body.value("pageSize", Json()); !size.is_null()) {
        if (!size.is_number_integer() || size.get<qint64>() < 1)
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"pageSize\" must be a whole number above 0."));
        settings.pageSize = size.get<qint64>();
    }
    // Tests for the key itself because null has a meaning here: it clears the mode, while a
    // missing key keeps it.
    if (body.contains("mode")) {
        const Json& mode = body["mode"];
        if (!mode.is_null() && !mode.is_string())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"mode\" must be text or null."));
        settings.mode = mode.is_string() ? std::optional<QString>(platform::stringOf(mode)) : std::nullopt;
    }
    if (body.contains("charges")) {
        if (!body["charges"].is_array())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"charges\" must be a list."));
        // Replaces the earlier list and does not add to it; an empty list clears the charges.
        settings.charges = body["charges"];
    }
    // A missing key means no payments, so a call can change settings alone. An explicit null is
    // not a list and is refused.
    const Json payments = body.value("payments", Json::array());
    if (!payments.is_array())
        return standinError(400, QStringLiteral("bad_request"),
                            QStringLiteral("\"payments\" must be a list."));
    struct Paid {
        qint64 order;
        qint64 amount;
        QString currency;
        qint64 atMs;
    };
    std::vector<Paid> paid;
    for (const Json& payment : payments) {
        // The order of the tests matters: "amount" is read with [] only once it is known to be
        // present and whole.
        const bool shaped = payment.is_object() && payment.value("order", Json()).is_number_integer() &&
                            payment.value("amount", Json()).is_number_integer() &&
                            payment["amount"].get<qint64>() > 0 && payment.value("at", Json()).is_string();
        // A badly shaped payment gets an invalid time, so one check below refuses both bad fields
        // and unreadable times. Qt reads a time without "Z" or an offset as local time.
        const QDateTime at = shaped
                                 ? QDateTime::fromString(platform::stringOf(payment["at"]), Qt::ISODateWithMs)
                                 : QDateTime();
        if (!at.isValid())
            return standinError(
                400, QStringLiteral("bad_request"),
                QStringLiteral("Each payment needs a whole \"order\", an \"amount\" above 0 and "
                               "an ISO 8601 \"at\"."));
        paid.push_back(Paid{payment["order"].get<qint64>(), payment["amount"].get<qint64>(),
                            platform::stringOf(payment.value("currency", Json("gbp"))),
                            at.toMSecsSinceEpoch()});
    }
    Json ids = Json::array();
    // The payments are recorded in one transaction, in body order, so each id stands at the same
    // index as its payment.
    state.file().transaction([&] {
        for (const Paid& one : paid)
            ids.push_back(platform::toStdString(
                card_payments::recordAt(state, business.id, one.order, one.amount, one.currency, one.atMs)));
    });
    // Comes after the transaction, so an exception while recording leaves the old settings in
    // force.
    takingsSettings().insert(business.id, settings);
    return Response::json(Json{{"business", platform::toStdString(business.id)}, {"ids", std::move(ids)}});
}

// Takes the request by value so that it lives in the coroutine's frame and not with the caller.
QCoro::Task<Response> controlTakingsRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlTakings(*state, request); };
    co_return controlAnswer(work);
}

} // namespace

void addTransactionsRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/transactions/website", websiteTakings);
}

void addTransactionsControlRoute(platform::http::Router& router, CloudState& state) {
    // The handler keeps this pointer, so the state must outlive the router.
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/takings"),
                [s](Request request) { return controlTakingsRoute(s, std::move(request)); });
}

} // namespace cloud_standin
