/*
 * Brings an order's offer uses and loyalty ledger into line with its present state, and reads from
 * an order the type and basket lines that quoting also needs. A settlement works out what the rows
 * should add up to, compares that with what they do add up to and writes the difference, so a
 * state that already matches leads to no write. Uses are voided or restored first, then spent
 * points are corrected, then earned ones, all within one turn of the offers' queue.
 */
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/app_data/order_pricing.h"
#include "harlune_apps/offers/offer_math.h"
#include "harlune_apps/offers/offer_reading.h"
#include "harlune_apps/offers/offer_rows.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_model/apps/spec_queries.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace harlune {
namespace {

using platform::fields::member;
using platform::fields::textForm;

const QString kSettleUsesTable = QStringLiteral("_offer_uses");
// The most rows asked for from one menu table; a dish that is not among them leaves its basket
// line with an empty category.
constexpr qint64 kSettleMenuRows = 5000;

// Empty when the state is missing or is not text; settleInTurn lets an order with an empty state
// earn by being completed.
QString settlePayState(const Json& order) {
    const Json& state = member(member(order, "_pay"), "state");
    return state.is_string() ? platform::stringOf(state) : QString();
}
QString settleAcceptState(const Json& order) {
    const Json& state = member(member(order, "_accept"), "state");
    return state.is_string() ? platform::stringOf(state) : QString();
}

// The value of the table's status field as text, or none when the table has no status field.
std::optional<QString> settleStatusText(const TableSpec& orders, const Json& order) {
    const FieldSpec* field = SpecQueries::statusField(orders);
    if (!field)
        return std::nullopt;
    return textForm(member(order, field->id.c_str()));
}

// The word must open the status and end at a word boundary: "Collected at 6pm" counts, while "Not
// delivered" and "Completely new" do not.
bool settleSaysCompleted(const QString& status) {
    // Leading white space of any kind: the Unicode spaces and U+FEFF too, not only ASCII.
    static const QRegularExpression completed(
        QStringLiteral(
            "^[\\s\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}"
            "\\x{3000}\\x{FEFF}]*(done|complete|completed|collected|delivered|served|finished|picked "
            "up)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return completed.match(status).hasMatch();
}

std::optional<qint64> settleCustomerOf(const Json& order) {
    const Json& customer = member(order, "_customer");
    // Checked before roundedOf, which would otherwise round a float such as 12.6 to customer 13.
    if (!customer.is_number_integer())
        return std::nullopt;
    return offer_reading::roundedOf(customer);
}

// Adds the signed amounts of two opposite kinds, so a redeem of -200 and a return of 200 give 0.
// An amount that cannot be read counts as 0.
qint64 settleSumOfKinds(const std::vector<Json>& entries, const char* first, const char* second) {
    qint64 sum = 0;
    for (const Json& entry : entries) {
        const Json& kind = member(entry, "k");
        if (kind == first || kind == second)
            sum = offer_reading::clampedSum(sum, offer_reading::roundedOf(member(entry, "n")).value_or(0));
    }
    return sum;
}

// Rows about an order are written after it, and row ids only grow (they are never reused): only rows with a
// higher id are read, so a settlement costs what the site wrote since the order rather than its whole
// history, whatever the wall clock did meanwhile.
RowFilter settleWrittenAfter(qint64 orderId, RowFilter rows) {
    RowMatch later{.value = RowValue{.column = RowColumn::id},
                   .comparison = RowComparison::greater,
                   .operand = QVariant(orderId)};
    return RowAnd{.filters = {RowFilter(std::move(later)), std::move(rows)}};
}

// Marks the order's uses void while it is cancelled and clears the mark when it is not.
QCoro::Task<void> settleUses(AppData& data, qint64 orderId, bool cancelled) {
    RowQuery query{.table = kSettleUsesTable,
                   .filter = settleWrittenAfter(orderId, OfferRows::ofOrder(orderId)),
                   .order = RowOrder::id};
    const QList<DbRow> found = co_await data.rowStore().query(data.appId(), std::move(query));
    for (const DbRow& row : found) {
        std::optional<Json> use = OfferRows::liveObject(row, data.appId(), "offer use row");
        // An unreadable "r" gives none, which equals no order id, so such a row is skipped too.
        if (!use || offer_reading::roundedOf(member(*use, "r")) != orderId)
            continue;
        // Only a JSON true counts as the mark. Rows already in the wanted state are skipped, which
        // keeps their text and update time as they were.
        const bool voided = member(*use, "d") == true;
        if (voided == cancelled)
            continue;
        if (cancelled)
            (*use)["d"] = true;
        else
            use->erase("d");
        const QString text = platform::dumpJsonQ(*use);
        RowUpdate update{.table = kSettleUsesTable, .updatedAt = data.clock().nowMs()};
        co_await data.rowStore().update(data.appId(), row.integer(QStringLiteral("id")), text,
                                        std::move(update));
    }
}

// The customer's ledger entries about the order, in row order.
QCoro::Task<std::vector<Json>> settleEntriesOf(AppData& data, qint64 customer, qint64 orderId) {
    RowQuery query{.table = QStringLiteral("_points"),
                   .filter = settleWrittenAfter(orderId, OfferRows::ofCustomer(customer)),
                   .order = RowOrder::id};
    const QList<DbRow> found = co_await data.rowStore().query(data.appId(), std::move(query));
    std::vector<Json> entries;
    for (const DbRow& row : found) {
        std::optional<Json> entry = OfferRows::liveObject(row, data.appId(), "points row");
        // The query narrows by customer and row id alone, so entries about the customer's other
        // orders are dropped here.
        if (entry && offer_reading::roundedOf(member(*entry, "o")) == orderId)
            entries.push_back(std::move(*entry));
    }
    co_return entries;
}

// Has to run inside the offers' queue, as settleOrder arranges: it reads sums and then writes
// differences, and a second run between the two steps could write the same difference twice.
QCoro::Task<void> settleInTurn(Offers* offers, TableSpec orders, qint64 orderId) {
    AppData& data = offers->data();
    RowQuery orderQuery{.table = platform::toQString(orders.id), .id = orderId};
    const QList<DbRow> found = co_await data.rowStore().query(data.appId(), std::move(orderQuery));
    const std::optional<Json> order =
        found.isEmpty() ? std::nullopt : OfferRows::liveObject(found.first(), data.appId(), "order");
    // An order that is gone, soft-deleted or unreadable leaves its uses and ledger entries
    // untouched.
    if (!order)
        co_return;
    const bool cancelled = Offers::isCancelled(orders, *order);
    // Done before the customer is looked up, because uses are found by order id and need settling
    // even when the order names no customer.
    co_await settleUses(data, orderId, cancelled);

    const std::optional<qint64> customer = settleCustomerOf(*order);
    if (!customer)
        co_return;
    const std::vector<Json> entries = co_await settleEntriesOf(data, *customer, orderId);

    const Json& summary = member(*order, "_offer");
    const qint64 used = offer_reading::roundedOf(member(summary, "points_used")).value_or(0);
    if (used > 0) {
        // Spending is held as a negative sum. With 200 points used, cancelling moves the target
        // from -200 to 0 and writes a "return" of 200; undoing the cancellation writes a "redeem"
        // of -200.
        const qint64 target = cancelled ? 0 : -used;
        const qint64 current = settleSumOfKinds(entries, "redeem", "return");
        if (target != current) {
            const QString kind = current < target ? QStringLiteral("return") : QStringLiteral("redeem");
            std::optional<QString> noNote;
            co_await offers->addPoints(*customer, kind, offer_reading::clampedDifference(target, current),
                                       orderId, std::move(noNote));
        }
    }

    const LoyaltyRules rules = offers->loadLoyalty();
    // The entries read before the redeem step still serve, since that step adds only "redeem" or
    // "return" amounts, which this sum ignores.
    const qint64 earnedNow = settleSumOfKinds(entries, "earn", "reverse");
    const QString payState = settlePayState(*order);
    // A partly refunded order still counts as paid; the refunded amount lowers what it earns
    // further down.
    const bool paidByCard = payState == QLatin1String("paid") || payState == QLatin1String("part_refunded");
    // An order paid by card earns by being paid; completion counts only for orders paid some other way.
    const std::optional<QString> status = settleStatusText(orders, *order);
    const bool completed =
        status && settleSaysCompleted(*status) &&
        (payState.isEmpty() || payState == QLatin1String("later") || payState == QLatin1String("texted"));

    // Starting from the present sum means that when no case below applies, nothing changes: points
    // already earned stay if loyalty is switched off or the status moves back from completed.
    qint64 target = earnedNow;
    // A disputed payment by itself takes back only what was earned; the uses and the spent points
    // follow the cancelled test alone.
    if (cancelled || payState == QLatin1String("disputed")) {
        target = 0;
    } else if ((paidByCard || completed) && rules.on) {
        std::vector<OfferLine> lines = co_await offers->basketLines(orders, *order);
        // Points are earned on the food after its discounts, without the delivery discount: food
        // of 2000 with 300 off and 200 paid in points leaves 1500.
        const qint64 off =
            offer_reading::clampedSum(offer_reading::roundedOf(member(summary, "food_off_pence")).value_or(0),
                                      offer_reading::roundedOf(member(summary, "points_pence")).value_or(0));
        const qint64 food =
            std::max<qint64>(0, offer_reading::clampedDifference(OfferMath::total(lines), off));
        const Json& pay = member(*order, "_pay");
        // Without a card payment the food itself stands as the amount paid and nothing as
        // refunded, so the whole share is kept. The minimum of 1 keeps the payment above zero when
        // the food costs nothing.
        const qint64 paid = paidByCard ? offer_reading::roundedOf(member(pay, "amount")).value_or(0)
                                       : std::max<qint64>(food, 1);
        // The dish given free for stamps must not earn a stamp itself: two bought with one of them
        // free count as one.
        if (rules.stampsKind() && member(summary, "stamps") == true)
            lines = Offers::withoutFreeStamp(std::move(lines), rules);
        const qint64 refunded =
            paidByCard ? offer_reading::roundedOf(member(pay, "refunded")).value_or(0) : 0;
        target = OfferMath::earned(rules, food, lines, paid, refunded);
    }
    // If 15 points were earned and a refund brings the target down to 7, a "reverse" of -8 is
    // written; a later rise back to 15 writes an "earn" of 8.
    if (target != earnedNow) {
        const QString kind = earnedNow < target ? QStringLiteral("earn") : QStringLiteral("reverse");
        std::optional<QString> noNote;
        co_await offers->addPoints(*customer, kind, offer_reading::clampedDifference(target, earnedNow),
                                   orderId, std::move(noNote));
    }
}

// Row id -> category of the dishes of one menu table; a table without a category field files every dish
// under its title.
QCoro::Task<std::map<qint64, QString>> settleCategoriesOf(AppData& data, TableSpec table) {
    std::map<qint64, QString> categories;
    const FieldSpec* field = MarketCatalog::categoryField(table);
    const std::string fieldId = field ? field->id : std::string();
    AppData::RowsOptions options{.limit = kSettleMenuRows, .manager = true};
    const std::vector<Json> views = co_await data.rows(platform::toQString(table.id), std::move(options));
    const QString title = platform::toQString(table.title);
    for (const Json& view : views) {
        const std::optional<qint64> id = offer_reading::roundedOf(member(view, "id"));
        if (!id)
            continue;
        // The title stands in only when the table has no category field, not when a single dish
        // leaves its category blank.
        categories[*id] = field ? textForm(member(view, fieldId.c_str())) : title;
    }
    co_return categories;
}

} // namespace

// Any one of payment state, acceptance state or status text is enough. The pay state
// "part_refunded" is not among those listed, so by itself it leaves the order standing.
bool Offers::isCancelled(const TableSpec& orders, const Json& order) {
    const QString payState = settlePayState(order);
    if (payState == QLatin1String("expired") || payState == QLatin1String("released") ||
        payState == QLatin1String("refunded"))
        return true;
    if (settleAcceptState(order) == QLatin1String("declined"))
        return true;
    const std::optional<QString> status = settleStatusText(orders, order);
    if (!status)
        return false;
    // Word stems found anywhere in the status, in any case: "declin" covers both "Declined" and
    // "Declining". "refund" in the status text counts as well, whatever the pay state says.
    for (const char* word : {"cancel", "declin", "reject", "refund"})
        if (status->contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// Either state is enough by itself.
bool Offers::awaitingPayment(const Json& order) {
    return settlePayState(order) == QLatin1String("awaiting") ||
           settleAcceptState(order) == QLatin1String("payment");
}

// Takes the first choice field open to customers that has an option naming an order type, then
// sorts the order's value for it: "Dine in" gives "table". With no such field, or with a value
// neither pattern knows, the answer is "collection".
QString Offers::orderType(const TableSpec& orders, const Json& order) {
    static const QRegularExpression typeOption(QStringLiteral("collect|deliver|dine|table"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression delivery(QStringLiteral("deliver"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression table(QStringLiteral("dine|table|eat.?in"),
                                          QRegularExpression::CaseInsensitiveOption);
    const FieldSpec* typeField = nullptr;
    for (const FieldSpec& field : orders.fields) {
        // A manager's status field with an option such as "Delivered" would also match "deliver",
        // so manager-only fields are passed over.
        if (field.type != "choice" || field.managerOnly)
            continue;
        const bool names =
            std::any_of(field.options.begin(), field.options.end(), [](const std::string& option) {
                return typeOption.match(platform::toQString(option)).hasMatch();
            });
        if (names) {
            typeField = &field;
            break;
        }
    }
    const QString value = typeField ? textForm(member(order, typeField->id.c_str())) : QString();
    // Delivery is tested before table, so a value that mentions both, such as "Deliver to table",
    // is a delivery.
    if (delivery.match(value).hasMatch())
        return QStringLiteral("delivery");
    if (table.match(value).hasMatch())
        return QStringLiteral("table");
    return QStringLiteral("collection");
}

QCoro::Task<std::vector<OfferLine>> Offers::basketLines(TableSpec orders, Json order) {
    OrderPricing pricing(_data);
    const QString table = platform::toQString(orders.id);
    const std::vector<LineItem> items = co_await pricing.lineItems(table, std::move(order));
    // Each menu table is read once, however many lines name it.
    std::map<QString, std::map<qint64, QString>> categories;
    std::vector<OfferLine> lines;
    lines.reserve(items.size());
    for (const LineItem& item : items) {
        auto known = categories.find(item.link);
        if (known == categories.end()) {
            std::map<qint64, QString> found;
            if (const TableSpec* menu = _data.spec().table(platform::toStdString(item.link))) {
                // The read gets its own copy, so it does not depend on the spec's table while it
                // is suspended.
                TableSpec menuTable = *menu;
                found = co_await settleCategoriesOf(_data, std::move(menuTable));
            }
            // An empty map is kept for a link that names no menu table, so further lines with that
            // link skip the lookup.
            known = categories.emplace(item.link, std::move(found)).first;
        }
        const auto category = known->second.find(item.id);
        // A dish without a known category keeps its line, so its price still counts in the
        // basket's total.
        lines.push_back(OfferLine{.category = category == known->second.end() ? QString() : category->second,
                                  .id = QString::number(item.id),
                                  .qty = item.qty,
                                  .unit = penceOf(item.unit)});
    }
    co_return lines;
}

std::vector<OfferLine> Offers::withoutFreeStamp(std::vector<OfferLine> lines, const LoyaltyRules& rules) {
    // The cheapest stamp dish actually bought; the first of equal prices.
    std::optional<std::size_t> cheapest;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines with no quantity are passed over, so taking one off below cannot go under 0.
        if (lines[i].qty < 1 || !rules.stampItems.contains(lines[i].id))
            continue;
        if (!cheapest || lines[i].unit < lines[*cheapest].unit)
            cheapest = i;
    }
    // One unit goes, not the line: a quantity of 2 becomes 1, and a quantity of 1 stays in the
    // list as 0. Without a stamp dish the lines come back unchanged.
    if (cheapest)
        lines[*cheapest].qty -= 1;
    return lines;
}

QCoro::Task<void> Offers::settleOrder(TableSpec orders, qint64 rowId, const LockHold* held) {
    auto action = [this, orders = std::move(orders), rowId](const LockHold&) {
        // settleInTurn takes the table by value, so its coroutine owns a copy and does not refer
        // to this lambda's captures while suspended.
        return settleInTurn(this, orders, rowId);
    };
    co_await inQueue(std::move(action), held);
}

} // namespace harlune
