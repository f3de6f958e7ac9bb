// In-person bills of a business's orders and till sales, and the drivers on its team. An order's bill is
// opened for one order of one app with what is left to pay (the "amount" sent, else what the hosted engine
// says is left); a till sale's bill, without an order, for its "food" pence under its "description". Bills
// are paid in parts, cash or card elsewhere, each under the client's request id: a part sent again under the
// same id is recorded once, so a resend after a lost answer never takes the money twice. Amounts are whole
// pence.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/rpc/rpc_host.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QHash>

#include <optional>
#include <vector>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;
namespace fields = platform::fields;

constexpr qsizetype kMaxRequestId = 100;
// The smallest till sale a card can take, and the longest description of one.
constexpr qint64 kSmallestFood = 30;
constexpr qsizetype kMaxDescription = 200;

struct BillPart {
    QString method{};
    qint64 amount = 0;
    QString request{};
};

struct BillRecord {
    QString id{};
    qint64 app = 0;
    // None for a till sale.
    std::optional<qint64> order{};
    QString description{};
    qint64 amount = 0;
    std::vector<BillPart> parts{};

    qint64 paid() const {
        qint64 sum = 0;
        for (const BillPart& part : parts)
            sum += part.amount;
        return sum;
    }
    qint64 left() const { return std::max<qint64>(0, amount - paid()); }
};

// The bills of each business, for as long as the process runs.
struct BusinessBills {
    std::vector<BillRecord> bills{};
    qint64 next = 1;
};

QHash<QString, BusinessBills>& allBills() {
    static QHash<QString, BusinessBills> bills;
    return bills;
}

Json billJson(const BillRecord& bill) {
    Json parts = Json::array();
    for (const BillPart& part : bill.parts)
        parts.push_back(Json{{"method", part.method.toStdString()}, {"amount", part.amount}});
    return Json{{"id", bill.id.toStdString()}, {"description", bill.description.toStdString()},
                {"currency", "gbp"},           {"status", bill.left() == 0 ? "paid" : "open"},
                {"amount", bill.amount},       {"parts", std::move(parts)},
                {"left_pence", bill.left()}};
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
    bill.id = QStringLiteral("bill_") + QString::number(bills.next++);
    bills.bills.push_back(std::move(bill));
    return bills.bills.back();
}

// A sale at the till: a new bill of its "food" pence every time, under the app when one is sent.
Response createTillBill(const QString& business, const Json& body) {
    BillRecord bill;
    if (!fields::member(body, "app").is_null())
        bill.app = wholeField(body, "app");
    const Json& food = fields::member(body, "food");
    if (!food.is_number_integer() || food.get<qint64>() < kSmallestFood)
        throw badRequest(QStringLiteral("\"food\" must be a whole number of pence, at least 30."), "food");
    bill.amount = food.get<qint64>();
    const Json& description = fields::member(body, "description");
    if (!description.is_null()) {
        if (!description.is_string() || platform::stringOf(description).size() > kMaxDescription)
            throw badRequest(QStringLiteral("\"description\" must be a text of at most 200 characters."),
                             "description");
        bill.description = platform::stringOf(description);
    }
    return Response::json(billJson(addBill(business, std::move(bill))), 201);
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
    for (const BillRecord& bill : allBills()[business].bills) {
        if (bill.app == app && bill.order == order && bill.left() > 0)
            co_return Response::json(billJson(bill));
    }
    if (!amount) {
        auto asking = engineLeft(host, order);
        amount = co_await std::move(asking);
    }
    BillRecord bill;
    bill.app = app;
    bill.order = order;
    bill.description = QStringLiteral("Order #") + QString::number(order);
    bill.amount = *amount;
    co_return Response::json(billJson(addBill(business, std::move(bill))), 201);
}

Response payPart(CloudState& state, const Request& request, const char* method) {
    const Member member = requireMember(state, request);
    const Json body = bodyOf(request);
    const qint64 amount = wholeField(body, "amount");
    const Json& requestId = fields::member(body, "request");
    const QString id = requestId.is_string() ? fields::trimmed(platform::stringOf(requestId)) : QString();
    if (id.isEmpty() || id.size() > kMaxRequestId)
        throw badRequest(QStringLiteral("\"request\" must be a text of 1 to 100 characters."), "request");
    const QString billId = request.param(QStringLiteral("id"));
    for (BillRecord& bill : allBills()[member.business().id].bills) {
        if (bill.id != billId)
            continue;
        for (const BillPart& part : bill.parts) {
            if (part.request == id)
                return Response::json(billJson(bill));
        }
        if (amount <= 0)
            throw badRequest(QStringLiteral("\"amount\" must be above 0."), "amount");
        if (amount > bill.left())
            throw CloudError(409, QStringLiteral("too_much"),
                             QStringLiteral("That is more than is left to pay."));
        bill.parts.push_back(BillPart{QString::fromLatin1(method), amount, id});
        return Response::json(billJson(bill));
    }
    throw notFound();
}

Response cash(CloudState& state, const Request& request) {
    return payPart(state, request, "cash");
}

Response cardElsewhere(CloudState& state, const Request& request) {
    return payPart(state, request, "card_elsewhere");
}

// The team's members whose section is "driver": {"drivers": [{"id", "name"}]}.
Response drivers(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    Json list = Json::array();
    for (const QVariantList& row :
         state.file().rows("SELECT m.account, a.name FROM memberships m JOIN accounts a ON a.id = m.account "
                           "WHERE m.business = ? AND m.section = 'driver' ORDER BY m.rowid",
                           {member.business().id}))
        list.push_back(
            Json{{"id", row[0].toString().toStdString()}, {"name", row[1].toString().toStdString()}});
    return Response::json(Json{{"drivers", std::move(list)}});
}

} // namespace

void addInPersonRoutes(CloudRoutes& routes, CloudState& state, RpcHost* host) {
    CloudState* s = &state;
    routes.addServed("POST", QStringLiteral("/api/t/{tenant}/in-person/bills"),
                     [s, host](Request request) { return createBill(s, host, std::move(request)); }, {});
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/in-person/bills/{id}/cash", cash);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/in-person/bills/{id}/card-elsewhere",
                  cardElsewhere);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/drivers", drivers);
}

} // namespace cloud_standin
