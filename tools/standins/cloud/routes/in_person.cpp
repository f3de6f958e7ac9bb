// In-person bills of a business's orders and till sales. An order's bill is
// opened for one order of one app with what is left to pay (the "amount" sent, else what the hosted engine
// says is left); a till sale's bill, without an order, for its "food" pence under its "description".
//
// A bill is paid in parts: a card at a reader, by Tap to Pay or through a payment link (the part waits until
// the card network or the customer decides), cash, or a card taken on another machine. Parts can be
// refunded, the amount due changed and the bill closed with less paid. Every money-moving request carries
// the client's request id, and an id keeps its first answer: sent again with the same body it moves no
// money and answers as the first time, so a resend after a lost answer never takes the money twice.
// Amounts are whole pence.
//
// Readers are simulated. The control routes play what is outside: "/_standin/in-person/decide" approves
// or declines the card (or link) waiting on a bill, "/_standin/in-person" switches test mode, names the
// next ids and arms a lost answer (the next money-moving request is carried out, then its connection is
// reset), "/_standin/in-person/ledger" lists every money movement carried out and
// "/_standin/in-person/outbox" the payment link texts sent.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/faults.h"
#include "tools/standins/cloud/json_values.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/rpc/rpc_host.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <functional>
#include <optional>
#include <vector>

namespace cloud_standin {

namespace {
// Named apart: the stand-in's files share translation units.
namespace in_person_routes {

using platform::http::Request;
using platform::http::Response;
namespace fields = platform::fields;

constexpr qsizetype kMaxRequestId = 100;
// The smallest till sale a card can take, and the longest description of one.
constexpr qint64 kSmallestFood = 30;
constexpr qsizetype kMaxDescription = 200;
constexpr qsizetype kMaxReason = 500;
constexpr qsizetype kMaxReader = 100;
// The largest tip one card payment takes.
constexpr qint64 kLargestTip = 10000;

const QString kAndroidTapToPay = QStringLiteral("android_tap_to_pay");
const QString kIosTapToPay = QStringLiteral("ios_tap_to_pay");
const QString kOnline = QStringLiteral("online");

struct BillPart {
    QString id{};
    // "card", "cash" or "card_elsewhere".
    QString kind{};
    QString state{};
    qint64 amount = 0;
    qint64 tip = 0;
    qint64 refunded = 0;
    // A card part's: "online" (a link), a phone's Tap to Pay, or "card_reader".
    QString tender{};
    std::optional<QString> message{};
    // Given to a phone while its Tap to Pay part waits.
    QString secret{};
    // The request id a card part was asked for under.
    QString request{};

    bool taken() const { return state == u"paid" || state == u"refunded"; }
    qint64 refundable() const { return amount + tip - refunded; }
};

struct BillRecord {
    QString id{};
    qint64 app = 0;
    // None for a till sale.
    std::optional<qint64> order{};
    QString description{};
    qint64 due = 0;
    QString status = QStringLiteral("open");
    std::optional<QString> shortReason{};
    std::vector<BillPart> parts{};
    // The card part a reader, a phone or a link works on.
    std::optional<QString> current{};

