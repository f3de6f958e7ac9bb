/*
 * Builds the JSON of a customer's account page from the records of the orders and bookings tables.
 * customerView reads the loyalty figures first, then walks the whole order history once: every
 * order still found feeds the totals, and those inside the requested page are also turned into
 * JSON. accountFactsOf judges each order, the money helpers bring stored amounts to pence so that
 * sums stay whole, and customerRecordView lets through only the fields a customer may see.
 * Bookings carry no totals, so just the page's rows are read.
 */
#include "harlune_apps/app_server/customer_view.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/app_data/order_pricing.h"
#include "harlune_apps/app_server/customer_loyalty.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/orders/staff_access.h"
#include "platform/json/json_fields.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace harlune {
// Named, not anonymous: they live in coroutine frames, which a unity batch would otherwise warn about.
namespace customer_view_parts {

// What the membership figures make of one order.
struct AccountOrderFacts {
    // Empty when the record has no pay object; only then does the free payment text decide whether
    // the order counts.
    QString payState;
    bool cancelled = false;
    // Card payment was started but is still awaited or has expired; such an order is neither
    // placed nor counted.
    bool unfinished = false;
    // Whether the order's money enters the spent figure. An order can be placed without counting,
    // for example one being prepared that is to be paid on collection.
    bool counts = false;
};

using AccountItemNames = std::unordered_map<qint64, std::string>;

// One lines field of the orders table with the labels of the records it can name.
struct AccountLinesField {
    // Not owned: points into the fields of the orders table's spec, which has to outlive this
    // struct.
    const FieldSpec* field = nullptr;
    // No value when the field names no table, or one that is unknown or has no fields; every line
    // then gets the fallback label.
    std::optional<AccountItemNames> names{};
};

} // namespace customer_view_parts

