/*
 * Turns calls about in-person bills into HTTP requests and their JSON answers into typed values.
 * Path helpers build on one another from tenant to bill to part, and the POST calls share one
 * sender; those that answer with a bill also share one parser. Parsing is strict about the outer
 * object and about money, where a bad value throws, and lenient about list entries that are no
 * objects. No state is kept between calls: a caller that retries a payment must pass the same
 * request id again itself.
 */
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QRandomGenerator>

#include <chrono>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcInPersonApi, "brenvik.pay_in_person")

namespace brenvik {

namespace {

namespace fields = platform::fields;

// The service's words as text whatever their JSON type; a missing one reads "null", which matches none
// of the words a page compares with, so the bill or part shows as one to check.
QString inPersonWord(const Json& object, const char* key) {
    const Json& value = fields::member(object, key);
    return value.is_null() ? QStringLiteral("null") : fields::textForm(value);
}

// Keeps the difference that inPersonWord gives up: a null stays absent instead of becoming the
// text "null", so a caller can test whether there is a value.
std::optional<QString> inPersonTextOrNone(const Json& object, const char* key) {
    const Json& value = fields::member(object, key);
    if (value.is_null())
        return std::nullopt;
    return fields::textForm(value);
}

// Whole pence from any JSON number. A fraction cannot be money the service meant, yet refusing the whole
// bill would hide what was paid: it is rounded half away from zero and noted (by key only: amounts stay
// out of the log). A number past the 64-bit range has no pence to show, so the answer is unreadable.
qint64 inPersonPence(const Json& object, const char* key) {
    const Json& value = fields::member(object, key);
    // A missing amount is zero, so a part without a tip needs no "tip_pence" in the answer.
    if (value.is_null())
        return 0;
    // Tested before the signed case, so a value above the signed maximum is refused here instead
    // of turning negative in the conversion.
    if (value.is_number_unsigned()) {
        if (value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            throw SignedIn::invalidAnswer();
        return qint64(value.get<quint64>());
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    // Money sent as text, such as "1250", is refused too, and the exception rejects the whole
    // answer.
    if (!value.is_number_float())
        throw SignedIn::invalidAnswer();
    const double number = value.get<double>();
    const double whole = std::round(number);
    // 2^63 itself is out of range; every double below it converts exactly.
    constexpr double kBound = 9223372036854775808.0;
    // The lower bound itself is allowed, since -2^63 fits a qint64, while +2^63 does not. The
    // finite test comes along because converting an infinity or NaN to an integer is undefined.
    if (!std::isfinite(whole) || whole < -kBound || whole >= kBound)
        throw SignedIn::invalidAnswer();
    // 1250.5 becomes 1251 and is noted in the log; 1250.0 is whole already and passes silently.
    if (whole != number)
        qCWarning(lcInPersonApi) << "A fractional amount under" << key << "was rounded to whole pence";
    return qint64(whole);
}

QString inPersonBillsPath(const QString& tenant) {
    return tenantApiPath(tenant) + QStringLiteral("/in-person/bills");
}

// Both ids go through billPathSegment before they join the path, while rest is appended as it is
// and must bring its own leading slash. A refund thus ends in
// "/in-person/bills/b1/parts/p1/refund" for bill b1 and part p1.
QString inPersonBillPath(const QString& tenant, const QString& bill, const QString& rest = {}) {
    return inPersonBillsPath(tenant) + u'/' + billPathSegment(bill) + rest;
}

QString inPersonPartPath(const QString& tenant, const QString& bill, const QString& part,
                         const QString& rest = {}) {
    return inPersonBillPath(tenant, bill, QStringLiteral("/parts/") + billPathSegment(part) + rest);
}

// Path and body are taken by value because the callers return before the answer arrives; the
// coroutine must own them. The api is only referenced and has to live until the request is done.
QCoro::Task<Json> inPersonPost(ControlApi& api, QString path, Json body) {
    RequestOptions options;
    options.body = std::move(body);
    auto sending = api.send(QByteArrayLiteral("POST"), std::move(path), std::move(options));
    Json answer = co_await std::move(sending);
    co_return answer;
}

// An unreadable answer throws inside the coroutine, so whoever awaits the task gets it in the same
// way as a failed request.
QCoro::Task<Bill> inPersonPostForBill(ControlApi& api, QString path, Json body) {
    auto sending = inPersonPost(api, std::move(path), std::move(body));
    const Json answer = co_await std::move(sending);
    co_return Bill::fromJson(answer);
}

// Shared by cash, card-elsewhere and refund requests, which keeps the amount and its request id
// together under the same keys.
Json inPersonPaymentBody(qint64 pence, const QString& request) {
    return Json{{"amount", pence}, {"request", platform::toStdString(request)}};
}

} // namespace

// A value that is no object throws here; Bill::fromJson filters such entries out before calling,
// so there they are skipped.
BillPart BillPart::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    BillPart part;
    part.id = inPersonWord(json, "id");
    part.kind = inPersonWord(json, "kind");
    part.state = inPersonWord(json, "state");
    part.amountPence = inPersonPence(json, "amount_pence");
    part.tipPence = inPersonPence(json, "tip_pence");
    part.refundedPence = inPersonPence(json, "refunded_pence");
    return part;
}

// The tip can be refunded along with the amount: 2000 plus a tip of 200, with 500 refunded
// already, leaves 1700.
qint64 BillPart::refundablePence() const {
    return amountPence + tipPence - refundedPence;
}

// Unlike a bill, a missing or odd reader is no error: the bill then has no reader status.
std::optional<ReaderStatus> ReaderStatus::fromJson(const Json& json) {
    if (!json.is_object())
        return std::nullopt;
    ReaderStatus status;
    status.state = inPersonWord(json, "state");
    status.tender = inPersonTextOrNone(json, "tender");
    status.message = inPersonTextOrNone(json, "message");
    status.test = answer_fields::trueOnlyWhenTrue(json, "test");
    return status;
}

Bill Bill::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    Bill bill;
    bill.id = inPersonWord(json, "id");
    bill.description = answer_fields::textOr(json, "description");
    // An answer without a currency is read as pounds, so its amounts can still be shown.
    bill.currency = answer_fields::textOr(json, "currency", QStringLiteral("gbp"));
    bill.status = inPersonWord(json, "status");
    bill.duePence = inPersonPence(json, "due_pence");
    bill.paidPence = inPersonPence(json, "paid_pence");
    bill.leftPence = inPersonPence(json, "left_pence");
    bill.tipsPence = inPersonPence(json, "tips_pence");
    const Json& parts = fields::member(json, "parts");
    // A missing list leaves the bill without parts, but a value of another type makes the whole
    // answer unreadable. An object entry with a bad amount does so as well, since its exception is
    // not caught here.
    if (!parts.is_null()) {
        if (!parts.is_array())
            throw SignedIn::invalidAnswer();
        bill.parts.reserve(parts.size());
        for (const Json& part : parts) {
            // Lenient as every list of the service: what is no object is no part.
            if (part.is_object())
                bill.parts.push_back(BillPart::fromJson(part));
        }
    }
    bill.part = inPersonTextOrNone(json, "part");
    bill.reader = ReaderStatus::fromJson(fields::member(json, "reader"));
    bill.shortReason = inPersonTextOrNone(json, "short_reason");
    bill.clientSecret = inPersonTextOrNone(json, "client_secret");
    return bill;
}

// Writes only the fields that are set, so the service can tell "not given" from a value: an amount
// that is set to 0 is sent as 0, an unset one leaves no key.
Json BillRequest::body() const {
    Json body = Json::object();
    if (app)
        body["app"] = *app;
    if (runtimeOrder)
        body["runtime_order"] = *runtimeOrder;
    if (food)
        body["food"] = *food;
    if (description)
        body["description"] = platform::toStdString(*description);
    if (amount)
        body["amount"] = *amount;
    // Sent as true or left out; there is no request that says false.
    if (confirmAmount)
        body["confirm_amount"] = true;
    if (platformPayment)
        body["platform_payment"] = platform::toStdString(*platformPayment);
    return body;
}

// Secret and flags are read with fallbacks, while the location and the account it acts for are
// taken as they come, without being turned into text.
ConnectionToken ConnectionToken::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    ConnectionToken token;
    token.secret = answer_fields::textOr(json, "secret");
    token.location = fields::member(json, "location");
    token.test = answer_fields::trueOnlyWhenTrue(json, "test");
    token.onBehalfOf = fields::member(json, "on_behalf_of");
    token.tosAcceptancePermitted = answer_fields::trueOnlyWhenTrue(json, "tos_acceptance_permitted");
    return token;
}

