#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/offers/offer_error.h"
#include "harlune_apps/offers/offer_math.h"
#include "harlune_apps/offers/offers.h"
#include "platform/async/clock.h"

#include <memory>

namespace harlune {
namespace {

// The site's delivery fee in pence: "delivery_fee" in pounds, every character but digits and "." dropped
// first ("£2.50" is 250); none or unreadable is 0.
qint64 deliveryFeeOfSite(const AppSpec& spec) {
    const std::string* value = spec.siteValue("delivery_fee");
    if (!value)
        return 0;
    QString number;
    for (const QChar ch : platform::toQString(*value))
        if ((ch.unicode() >= u'0' && ch.unicode() <= u'9') || ch == u'.')
            number.append(ch);
    bool ok = false;
    const double pounds = number.toDouble(&ok);
    return ok ? penceOf(pounds) : 0;
}

// What the save of one order learnt while it was quoted inside the add.
struct SaveQuote {
    std::optional<OfferQuote> quote{};
    CustomerKeys keys{};
};

// Quotes the record the add is about to store and refuses an entered code that gives nothing.
QCoro::Task<std::optional<Json>> quoteBeingSaved(Offers* offers, TableSpec table, Json values,
                                                 std::optional<qint64> customer, OfferAsk ask, LockHold held,
                                                 std::shared_ptr<SaveQuote> kept) {
    CustomerKeys keys = Offers::customerKeys(table, values);
    keys.insert(ask.keys.begin(), ask.keys.end());
    kept->keys = keys;
    const OfferQuote quote = co_await offers->quote(std::move(table), std::move(values), ask.card, customer,
                                                    std::move(keys), ask.code, ask.usePoints, &held);
    if (quote.code && !quote.codeAccepted)
        throw OfferError(quote.codeMessage.value_or(QStringLiteral("That code isn’t right.")));
    kept->quote = quote;
    co_return Offers::offerSummary(quote);
}

} // namespace

QCoro::Task<OfferQuote> Offers::quote(TableSpec table, Json order, bool card, std::optional<qint64> customer,
                                      CustomerKeys keys, std::optional<QString> code, bool usePoints,
                                      const LockHold* held) {
    QuoteInputs inputs;
    inputs.offers = all();
    inputs.rules = loadLoyalty();
    inputs.orderType = orderType(table, order);
    inputs.deliveryFee = inputs.orderType == QLatin1String("delivery") ? deliveryFeeOfSite(_data.spec()) : 0;
    inputs.lines = co_await basketLines(table, order);
    inputs.shopper = co_await shopper(std::move(keys), customer, inputs.offers, inputs.rules, held);
    inputs.currency = currency();
    inputs.nowMs = _data.clock().nowMs();
    inputs.card = card;
    inputs.code = std::move(code);
    inputs.usePoints = usePoints;
    co_return OfferMath::quote(inputs);
}

std::optional<Json> Offers::offerSummary(const OfferQuote& quote) {
    const qint64 discount = quote.foodDiscount + quote.deliveryDiscount + quote.pointsPence;
    if (discount < 1)
        return std::nullopt;
    Json summary = Json::object();
    summary["offers"] = quote.applied.is_array() ? quote.applied : Json::array();
    summary["food_off_pence"] = quote.foodDiscount;
    summary["delivery_off_pence"] = quote.deliveryDiscount;
    summary["points_used"] = quote.pointsUsed;
    summary["points_pence"] = quote.pointsPence;
    summary["discount_pence"] = discount;
    if (quote.codeAccepted && quote.code)
        summary["code"] = platform::toStdString(*quote.code);
    if (quote.rules.stampsKind() && quote.pointsUsed > 0)
        summary["stamps"] = true;
    return summary;
}

QCoro::Task<OfferedOrder> Offers::addOrder(QString table, Json data, std::optional<qint64> customer,
                                           OfferAsk ask, AddOptions options, const LockHold* held) {
    // The quote, the save and the uses in one turn of the queue: no other order of the site can take an
    // offer's last use between this order's quote and its use row. The app's lock is taken inside, after
    // the queue, as everywhere.
    auto work = [this, table = std::move(table), data = std::move(data), customer, ask = std::move(ask),
                 options = std::move(options)](const LockHold& hold) mutable -> QCoro::Task<OfferedOrder> {
        const TableSpec spec = _data.tableOf(table);
        auto kept = std::make_shared<SaveQuote>();
        AddOptions saving = options;
        saving.priced = [this, customer, ask, hold, kept](const TableSpec& target, const Json& values) {
            return quoteBeingSaved(this, target, values, customer, ask, hold, kept);
        };
        const AppData::Added added =
            co_await _data.addLocked(table, std::move(data), customer, std::move(saving), &hold);
        if (added.isNew)
            co_await recordUse(spec, added.id, kept->keys, customer, &hold);
        co_return OfferedOrder{.added = added, .quote = kept->quote.value_or(OfferQuote{})};
    };
    co_return co_await inQueue(std::move(work), held);
}

} // namespace harlune