namespace {

using namespace customer_view_parts;

using platform::fields::member;
using platform::fields::textForm;

constexpr qint64 kAccountLedgerRead = 100000;
constexpr qint64 kAccountItemNames = 5000;
// No stored amount of one order comes near this; anything beyond it is held there.
constexpr qint64 kAccountPenceCap = 1'000'000'000'000'000LL;
const char* const kAccountGoneItem = "An item no longer on the menu";

// The pattern is anchored at both ends, so "total" and "order_total" match while "subtotal" does
// not.
bool accountTotalField(const FieldSpec& field) {
    static const QRegularExpression total(QStringLiteral("^(order_)?total$"));
    return field.type == "money" && total.match(QString::fromStdString(field.id)).hasMatch();
}

// Money in the site's units as the records hold it: whole amounts without a fraction.
Json accountMoney(qint64 pence) {
    // 1200 pence becomes the integer 12 and 1250 the number 12.5; the remainder test holds for
    // negative amounts too.
    if (pence % 100 == 0)
        return pence / 100;
    return double(pence) / 100.0;
}

// An amount kept in major units (a number, or a text holding one) as whole pence; 0 for anything else.
qint64 accountPenceOfUnits(const Json& value) {
    double amount = 0;
    if (value.is_number())
        amount = value.get<double>();
    else if (value.is_string())
        amount = platform::stringOf(value).trimmed().toDouble();
    // Text such as "inf", or a number too large for a double, arrives here as a non-finite value
    // that must not reach the clamp and the conversion.
    if (!std::isfinite(amount))
        return 0;
    // The inner clamp comes before the conversion so that the pence fit a qint64; the outer one
    // holds the result to the cap.
    return std::clamp<qint64>(penceOf(std::clamp(amount, -1e13, 1e13)), -kAccountPenceCap, kAccountPenceCap);
}

// An amount kept in whole pence; 0 for anything that is not a number.
qint64 accountWholePence(const Json& value) {
    // Integers are clamped as integers and skip the rounding used for fractional numbers below.
    if (value.is_number_integer())
        return std::clamp<qint64>(platform::fields::truncatedInteger(value), -kAccountPenceCap,
                                  kAccountPenceCap);
    if (value.is_number()) {
        const double amount = value.get<double>();
        if (!std::isfinite(amount))
            return 0;
        // Halves round away from zero, so 249.5 becomes 250. The clamp comes first because llround
        // has no defined result for a value outside its range.
        return std::llround(std::clamp(amount, -1e15, 1e15));
    }
    return 0;
}

// The pay state wins over the payment text, which is shown as stored only when the state is empty
// or not one of those listed.
QString accountPaidLabel(const QString& payState, const QString& payment) {
    if (payState == QLatin1String("paid"))
        return QStringLiteral("Paid by card");
    if (payState == QLatin1String("part_refunded"))
        return QStringLiteral("Paid by card · part refunded");
    if (payState == QLatin1String("refunded"))
        return QStringLiteral("Refunded");
    if (payState == QLatin1String("awaiting") || payState == QLatin1String("expired"))
        return QStringLiteral("Payment not finished");
    if (payState == QLatin1String("disputed"))
        return QStringLiteral("Payment disputed with your bank");
    if (payState == QLatin1String("later"))
        return QStringLiteral("Pay on collection");
    return payment;
}

// The tests run from strongest to weakest: cancelled or unfinished never counts, then a finished
// status counts whatever the pay state, then a card payment. "Cancelled" with state "paid" doesn't
// count; "Collected" with state "later" does; "Preparing" with state "later" doesn't.
AccountOrderFacts accountFactsOf(const Json& view) {
    // Unanchored, so the word may stand anywhere in the status; "no.?show" takes "no-show", "no
    // show" and "noshow".
    static const QRegularExpression cancelledStatus(QStringLiteral("cancel|refund|reject|declin|no.?show"),
                                                    QRegularExpression::CaseInsensitiveOption);
    // Anchored at the start and closed by a word boundary, so "Delivered at 6" is finished but
    // "Not delivered" isn't.
    static const QRegularExpression finishedStatus(
        QStringLiteral("^\\s*(done|completed?|collected|delivered|served|finished|picked up)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    AccountOrderFacts facts;
    const Json& pay = member(view, "pay");
    facts.payState = pay.is_object() ? textForm(member(pay, "state")) : QString();
    const QString status = textForm(member(view, "status"));
    const QString payment = textForm(member(view, "payment"));
    facts.cancelled = cancelledStatus.match(status).hasMatch() || facts.payState == QLatin1String("refunded");
    facts.unfinished =
        facts.payState == QLatin1String("awaiting") || facts.payState == QLatin1String("expired");
    if (facts.cancelled || facts.unfinished)
        facts.counts = false;
    else if (finishedStatus.match(status).hasMatch())
        facts.counts = true;
    else if (facts.payState == QLatin1String("paid") || facts.payState == QLatin1String("part_refunded"))
        facts.counts = true;
    else if (facts.payState.isEmpty())
        facts.counts = payment.startsWith(QLatin1String("paid"), Qt::CaseInsensitive);
    return facts;
}

// Maps row ids to labels for one linked table. The label is the first text field, or the first
// field of all when there is no text field.
QCoro::Task<std::optional<AccountItemNames>> accountItemNamesOf(AppData& data, std::string link) {
    const TableSpec* items = data.spec().table(link);
    if (!items || items->fields.empty())
        co_return std::nullopt;
    const FieldSpec* label = &items->fields.front();
    for (const FieldSpec& field : items->fields) {
        if (field.type == "text") {
            label = &field;
            break;
        }
    }
    // Copied before the await, so the loop below doesn't read through a pointer into the spec
    // after the suspension.
    const std::string labelId = label->id;
    AppData::RowsOptions options;
    options.limit = kAccountItemNames;
    options.manager = true;
    const std::vector<Json> rows = co_await data.rows(platform::toQString(link), options);
    AccountItemNames names;
    for (const Json& row : rows) {
        const Json& id = member(row, "id");
        // Rows without an integer id are skipped; if an id came twice, the later label would win.
        if (id.is_number_integer())
            names[id.get<qint64>()] = platform::toStdString(textForm(member(row, labelId.c_str())));
    }
    co_return names;
}

// Turns a stored links value into lines a page can print. With names {7: "Tea"}, the entries {id
// 7, qty 2} and {id 9} become two of "Tea" and one of the fallback label. Anything but an array
// gives an empty list, and entries that aren't objects are dropped.
Json accountLinesOf(const Json& value, const AccountLinesField& lines) {
    Json out = Json::array();
    if (!value.is_array())
        return out;
    for (const Json& entry : value) {
        if (!entry.is_object())
            continue;
        const Json& id = member(entry, "id");
        const Json& qty = member(entry, "qty");
        Json line = Json::object();
        line["id"] = id;
        line["qty"] = qty.is_null() ? Json(1) : qty;
        // Stays in place when there are no names, the id isn't an integer, or the id isn't among
        // the names.
        std::string name = kAccountGoneItem;
        if (lines.names && id.is_number_integer()) {
            const auto found = lines.names->find(id.get<qint64>());
            if (found != lines.names->end())
                name = found->second;
        }
        line["name"] = std::move(name);
        if (entry.contains("note"))
            line["note"] = entry.at("note");
        out.push_back(std::move(line));
    }
    return out;
}

// Lets the callers walk the store's id list and look each view up, so the order in which the views
// were read doesn't matter. An id that is absent here stands for a record that is gone.
std::map<qint64, Json> accountViewsById(std::vector<Json> views) {
    std::map<qint64, Json> byId;
    for (Json& view : views) {
        // A reference into the view; its number is read out before emplace moves the view away.
        // For a repeated id the first view stays.
        const Json& id = member(view, "id");
        if (id.is_number_integer())
            byId.emplace(id.get<qint64>(), std::move(view));
    }
    return byId;
}

} // namespace

Json customerRecordView(const TableSpec& table, const Json& managerView) {
    // "deliver" may stand anywhere in the id, as in "delivery_fee", while a total has to be the
    // whole id. Tested for money fields only.
    static const QRegularExpression shownMoney(QStringLiteral("^(order_)?total$|deliver"));
    // Starts empty and copies in, so extras of the manager view such as "pay" or "offer" stay out
    // unless the table declares a field of that id.
    Json view = Json::object();
    view["id"] = member(managerView, "id");
    view["created_at"] = member(managerView, "created_at");
    for (const FieldSpec& field : table.fields) {
        const bool shown =
            !field.managerOnly || field.id == "status" || field.id == "payment" ||
            (field.type == "money" && shownMoney.match(QString::fromStdString(field.id)).hasMatch());
        if (shown)
            view[field.id] = member(managerView, field.id.c_str());
    }
    return view;
}

QCoro::Task<Json> customerView(AppData& data, CustomerStore& store, Customer customer, qint64 page) {
    const StaffAccess access(data.spec());
    const TableSpec* orders = access.ordersTable();
    const TableSpec* bookings = access.bookingsTable();
    // Pages count from zero: page 2 covers positions 40 to 59, with last at 60.
    const qint64 first = page * kAccountPageSize;
    const qint64 last = first + kAccountPageSize; // one past the page

    Offers offers(data);
    Json loyalty = co_await customerLoyalty(offers, customer.id);
    // Only a JSON true switches loyalty on; a missing or differently typed value leaves it off.
    const bool loyaltyOn = member(loyalty, "on") == true;
    std::map<qint64, qint64> pointsByOrder;
    if (loyaltyOn) {
        const std::vector<Json> entries = co_await offers.pointsHistory(customer.id, kAccountLedgerRead);
        for (const Json& entry : entries) {
            const Json& kind = member(entry, "k");
            const Json& order = member(entry, "o");
            const Json& points = member(entry, "n");
            // Both kinds are added with the sign they are stored with, giving one net figure per
            // order. Entries that name no order can't be shown beside one and are skipped.
            if ((kind == "earn" || kind == "reverse") && order.is_number_integer() && points.is_number())
                pointsByOrder[order.get<qint64>()] += platform::fields::truncatedInteger(points);
        }
    }

    qint64 placed = 0;
    qint64 spentPence = 0;
    bool moreOrders = false;
    Json orderViews = Json::array();
    if (orders) {
        const QString tableId = platform::toQString(orders->id);
        // The whole history is read, not just the page, because placed and spent cover all orders.
        // The sequence of these ids also sets the paging.
        const std::vector<qint64> ids = co_await store.rowIdsOf(tableId, customer.id);
        std::vector<Json> read = co_await OrderPricing::viewsByIds(data, tableId, ids);
        std::map<qint64, Json> views = accountViewsById(std::move(read));

        const FieldSpec* totalField = nullptr;
        std::vector<AccountLinesField> linesFields;
        for (const FieldSpec& field : orders->fields) {
            if (!totalField && accountTotalField(field))
                totalField = &field;
            if (field.type == "links" && field.qty) {
                AccountLinesField lines{.field = &field};
                if (field.link)
                    lines.names = co_await accountItemNamesOf(data, *field.link);
                linesFields.push_back(std::move(lines));
            }
        }
        OrderPricing pricing(data);
        // Loaded at the first order without a usable stored total and reused for the rest, so a
        // history with all totals stored never asks for them.
        std::optional<PriceLists> prices;

        for (qint64 position = 0; position < qint64(ids.size()); ++position) {
            const auto found = views.find(ids[std::size_t(position)]);
            if (found == views.end())
                continue; // gone, but it keeps its place in the numbering
            const Json& view = found->second;
            const AccountOrderFacts facts = accountFactsOf(view);
            qint64 totalPence = totalField ? accountPenceOfUnits(member(view, totalField->id.c_str())) : 0;
            // A missing, unreadable or zero total is worked out from the price lists; it stays 0
            // if the order can't be priced.
            if (totalPence == 0) {
                if (!prices)
                    prices = co_await pricing.priceLists(tableId);
                const std::optional<PricedOrder> priced =
                    co_await pricing.priceOrderOrNone(tableId, view, *prices);
                totalPence = priced ? accountPenceOfUnits(Json(priced->total)) : 0;
            }
            const Json& pay = member(view, "pay");
            const qint64 refundedPence = accountWholePence(member(pay, "refunded"));
            // The refund is taken off but never below zero: 2000 less 500 adds 1500, and 2000 less
            // 2500 adds 0. The max keeps the upper bound from falling under the lower one when the
            // total is negative, which clamp requires.
            if (facts.counts)
                spentPence +=
                    std::clamp<qint64>(totalPence - refundedPence, 0, std::max<qint64>(totalPence, 0));
            if (!facts.cancelled && !facts.unfinished)
                ++placed;
            // Has to stay below the sums above, or orders on other pages would drop out of the
            // membership figures.
            if (position < first || position >= last)
                continue;

            Json shown = customerRecordView(*orders, view);
            // A field "items" gives "items_lines", added whether or not the field itself passed
            // customerRecordView.
            for (const AccountLinesField& lines : linesFields)
                shown[lines.field->id + "_lines"] =
                    accountLinesOf(member(view, lines.field->id.c_str()), lines);
            // Replaces a stored field called "total" if there is one, so the page shows the same
            // amount the sums used.
            shown["total"] = accountMoney(totalPence);
            shown["counts"] = facts.counts;
            shown["paid"] =
                platform::toStdString(accountPaidLabel(facts.payState, textForm(member(view, "payment"))));
            if (loyaltyOn) {
                const auto points = pointsByOrder.find(found->first);
                // With loyalty on the key is present even for an order that moved no points; with
                // loyalty off it is left out.
                shown["points"] = points == pointsByOrder.end() ? 0 : points->second;
            }
            const qint64 discountPence = accountWholePence(member(member(view, "offer"), "discount_pence"));
            if (discountPence > 0)
                shown["discount"] = accountMoney(discountPence);
            if (refundedPence > 0)
                shown["refunded"] = accountMoney(refundedPence);
            orderViews.push_back(std::move(shown));
        }
        // Measured against the ids, not the orders shown: with 40 ids, page 1 ends at 40 and
        // nothing follows.
        moreOrders = last < qint64(ids.size());
    }

    bool moreBookings = false;
    Json bookingViews = Json::array();
    if (bookings) {
        const QString tableId = platform::toQString(bookings->id);
        const std::vector<qint64> ids = co_await store.rowIdsOf(tableId, customer.id);
        std::vector<qint64> pageIds;
        for (qint64 position = first; position < last && position < qint64(ids.size()); ++position)
            pageIds.push_back(ids[std::size_t(position)]);
        std::vector<Json> read = co_await OrderPricing::viewsByIds(data, tableId, pageIds);
        std::map<qint64, Json> views = accountViewsById(std::move(read));
        for (const qint64 id : pageIds) {
            // A booking that is gone leaves the page one short rather than drawing one from the
            // next page.
            const auto found = views.find(id);
            if (found != views.end())
                bookingViews.push_back(customerRecordView(*bookings, found->second));
        }
        moreBookings = last < qint64(ids.size());
    }

    Json membership = Json::object();
    membership["since"] = customer.toJson()["since"];
    membership["orders"] = placed;
    membership["spent"] = accountMoney(spentPence);
    if (loyaltyOn)
        membership["points"] = loyalty["balance"];

    Json answer = Json::object();
    answer["me"] = customer.toFullJson();
    answer["member"] = std::move(membership);
    // Moved only here, after the balance was read into the membership figures above.
    answer["loyalty"] = std::move(loyalty);
    // The table ids appear only for tables the app has, while the two lists below are present in
    // any case and may be empty.
    if (orders)
        answer["orders_table"] = orders->id;
    if (bookings)
        answer["bookings_table"] = bookings->id;
    answer["orders"] = std::move(orderViews);
    answer["bookings"] = std::move(bookingViews);
    answer["page"] = page;
    answer["more"] = moreOrders || moreBookings;
    answer["more_orders"] = moreOrders;
    answer["more_bookings"] = moreBookings;
    co_return answer;
}

} // namespace harlune
