/*
 * Turns one order record in JSON into the finished strings of an order tile, and adds up referral
 * voucher credit. CustomerOrderTileTexts::of reads fields through a lookup that tolerates gaps,
 * joins the parts with the wording's separator and gathers the drop-offs; toMap then passes the
 * result to the view under fixed keys. RewardCreditBalanceState holds vouchers, a wording and an
 * optional fixed time, and works out its two credit lines at each read, so its setters only store
 * and emit changed().
 */
#include "brenvik_app/src/rewards/customer_order_tile.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/rewards/rewards_api.h"
#include "brenvik_app/src/rewards/rewards_customers_words.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_wire/geo.h"
#include "brenvik_wire/order_payment.h"

#include <QStringList>

#include <cmath>

namespace brenvik {
namespace {

// A missing key, or a record that is not an object, yields a shared null value, so callers need no
// check of their own. A found value is returned by reference into the record and must not outlive
// it.
const Json& orderTileField(const Json& record, const char* key) {
    static const Json none;
    if (!record.is_object())
        return none;
    const auto found = record.find(key);
    return found == record.end() ? none : *found;
}

QString orderTileText(const Json& record, const char* key) {
    return platform::stringOf(orderTileField(record, key));
}

QString orderTileSeparator(const QString& wording) {
    return QLatin1Char(' ') + listSeparatorOf(wording) + QLatin1Char(' ');
}

} // namespace

QString rewardsValueText(const Json& value) {
    if (value.is_string())
        return platform::toQString(value.get<std::string>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // A whole double goes through qint64, so 12.0 reads "12" while 12.5 stays "12.5". The 9e15
        // bound keeps the cast in range and lies just below 2^53, up to which a double holds whole
        // numbers exactly.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number);
    }
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Objects and arrays end here too, as empty text.
    return QString();
}

QString rewardsLongDate(const QString& wording, const QString& iso) {
    // The form with milliseconds is tried first, then the plain ISO form; the text counts as
    // unreadable only when both fail.
    QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(iso, Qt::ISODate);
    if (!at.isValid())
        return QString();
    const QString language = persianWording(wording) ? QStringLiteral("fa") : QStringLiteral("en");
    // The day is that of the device's time zone: 2025-02-03T23:30:00Z becomes 4 February where
    // local time is two hours ahead.
    return LocalDateFormat::forPattern(QStringLiteral("d MMMM y"), language)->format(at.toLocalTime());
}

QString customerOrderPaymentText(const QString& wording, const Json& order) {
    const Json& state = orderTileField(order, "payment_state");
    if (state.is_object())
        return paymentWords(wording, OrderPayment::fromJson(state).label);
    const char* name = "unpaid";
    // The order of the tests matters: an order that is both reversed and paid reads "refunded".
    // Only a JSON true counts, so an absent flag, which is looked up as null, falls through to
    // "unpaid".
    if (orderTileField(order, "reversed") == Json(true))
        name = "refunded";
    else if (orderTileField(order, "paid") == Json(true))
        name = "paid";
    return reward_customers_words::word(wording, QString::fromLatin1(name));
}

CustomerOrderTileTexts CustomerOrderTileTexts::of(const QString& wording, const Json& order) {
    CustomerOrderTileTexts texts;
    const QString separator = orderTileSeparator(wording);
    const Json& total = orderTileField(order, "total_pence");
    // A total that is not a number counts as 0 pence; a fraction of a penny is cut off.
    const qint64 pence = total.is_number() ? static_cast<qint64>(total.get<double>()) : 0;
    QString currency = orderTileText(order, "currency");
    // Orders without a currency are shown in pounds.
    if (currency.isEmpty())
        currency = QStringLiteral("gbp");
    texts.money = orderLineWords(wording, moneyExact(pence, currency)) + separator +
                  customerOrderPaymentText(wording, order);
    texts.dateLine = rewardsLongDate(wording, orderTileText(order, "created_at")) + separator +
                     orderStatusWord(wording, orderTileText(order, "status")) + separator +
                     orderStatusWord(wording, orderTileText(order, "channel"));

    QStringList items;
    for (const Json& item : jsonMaps(orderTileField(order, "items"))) {
        QString name = orderTileText(item, "name");
        // The id stands in only when the key itself is absent; a name that is present is used as
        // it reads. With qty 2 and name "Tea" the entry becomes "2 × Tea".
        if (!item.contains("name"))
            name = rewardsValueText(orderTileField(item, "id"));
        items << rewardsValueText(orderTileField(item, "qty")) + QStringLiteral(" × ") + name;
    }
    // Digits are converted once over the joined line, so quantities and item names are treated
    // alike.
    texts.items = localDigits(wording, items.join(QStringLiteral(", ")));
    texts.name = orderTileText(order, "name");
    texts.phone = orderTileText(order, "phone");
    texts.email = orderTileText(order, "email");
    QStringList address;
    for (const char* key : {"address", "postcode"}) {
        const QString part = orderTileText(order, key);
        // Empty parts are skipped so that no stray comma appears: an order with only a postcode
        // shows just the postcode.
        if (!part.isEmpty())
            address << part;
    }
    texts.address = address.join(QStringLiteral(", "));

    const bool persian = persianWording(wording);
    for (const Json& dropoff : jsonMaps(orderTileField(order, "dropoffs"))) {
        CustomerDropoffTexts shown;
        shown.id = rewardsValueText(orderTileField(dropoff, "id"));
        shown.title = reward_customers_words::word(wording, QStringLiteral("lastDelivered"));
        QString when = orderTileText(dropoff, "handed_at");
        // The creation time replaces the hand-over time only when the record has no "handed_at"
        // key.
        if (!dropoff.contains("handed_at"))
            when = orderTileText(dropoff, "created_at");
        const QString accuracy = rewardsValueText(orderTileField(dropoff, "accuracy"));
        // A record without its time or accuracy leaves that half out rather than show an empty value.
        QStringList parts;
        if (!when.isEmpty())
            parts << when;
        if (!accuracy.isEmpty()) {
            // The marks U+2066 and U+2069 keep the Latin "GPS" left to right inside the Persian
            // text, and the no-break space keeps the number and its unit on one line.
            parts << (persian
                          ? QStringLiteral("دقت \u2066GPS\u2069: ") + accuracy + QStringLiteral("\u00A0متر")
                          : QStringLiteral("GPS accuracy ") + accuracy + QStringLiteral(" m"));
        }
        shown.subtitle = parts.join(separator);
        if (persian)
            shown.subtitle = localDigits(wording, shown.subtitle);
        shown.note = orderTileText(dropoff, "note");
        shown.method = orderTileText(dropoff, "method");
        // Without a valid position lat and lng stay 0, which is itself a point on the map, so a
        // reader has to test hasPosition before using them.
        if (const std::optional<Geo> at = Geo::fromJson(dropoff); at && at->isValid()) {
            shown.hasPosition = true;
            shown.lat = at->lat;
            shown.lng = at->lng;
        }
        texts.dropoffs.push_back(std::move(shown));
    }
    return texts;
}

// The keys are plain strings that the view looks up at run time; the compiler will not notice a
// key renamed here alone.
QVariantMap CustomerOrderTileTexts::toMap() const {
    QVariantList shownDropoffs;
    for (const CustomerDropoffTexts& dropoff : dropoffs) {
        shownDropoffs.push_back(QVariantMap{{QStringLiteral("id"), dropoff.id},
                                            {QStringLiteral("title"), dropoff.title},
                                            {QStringLiteral("subtitle"), dropoff.subtitle},
                                            {QStringLiteral("note"), dropoff.note},
                                            {QStringLiteral("method"), dropoff.method},
                                            {QStringLiteral("hasPosition"), dropoff.hasPosition},
                                            {QStringLiteral("lat"), dropoff.lat},
                                            {QStringLiteral("lng"), dropoff.lng}});
    }
    return {{QStringLiteral("money"), money},     {QStringLiteral("dateLine"), dateLine},
            {QStringLiteral("items"), items},     {QStringLiteral("name"), name},
            {QStringLiteral("phone"), phone},     {QStringLiteral("email"), email},
            {QStringLiteral("address"), address}, {QStringLiteral("dropoffs"), shownDropoffs}};
}

// Sums pence over vouchers of the referrer kind whose state matches exactly. With 150 pence left
// on a running voucher and 200 on an ended one, the result is 150.
qint64 rewardCredit(const std::vector<Voucher>& vouchers, const QString& state, const QDateTime& now) {
    const QDateTime nowUtc = now.toUTC();
    qint64 sum = 0;
    for (const Voucher& voucher : vouchers) {
        if (voucher.kind != QStringLiteral("referral_referrer") || voucher.state != state)
            continue;
        // A voucher without an expiry does not end, and one that expires exactly at `now` is
        // already left out. Both times are taken in UTC.
        if (voucher.expiresAt && voucher.expiresAt->toUTC() <= nowUtc)
            continue;
        sum += voucher.remainingPence;
    }
    return sum;
}

QString rewardCreditLine(const QString& wording, const std::vector<Voucher>& vouchers, const QString& state,
                         const QDateTime& now) {
    const QString amount = moneyExact(rewardCredit(vouchers, state, now), QStringLiteral("gbp"));
    // The state serves twice: as the filter for the sum and as the key of the word shown before
    // it.
    return rewardsWord(wording, state) + QStringLiteral(": ") + isolatedNumber(wording, amount);
}

RewardCreditBalanceState::RewardCreditBalanceState(QObject* parent)
    : platform::Notifier(parent) {}

void RewardCreditBalanceState::setTitle(const QString& title) {
    if (title == _title)
        return;
    _title = title;
    emit changed();
}

void RewardCreditBalanceState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

void RewardCreditBalanceState::setVouchers(std::vector<Voucher> vouchers) {
    _vouchers = std::move(vouchers);
    // The typed vouchers replace whatever the maps described, so the maps are emptied rather than
    // left to contradict them.
    _maps.clear();
    emit changed();
}

void RewardCreditBalanceState::setVoucherMaps(const QVariantList& maps) {
    // The list is read into a local first, so the old vouchers and maps stay paired if reading an
    // entry throws.
    std::vector<Voucher> read;
    for (const QVariant& map : maps)
        read.push_back(Voucher::fromJson(platform::fromVariant(map)));
    _vouchers = std::move(read);
    _maps = maps;
    emit changed();
}

void RewardCreditBalanceState::setNow(const QDateTime& now) {
    _now = now;
    emit changed();
}

// An invalid _now, the initial value, means the clock is read at each call. The passing of time
// emits nothing; the credit lines are read again after the next changed().
QDateTime RewardCreditBalanceState::now() const {
    return _now.isValid() ? _now : QDateTime::currentDateTimeUtc();
}

QString RewardCreditBalanceState::availableLine() const {
    return rewardCreditLine(_wording, _vouchers, QStringLiteral("available"), now());
}

QString RewardCreditBalanceState::pendingLine() const {
    return rewardCreditLine(_wording, _vouchers, QStringLiteral("pending"), now());
}

} // namespace brenvik

#include "moc_customer_order_tile.cpp"