QString tenantApiPath(const QString& tenant) {
    return tenantPath(tenant);
}

QString billPathSegment(const QString& id) {
    return pathSegment(id);
}

// Joins the time in microseconds with a random number below 2^30, for example
// "pay-1700000000000000-12345". The random part separates ids made in the same microsecond or
// after the clock was set back. Each call gives a new id, so a retry must reuse the stored one
// instead of calling this again.
QString newPaymentRequest() {
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const quint32 random = QRandomGenerator::system()->bounded(quint32(1) << 30);
    return QStringLiteral("pay-") + QString::number(micros) + u'-' + QString::number(random);
}

// Not a coroutine itself: path and body are complete before it returns, so request need not
// outlive the call. The other methods that simply return inPersonPostForBill work the same way.
QCoro::Task<Bill> InPersonApi::createBill(ControlApi& api, QString tenant, BillRequest request) {
    return inPersonPostForBill(api, inPersonBillsPath(tenant), request.body());
}

// Changes nothing on the bill, so it can be repeated freely and takes no request id.
QCoro::Task<Bill> InPersonApi::getBill(ControlApi& api, QString tenant, QString bill) {
    auto asking = api.send(QByteArrayLiteral("GET"), inPersonBillPath(tenant, bill));
    const Json answer = co_await std::move(asking);
    co_return Bill::fromJson(answer);
}