    qint64 paid() const {
        qint64 sum = 0;
        for (const BillPart& part : parts)
            sum += part.taken() ? part.amount : 0;
        return sum;
    }
    qint64 tips() const {
        qint64 sum = 0;
        for (const BillPart& part : parts)
            sum += part.taken() ? part.tip : 0;
        return sum;
    }
    qint64 left() const { return std::max<qint64>(0, due - paid()); }
    BillPart* part(const QString& partId) {
        for (BillPart& part : parts) {
            if (part.id == partId)
                return &part;
        }
        return nullptr;
    }
    BillPart* inProgress() { return current ? part(*current) : nullptr; }
    bool waiting() {
        const BillPart* part = inProgress();
        return part && part->state == u"waiting";
    }
    // Open until nothing is left and nothing waits; an amount change can open a paid bill again. A bill
    // closed short stays closed.
    void settle() {
        if (status == u"short")
            return;
        status = (left() == 0 && !current) ? QStringLiteral("paid") : QStringLiteral("open");
    }
};

// The first answer of a request id, and what it was the answer to.
struct KeptAnswer {
    QString asked{};
    Json answer{};
};

// The bills of each business, for as long as the process runs, and what the controls laid for it.
struct BusinessBills {
    std::vector<BillRecord> bills{};
    qint64 next = 1;
    qint64 nextPart = 1;
    QHash<QString, KeptAnswer> requests{};
    Json ledger = Json::array();
    Json outbox = Json::array();
    bool test = true;
    bool resetAfterApply = false;
    std::optional<QString> nextBillId{};
    std::optional<QString> nextPartId{};
};

QHash<QString, BusinessBills>& allBills() {
    static QHash<QString, BusinessBills> bills;
    return bills;
}

Json billJson(BillRecord& bill, const BusinessBills& business) {
    Json parts = Json::array();
    for (const BillPart& part : bill.parts)
        parts.push_back(Json{{"id", platform::toStdString(part.id)},
                             {"kind", platform::toStdString(part.kind)},
                             {"state", platform::toStdString(part.state)},
                             {"amount_pence", part.amount},
                             {"tip_pence", part.tip},
                             {"refunded_pence", part.refunded}});
    Json reader;
    const BillPart* current = bill.inProgress();
    if (current) {
        const bool phone = current->tender == kAndroidTapToPay || current->tender == kIosTapToPay;
        reader = Json{{"state", platform::toStdString(current->state)},
                      {"tender", platform::toStdString(current->tender)},
                      {"message", textOrNull(current->message)},
                      {"test", business.test && !phone && current->tender != kOnline}};
    }
    Json answer{{"id", platform::toStdString(bill.id)},
                {"description", platform::toStdString(bill.description)},
                {"currency", "gbp"},
                {"status", platform::toStdString(bill.status)},
                {"due_pence", bill.due},
                {"paid_pence", bill.paid()},
                {"left_pence", bill.left()},
                {"tips_pence", bill.tips()},
                {"parts", std::move(parts)},
                {"part", textOrNull(bill.current)},
                {"reader", std::move(reader)},
                {"short_reason", textOrNull(bill.shortReason)}};
    // Only a phone needs the card payment's secret, and only while its card waits.
    if (current && current->state == u"waiting" && !current->secret.isEmpty())
        answer["client_secret"] = platform::toStdString(current->secret);
    return answer;
}

Json bodyOf(const Request& request) {
    const std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object())
        throw badRequest(QStringLiteral("The body must be a JSON object."));
    return *body;
}

qint64 wholeField(const Json& body, const char* key) {
    const Json& value = fields::member(body, key);
    if (!value.is_number_integer())
        throw badRequest(QStringLiteral("\"%1\" must be a whole number.").arg(QLatin1String(key)), key);
    return value.get<qint64>();
}

[[noreturn]] void invalidAmount(const QString& message) {
    throw CloudError(400, QStringLiteral("invalid_amount"), message);
}

// Whole pence from 1 to `most`.
qint64 amountField(const Json& body, qint64 most) {
    const Json& value = fields::member(body, "amount");
    if (!value.is_number_integer() || value.get<qint64>() < 1)
        invalidAmount(QStringLiteral("Type an amount of at least 1p."));
    if (value.get<qint64>() > most)
        throw CloudError(409, QStringLiteral("invalid_amount"),
                         QStringLiteral("That is more than is left to pay."));
    return value.get<qint64>();
}

QString requestField(const Json& body) {
    const Json& value = fields::member(body, "request");
    const QString id = value.is_string() ? fields::trimmed(platform::stringOf(value)) : QString();
    if (id.isEmpty() || id.size() > kMaxRequestId)
        throw badRequest(QStringLiteral("\"request\" must be a text of 1 to 100 characters."), "request");
    return id;
}

QString limitedText(const Json& body, const char* key, qsizetype most) {
    const Json& value = fields::member(body, key);
    if (!value.is_string() || platform::stringOf(value).size() > most)
        throw badRequest(QStringLiteral("\"%1\" must be a text of at most %2 characters.")
                             .arg(QLatin1String(key))
                             .arg(most),
                         key);
    return platform::stringOf(value);
}

void requireOpen(BillRecord& bill) {
    if (bill.status != u"open")
        throw CloudError(409, QStringLiteral("bill_closed"), QStringLiteral("This bill is closed."));
    if (bill.waiting())
        throw CloudError(409, QStringLiteral("card_pending"),
                         QStringLiteral("A card is already being taken."));
}

// What is left and open to take now: an answer with a declined card part still in progress ends that part.
void endDeclined(BillRecord& bill) {
    if (BillPart* part = bill.inProgress(); part && part->state == u"declined") {
        part->state = QStringLiteral("cancelled");
        bill.current.reset();
    }
}

// What the hosted engine says is left to pay in person for the order; 0 without an engine or order.
QCoro::Task<qint64> engineLeft(RpcHost* host, qint64 order) {
    if (!host || host->methods().count(QStringLiteral("business.orders")) == 0)
        co_return 0;
    RpcCall call{host->model(),
                 Json::array(),
                 Json::object(),
                 [](QString, Json) {},
                 [](Json) -> QCoro::Task<bool> { co_return false; },
                 host->uploads()};
    Json answer;
    try {
        auto asking = host->methods().at(QStringLiteral("business.orders"))(call);
        answer = co_await std::move(asking);
    } catch (const platform::UserError&) {
        co_return 0;
    }
    for (const Json& record : fields::member(answer, "orders")) {
        if (fields::member(record, "id") == Json(order)) {
            const Json& left = fields::member(record, "in_person_left_pence");
            co_return left.is_number_integer() ? left.get<qint64>() : 0;
        }
    }
    co_return 0;
}

BillRecord& addBill(const QString& business, BillRecord bill) {
    BusinessBills& bills = allBills()[business];
    const qint64 number = bills.next++;
    bill.id = bills.nextBillId.value_or(QStringLiteral("bill_") + QString::number(number));
    bills.nextBillId.reset();
    bill.settle();
    bills.bills.push_back(std::move(bill));
    return bills.bills.back();
}

BillPart& addPart(BusinessBills& business, BillRecord& bill, BillPart part) {
    const qint64 number = business.nextPart++;
    part.id = business.nextPartId.value_or(QStringLiteral("part_") + QString::number(number));
    business.nextPartId.reset();
    bill.parts.push_back(std::move(part));
    return bill.parts.back();
}

void record(BusinessBills& business, const BillRecord& bill, const BillPart* part, const char* kind,
            qint64 amount, qint64 tip, const QString& request) {
    business.ledger.push_back(Json{{"bill", platform::toStdString(bill.id)},
                                   {"part", part ? Json(platform::toStdString(part->id)) : Json()},
                                   {"kind", kind},
                                   {"amount_pence", amount},
                                   {"tip_pence", tip},
                                   {"request", platform::toStdString(request)}});
}

// A sale at the till: a new bill of its "food" pence every time, under the app when one is sent.
Response createTillBill(const QString& business, const Json& body) {
    BillRecord bill;
    if (!fields::member(body, "app").is_null())
        bill.app = wholeField(body, "app");
    const Json& food = fields::member(body, "food");
    if (!food.is_number_integer() || food.get<qint64>() < kSmallestFood)
        throw badRequest(QStringLiteral("\"food\" must be a whole number of pence, at least 30."), "food");
    bill.due = food.get<qint64>();
    if (!fields::member(body, "description").is_null())
        bill.description = limitedText(body, "description", kMaxDescription);
    BillRecord& made = addBill(business, std::move(bill));
    return Response::json(billJson(made, allBills()[business]), 201);
}

QCoro::Task<Response> createBill(CloudState* state, RpcHost* host, Request request) {
    const Member member = requireMember(*state, request);
    const Json body = bodyOf(request);
    const QString business = member.business().id;
    if (fields::member(body, "runtime_order").is_null()) {
        Response till = createTillBill(business, body);
        co_return till;
    }
    const qint64 app = wholeField(body, "app");
    const qint64 order = wholeField(body, "runtime_order");
    std::optional<qint64> amount;
    if (!fields::member(body, "amount").is_null()) {
        amount = wholeField(body, "amount");
        if (*amount < 0)
            throw badRequest(QStringLiteral("\"amount\" must not be below 0."), "amount");
    }
    // An order keeps its one open bill.
    for (BillRecord& bill : allBills()[business].bills) {
        if (bill.app == app && bill.order == order && bill.status == u"open")
            co_return Response::json(billJson(bill, allBills()[business]));
    }
    if (!amount) {
        auto asking = engineLeft(host, order);
        amount = co_await std::move(asking);
    }
    BillRecord bill;
    bill.app = app;
    bill.order = order;
    bill.description = QStringLiteral("Order #") + QString::number(order);
    bill.due = *amount;
    BillRecord& made = addBill(business, std::move(bill));
    co_return Response::json(billJson(made, allBills()[business]), 201);
}

// The business's bill of the path, and the business: 404 for a bill of another business.
struct Found {
    BusinessBills* business = nullptr;
    BillRecord* bill = nullptr;
};
Found findBill(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    BusinessBills& business = allBills()[member.business().id];
    const QString id = request.param(QStringLiteral("id"));
    for (BillRecord& bill : business.bills) {
        if (bill.id == id)
            return Found{&business, &bill};
    }
    throw notFound();
}

// Drops the connection with a TCP reset instead of answering: the work was done, its answer is lost.
QCoro::Task<Response> loseAnswer(Request request) {
    Fault reset;
    reset.kind = FaultKind::reset;
    auto applying = applyFault(reset, std::move(request));
    co_await std::move(applying);
    // Nobody reads it: the connection is gone. Recorded as never answered, like a reset fault.
    co_return Response::empty(0);
}

using MoneyWork = std::function<Json(BusinessBills&, BillRecord&, const Json& body, const QString& request)>;

// A money-moving request under its request id: carried out once; the same id with the same route and body
// answers as the first time, with another body it is refused. When a lost answer is armed, the work is
// done and kept and the connection then reset.
QCoro::Task<Response> moneyRoute(CloudState* state, Request request, const char* what, MoneyWork work) {
    Found found = findBill(*state, request);
    const Json body = bodyOf(request);
    const QString id = requestField(body);
    BusinessBills& business = *found.business;
    const QString asked = found.bill->id + u' ' + QLatin1String(what) + u' ' +
                          request.param(QStringLiteral("part")) + u' ' + platform::dumpJsonQ(body);
    const auto kept = business.requests.constFind(id);
    if (kept != business.requests.constEnd()) {
        if (kept->asked != asked)
            throw CloudError(409, QStringLiteral("request_reused"),
                             QStringLiteral("That request id was used for another request."));
        co_return Response::json(kept->answer);
    }
    const Json answer = work(business, *found.bill, body, id);
    business.requests.insert(id, KeptAnswer{asked, answer});
    if (business.resetAfterApply) {
        business.resetAfterApply = false;
        auto losing = loseAnswer(std::move(request));
        co_return co_await std::move(losing);
    }
    co_return Response::json(answer);
}

void addMoneyRoute(CloudRoutes& routes, CloudState& state, const char* path, const char* what,
                   MoneyWork work) {
    CloudState* s = &state;
    routes.addServed(
        "POST", QString::fromLatin1(path),
        [s, what, work](Request request) { return moneyRoute(s, std::move(request), what, work); }, {});
}

Json payPart(BusinessBills& business, BillRecord& bill, const Json& body, const QString& request,
             const char* kind) {
    endDeclined(bill);
    requireOpen(bill);
    const qint64 amount = amountField(body, bill.left());
    BillPart& part =
        addPart(business, bill, BillPart{{}, QLatin1String(kind), QStringLiteral("paid"), amount});
    record(business, bill, &part, kind, amount, 0, request);
    bill.settle();
    return billJson(bill, business);
}

QString randomCode() {
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

Json payCard(BusinessBills& business, BillRecord& bill, const Json& body, const QString& request) {
    endDeclined(bill);
    requireOpen(bill);
    const qint64 amount = amountField(body, bill.left());
    const Json& tip = fields::member(body, "tip");
    if (!tip.is_number_integer() || tip.get<qint64>() < 0 || tip.get<qint64>() > kLargestTip)
        throw CloudError(400, QStringLiteral("invalid_tip"), QStringLiteral("A tip can be from £0 to £100."));
    const QString reader = limitedText(body, "reader", kMaxReader).trimmed();
    if (reader.isEmpty())
        throw badRequest(QStringLiteral("\"reader\" must name a card reader."), "reader");
    BillPart part{{}, QStringLiteral("card"), QStringLiteral("waiting"), amount, tip.get<qint64>()};
    const bool phone = reader == kAndroidTapToPay || reader == kIosTapToPay;
    part.tender = phone ? reader : QStringLiteral("card_reader");
    part.request = request;
    if (phone)
        part.secret =
            QStringLiteral("pi_standin_") + randomCode() + QStringLiteral("_secret_") + randomCode();
    bill.current = addPart(business, bill, std::move(part)).id;
    bill.settle();
    return billJson(bill, business);
}

Json sendLink(BusinessBills& business, BillRecord& bill, const Json& body, const QString& request) {
    static const QRegularExpression mobile(QStringLiteral("^\\+447\\d{9}$"));
    endDeclined(bill);
    requireOpen(bill);
    const QString to = limitedText(body, "to", 20);
    if (!mobile.match(to).hasMatch())
        throw CloudError(400, QStringLiteral("invalid_phone"), QStringLiteral("Type a UK mobile number."));
    if (bill.left() == 0)
        invalidAmount(QStringLiteral("Nothing is left to pay."));
    BillPart part{{}, QStringLiteral("card"), QStringLiteral("waiting"), bill.left()};
    part.tender = kOnline;
    part.request = request;
    const BillPart& sent = addPart(business, bill, std::move(part));
    bill.current = sent.id;
    bill.settle();
    const QString link = QStringLiteral("https://pay.example.test/l/") + randomCode();
    business.outbox.push_back(Json{
        {"bill", platform::toStdString(bill.id)},
        {"part", platform::toStdString(sent.id)},
        {"to", platform::toStdString(to)},
        {"text",
         platform::toStdString(
             QStringLiteral("Pay £%1.%2 for %3: %4")
                 .arg(sent.amount / 100)
                 .arg(sent.amount % 100, 2, 10, QLatin1Char('0'))
                 .arg(bill.description.isEmpty() ? QStringLiteral("your bill") : bill.description, link))}});
    Json answer = billJson(bill, business);
    answer["link_to"] = platform::toStdString(to.right(4));
    return answer;
}

Json changeAmount(BusinessBills& business, BillRecord& bill, const Json& body, const QString& request) {
    if (bill.waiting())
        throw CloudError(409, QStringLiteral("card_pending"),
                         QStringLiteral("A card is already being taken."));
    const Json& value = fields::member(body, "amount");
    if (!value.is_number_integer() || value.get<qint64>() < 0)
        invalidAmount(QStringLiteral("Type the new amount in whole pence."));
    if (value.get<qint64>() < bill.paid())
        invalidAmount(QStringLiteral("The new amount can’t be less than has been paid."));
    if (!fields::member(body, "note").is_null())
        limitedText(body, "note", kMaxReason);
    endDeclined(bill);
    bill.due = value.get<qint64>();
    record(business, bill, nullptr, "amount", bill.due, 0, request);
    bill.settle();
    return billJson(bill, business);
}

Json refundPart(BusinessBills& business, BillRecord& bill, const QString& partId, const Json& body,
                const QString& request) {
    BillPart* part = bill.part(partId);
    if (!part)
        throw notFound();
    if ((part->kind != u"card" && part->kind != u"cash") || part->state != u"paid")
        throw CloudError(409, QStringLiteral("not_refundable"),
                         QStringLiteral("This payment can’t be refunded."));
    const qint64 amount = amountField(body, part->refundable());
    part->refunded += amount;
    if (part->refundable() == 0)
        part->state = QStringLiteral("refunded");
    record(business, bill, part, "refund", amount, 0, request);
    return billJson(bill, business);
}

// The card part waiting is paid, or declined with the message.
void decidePart(BusinessBills& business, BillRecord& bill, BillPart& part, bool approve,
                std::optional<QString> message) {
    if (approve) {
        part.state = QStringLiteral("paid");
        part.message.reset();
        part.secret.clear();
        bill.current.reset();
        record(business, bill, &part, "card", part.amount, part.tip, part.request);
    } else {
        part.state = QStringLiteral("declined");
        part.message = std::move(message);
    }
    bill.settle();
}

Response getBill(CloudState& state, const Request& request) {
    const Found found = findBill(state, request);
    return Response::json(billJson(*found.bill, *found.business));
}

Response closeBill(CloudState& state, const Request& request) {
    const Found found = findBill(state, request);
    const Json body = bodyOf(request);
    const QString reason = limitedText(body, "reason", kMaxReason);
    endDeclined(*found.bill);
    requireOpen(*found.bill);
    found.bill->status = QStringLiteral("short");
    found.bill->shortReason = reason;
    return Response::json(billJson(*found.bill, *found.business));
}

Response partAction(CloudState& state, const Request& request) {
    const Found found = findBill(state, request);
    BillRecord& bill = *found.bill;
    const Json body = bodyOf(request);
    BillPart* part = bill.part(request.param(QStringLiteral("part")));
    if (!part)
        throw notFound();
    const Json& action = fields::member(body, "action");
    if (action.is_null())
        return Response::json(billJson(bill, *found.business));
    const QString what = action.is_string() ? platform::stringOf(action) : QString();
    if (what != u"cancel" && what != u"simulate" && what != u"retry")
        throw badRequest(QStringLiteral("\"action\" must be \"cancel\", \"simulate\" or \"retry\"."),
                         "action");
    if (bill.current != part->id)
        throw CloudError(409, QStringLiteral("not_in_progress"),
                         QStringLiteral("That payment is not in progress."));
    const bool phone = part->tender == kAndroidTapToPay || part->tender == kIosTapToPay;
    if (what == u"cancel") {
        part->state = QStringLiteral("cancelled");
        part->secret.clear();
        bill.current.reset();
    } else if (what == u"simulate") {
        if (!found.business->test || phone || part->tender == kOnline || part->state != u"waiting")
            throw CloudError(409, QStringLiteral("simulate_unavailable"),
                             QStringLiteral("Only a test reader can pretend a card was tapped."));
        decidePart(*found.business, bill, *part, true, std::nullopt);
    } else {
        // A declined card goes to the reader again; Tap to Pay goes on where it was.
        if (part->state != u"declined" && !(phone && part->state == u"waiting"))
            throw CloudError(409, QStringLiteral("nothing_to_retry"), QStringLiteral("Nothing to retry."));
        part->state = QStringLiteral("waiting");
        part->message.reset();
    }
    bill.settle();
    return Response::json(billJson(bill, *found.business));
}

Response connectionToken(CloudState& state, const Request& request) {
    const Found found = findBill(state, request);
    const QString phone = limitedText(bodyOf(request), "platform", 20);
    if (phone != u"android" && phone != u"ios")
        throw badRequest(QStringLiteral("\"platform\" must be \"android\" or \"ios\"."), "platform");
    return Response::json(
        Json{{"secret", platform::toStdString(QStringLiteral("pst_standin_") + randomCode())},
             {"location", "tml_standin"},
             {"test", found.business->test},
             {"on_behalf_of", nullptr},
             {"tos_acceptance_permitted", true}});
}

// POST "/_standin/in-person" {"business", "test"? (readers are test readers; on at first), "resetAfterApply"?
// (true: the next money-moving request is carried out, then its connection reset), "nextBill"?, "nextPart"?
// (the id the next bill or part gets)}.
Response controlInPerson(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    BusinessBills& business = allBills()[controlBusiness(state, body).id];
    if (const std::optional<bool> test = optionalBool(body, "test"))
        business.test = *test;
    if (const std::optional<bool> reset = optionalBool(body, "resetAfterApply"))
        business.resetAfterApply = *reset;
    if (const std::optional<QString> bill = optionalText(body, "nextBill"))
        business.nextBillId = *bill;
    if (const std::optional<QString> part = optionalText(body, "nextPart"))
        business.nextPartId = *part;
    return Response::json(Json{{"test", business.test}, {"resetAfterApply", business.resetAfterApply}});
}

// POST "/_standin/in-person/decide" {"business", "bill", "outcome": "approve" or "decline", "message"?}: the
// card or link waiting on the bill's part in progress. Answers the bill.
Response controlDecide(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    BusinessBills& business = allBills()[controlBusiness(state, body).id];
    const QString id = requiredText(body, "bill");
    const QString outcome = requiredText(body, "outcome");
    if (outcome != u"approve" && outcome != u"decline")
        throw badRequest(QStringLiteral("\"outcome\" must be \"approve\" or \"decline\"."), "outcome");
    for (BillRecord& bill : business.bills) {
        if (bill.id != id)
            continue;
        BillPart* part = bill.inProgress();
        if (!part || part->state != u"waiting")
            throw CloudError(409, QStringLiteral("nothing_waiting"),
                             QStringLiteral("No card waits on that bill."));
        decidePart(business, bill, *part, outcome == u"approve", optionalText(body, "message"));
        return Response::json(billJson(bill, business));
    }
    throw notFound();
}

Response controlLedger(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    return Response::json(Json{{"ledger", allBills()[controlBusiness(state, body).id].ledger}});
}

Response controlOutbox(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    return Response::json(Json{{"messages", allBills()[controlBusiness(state, body).id].outbox}});
}

QCoro::Task<Response> inPersonControl(CloudState* state, StateAnswer answer, Request request) {
    const auto work = [&] { return answer(*state, request); };
    co_return controlAnswer(work);
}

void addControl(platform::http::Router& router, CloudState& state, const char* path, StateAnswer answer) {
    CloudState* s = &state;
    router.post(QString::fromLatin1(path),
                [s, answer](Request request) { return inPersonControl(s, answer, std::move(request)); });
}

} // namespace in_person_routes
} // namespace

// Named in full: the stand-in's files share translation units, and other areas have routes of these names.

void addInPersonRoutes(CloudRoutes& routes, CloudState& state, RpcHost* host) {
    CloudState* s = &state;
    const QString bills = QStringLiteral("/api/t/{tenant}/in-person/bills");
    routes.addServed("POST", bills,
                     [s, host](platform::http::Request request) {
                         return in_person_routes::createBill(s, host, std::move(request));
                     },
                     {});
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/in-person/bills/{id}", in_person_routes::getBill);
    in_person_routes::addMoneyRoute(routes, state, "/api/t/{tenant}/in-person/bills/{id}/card", "card",
                                    in_person_routes::payCard);
    in_person_routes::addMoneyRoute(
        routes, state, "/api/t/{tenant}/in-person/bills/{id}/cash", "cash",
        [](in_person_routes::BusinessBills& business, in_person_routes::BillRecord& bill, const Json& body,
           const QString& request) {
            return in_person_routes::payPart(business, bill, body, request, "cash");
        });
    in_person_routes::addMoneyRoute(
        routes, state, "/api/t/{tenant}/in-person/bills/{id}/card-elsewhere", "card_elsewhere",
        [](in_person_routes::BusinessBills& business, in_person_routes::BillRecord& bill, const Json& body,
           const QString& request) {
            return in_person_routes::payPart(business, bill, body, request, "card_elsewhere");
        });
    in_person_routes::addMoneyRoute(routes, state, "/api/t/{tenant}/in-person/bills/{id}/link", "link",
                                    in_person_routes::sendLink);
    in_person_routes::addMoneyRoute(routes, state, "/api/t/{tenant}/in-person/bills/{id}/amount", "amount",
                                    in_person_routes::changeAmount);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/in-person/bills/{id}/close",
                  in_person_routes::closeBill);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/in-person/bills/{id}/connection-token",
                  in_person_routes::connectionToken);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/in-person/bills/{id}/parts/{part}",
                  in_person_routes::partAction);
    // The part is named by the path; the route's work finds it there.
    routes.addServed("POST", QStringLiteral("/api/t/{tenant}/in-person/bills/{id}/parts/{part}/refund"),
                     [s](platform::http::Request request) {
                         const QString part = request.param(QStringLiteral("part"));
                         return in_person_routes::moneyRoute(
                             s, std::move(request), "refund",
                             [part](in_person_routes::BusinessBills& business,
                                    in_person_routes::BillRecord& bill, const Json& body, const QString& id) {
                                 return in_person_routes::refundPart(business, bill, part, body, id);
                             });
                     },
                     {});
}

void addInPersonControlRoutes(platform::http::Router& router, CloudState& state) {
    in_person_routes::addControl(router, state, "/_standin/in-person", in_person_routes::controlInPerson);
    in_person_routes::addControl(router, state, "/_standin/in-person/decide",
                                 in_person_routes::controlDecide);
    in_person_routes::addControl(router, state, "/_standin/in-person/ledger",
                                 in_person_routes::controlLedger);
    in_person_routes::addControl(router, state, "/_standin/in-person/outbox",
                                 in_person_routes::controlOutbox);
}

} // namespace cloud_standin