// The tip travels beside the amount and is not added to it: 2000 with a tip of 200 is sent as
// those two numbers.
QCoro::Task<Bill> InPersonApi::payCard(ControlApi& api, QString tenant, QString bill, qint64 amount,
                                       QString reader, QString request, qint64 tip) {
    Json body{{"amount", amount},
              {"tip", tip},
              {"reader", platform::toStdString(reader)},
              {"request", platform::toStdString(request)}};
    return inPersonPostForBill(api, inPersonBillPath(tenant, bill, QStringLiteral("/card")), std::move(body));
}

// Uses the plain sender because it needs two things from one answer: the bill and, next to the
// bill's own fields, where the link went.
QCoro::Task<LinkSent> InPersonApi::sendLink(ControlApi& api, QString tenant, QString bill, QString request,
                                            QString to) {
    Json body{{"to", platform::toStdString(to)}, {"request", platform::toStdString(request)}};
    auto sending =
        inPersonPost(api, inPersonBillPath(tenant, bill, QStringLiteral("/link")), std::move(body));
    const Json answer = co_await std::move(sending);
    LinkSent sent;
    sent.bill = Bill::fromJson(answer);
    sent.linkTo = answer_fields::textOr(answer, "link_to");
    co_return sent;
}

QCoro::Task<Bill> InPersonApi::changeAmount(ControlApi& api, QString tenant, QString bill, qint64 amount,
                                            std::optional<QString> note, QString request) {
    Json body{{"amount", amount}};
    // An empty note is still sent; only an absent one leaves the key out.
    if (note)
        body["note"] = platform::toStdString(*note);
    body["request"] = platform::toStdString(request);
    return inPersonPostForBill(api, inPersonBillPath(tenant, bill, QStringLiteral("/amount")),
                               std::move(body));
}

// The reason is sent even when empty, and there is no request id, unlike with the payments.
QCoro::Task<Bill> InPersonApi::closeBill(ControlApi& api, QString tenant, QString bill, QString reason) {
    return inPersonPostForBill(api, inPersonBillPath(tenant, bill, QStringLiteral("/close")),
                               Json{{"reason", platform::toStdString(reason)}});
}

QCoro::Task<Bill> InPersonApi::partAction(ControlApi& api, QString tenant, QString bill, QString part,
                                          std::optional<QString> action) {
    // Starts as an empty object, so without an action the body is {} and not JSON null.
    Json body = Json::object();
    if (action)
        body["action"] = platform::toStdString(*action);
    return inPersonPostForBill(api, inPersonPartPath(tenant, bill, part), std::move(body));
}

// The amount is passed on unchecked against refundablePence, so a caller that wants that limit has
// to apply it beforehand.
QCoro::Task<Bill> InPersonApi::refundPart(ControlApi& api, QString tenant, QString bill, QString part,
                                          qint64 amount, QString request) {
    return inPersonPostForBill(api, inPersonPartPath(tenant, bill, part, QStringLiteral("/refund")),
                               inPersonPaymentBody(amount, request));
}

// The phone argument goes out under the key "platform". The answer is a token and not a bill, so
// it has its own parser.
QCoro::Task<ConnectionToken> InPersonApi::connectionToken(ControlApi& api, QString tenant, QString bill,
                                                          QString phone) {
    auto sending = inPersonPost(api, inPersonBillPath(tenant, bill, QStringLiteral("/connection-token")),
                                Json{{"platform", platform::toStdString(phone)}});
    const Json answer = co_await std::move(sending);
    co_return ConnectionToken::fromJson(answer);
}

// Answers with the bill after the payment, so the caller can replace its copy without fetching it
// again.
QCoro::Task<Bill> PayInPersonBills::cash(ControlApi& api, QString tenant, QString bill, qint64 pence,
                                         QString request) {
    return inPersonPostForBill(api, inPersonBillPath(tenant, bill, QStringLiteral("/cash")),
                               inPersonPaymentBody(pence, request));
}

QCoro::Task<Bill> PayInPersonBills::cardElsewhere(ControlApi& api, QString tenant, QString bill, qint64 pence,
                                                  QString request) {
    return inPersonPostForBill(api, inPersonBillPath(tenant, bill, QStringLiteral("/card-elsewhere")),
                               inPersonPaymentBody(pence, request));
}

// Only the exact text "cash" selects cash; any other kind is sent as a card taken elsewhere, so
// callers must pass one of the two known words. The request id goes through unchanged, which lets
// a retry reach the service under the id of the first try.
QCoro::Task<Bill> PayInPersonBills::byKind(ControlApi& api, QString tenant, QString bill, QString kind,
                                           qint64 pence, QString request) {
    if (kind == u"cash")
        return cash(api, std::move(tenant), std::move(bill), pence, std::move(request));
    return cardElsewhere(api, std::move(tenant), std::move(bill), pence, std::move(request));
}

} // namespace brenvik
