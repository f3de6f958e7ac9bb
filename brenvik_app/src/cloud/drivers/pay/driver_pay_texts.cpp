/*
 * Turns pay figures and rules from JSON into the lines shown to people, in English or Persian.
 * Small readers at the top replace a value of the wrong shape by 0, an empty list or an empty
 * object, so the functions below can build their text without failing on it. Amounts pass through
 * moneyDigits and then moneyText, and Persian lines end in payLine, which changes the digits when
 * the wording asks for it. cardOf brings these together for one driver, while rulesSummary,
 * headingText and ruleLines describe the rules. Nothing is kept between calls.
 */
#include "brenvik_app/src/cloud/drivers/pay/driver_pay_texts.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/deliveries/drivers_api.h"
#include "brenvik_app/src/cloud/drivers/pay/pay_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/json/json_fields.h"

#include <QDateTime>

#include <cmath>

namespace brenvik::driver_pay {

namespace {

namespace fields = platform::fields;

// Anything that is no number counts as 0, which callers testing for "above 0" treat like an amount
// that is not set.
qint64 payWhole(const Json& object, const char* key) {
    const Json& value = fields::member(object, key);
    return value.is_number() ? fields::truncatedInteger(value) : 0;
}

double payNumber(const Json& object, const char* key) {
    const Json& value = fields::member(object, key);
    return value.is_number() ? value.get<double>() : 0.0;
}

// Returns a reference, either into the object given or to a static empty list that lives as long
// as the program. The object must therefore outlive the result, and a temporary must not be
// passed.
const Json& payList(const Json& object, const char* key) {
    static const Json empty = Json::array();
    const Json& value = fields::member(object, key);
    return value.is_array() ? value : empty;
}

// The same rule as for payList: the result may refer to the value given, so that value must stay
// alive while it is used.
const Json& payObject(const Json& value) {
    static const Json empty = Json::object();
    return value.is_object() ? value : empty;
}

// " · " in English, " ، " in Persian.
QString paySeparator(const QString& wording) {
    return persianWording(wording) ? QStringLiteral(" ، ") : QStringLiteral(" · ");
}

// A line put together in Persian goes to Persian digits in the digit-converting wording.
QString payLine(const QString& wording, const QString& line) {
    return wording == u"faDigits" ? persianDigits(line) : line;
}

bool payFa(const QString& wording) {
    return persianWording(wording);
}

} // namespace

QString moneyDigits(qint64 pence) {
    // Negated as an unsigned number, because the lowest qint64 has no positive counterpart and
    // negating it directly would overflow.
    const quint64 magnitude = pence < 0 ? quint64(0) - quint64(pence) : quint64(pence);
    // The sign is written on its own, since whole pounds of 0 cannot carry it: -5 gives "-0.05".
    // The pence are padded to two digits, so 1205 gives "12.05".
    return QStringLiteral("%1%2.%3")
        .arg(pence < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString moneyText(qint64 pence, const QString& wording) {
    const QString money = QStringLiteral("£") + moneyDigits(pence);
    if (!payFa(wording))
        return money;
    // The isolate marks U+2066 and U+2069 keep the pound sign and the digits in left-to-right
    // order inside a Persian sentence.
    return payLine(wording, QStringLiteral("\u2066") + money + QStringLiteral("\u2069"));
}

// A value that is no number reads as £0.00. Where a missing amount means something else, as for
// the drops in cardOf, the caller must test for it first.
QString moneyOf(const Json& pence, const QString& wording) {
    return moneyText(pence.is_number() ? fields::truncatedInteger(pence) : 0, wording);
}

// Lists only what is set, in a fixed order. An hourly 1000, the mode "distance" and a minimum of
// 300 give "Pay: £10.00/hour, by distance band, at least £3.00 a delivery."
QString rulesSummary(const Json& given, const QString& wording) {
    const Json& rules = payObject(given);
    const bool fa = payFa(wording);
    const QString mode = fields::textForm(fields::member(rules, "mode"));
    QStringList parts;
    const auto money = [&](const char* key) { return moneyText(payWhole(rules, key), wording); };
    if (payWhole(rules, "hourly_pence") > 0)
        parts << money("hourly_pence") + (fa ? QStringLiteral(" در ساعت") : QStringLiteral("/hour"));
    if (payWhole(rules, "daily_pence") > 0)
        parts << money("daily_pence") +
                     (fa ? QStringLiteral(" برای هر روز کاری") : QStringLiteral("/day worked"));
    if (payWhole(rules, "per_delivery_pence") > 0)
        parts << money("per_delivery_pence") +
                     (fa ? QStringLiteral(" برای هر تحویل") : QStringLiteral("/delivery"));
    if (payWhole(rules, "per_mile_pence") > 0)
        parts << money("per_mile_pence") + (fa ? QStringLiteral(" برای هر مایل") : QStringLiteral("/mile"));
    if (mode == u"postcode")
        parts << (fa ? QStringLiteral("بر اساس منطقهٔ کد پستی") : QStringLiteral("by postcode zone"));
    if (mode == u"distance")
        parts << (fa ? QStringLiteral("بر اساس بازهٔ فاصله") : QStringLiteral("by distance band"));
    if (payWhole(rules, "minimum_pence") > 0)
        parts << (fa ? QStringLiteral("دست‌کم ") + money("minimum_pence") +
                           QStringLiteral(" برای هر تحویل")
                     : QStringLiteral("at least ") + money("minimum_pence") + QStringLiteral(" a delivery"));
    // Reached when no amount is above 0 and the mode is neither "postcode" nor "distance"; the
    // "enabled" flag plays no part here.
    if (parts.isEmpty())
        return inWording(wording, QStringLiteral("دستمزدی تعیین نشده است."), QStringLiteral("No pay set."));
    if (fa)
        return payLine(wording,
                       QStringLiteral("دستمزد: ") + parts.join(QStringLiteral("، ")) + QStringLiteral("."));
    return QStringLiteral("Pay: ") + parts.join(QStringLiteral(", ")) + QStringLiteral(".");
}

QString headingText(const Json& rules, const QString& wording) {
    const Json& enabled = fields::member(payObject(rules), "enabled");
    // Only a real JSON true counts; a 1 or the text "true" gives the heading for pay that is off.
    const bool on = enabled.is_boolean() && enabled.get<bool>();
    return pay_words::word(on ? QStringLiteral("headingOn") : QStringLiteral("headingOff"), wording);
}

// One line per area or band, such as "NN1: £2.00 per delivery" or "Up to 2.0 miles: £1.50 extra
// per delivery". Any other mode gives an empty list.
QStringList ruleLines(const Json& given, const QString& wording) {
    const Json& rules = payObject(given);
    const bool fa = payFa(wording);
    const QString mode = fields::textForm(fields::member(rules, "mode"));
    const QString extra = fa ? QStringLiteral(" اضافه برای هر تحویل") : QStringLiteral(" extra per delivery");
    QStringList lines;
    if (mode == u"postcode") {
        const Json& postcodes = payObject(fields::member(rules, "postcodes"));
        // The lines keep the order in which the object holds its areas.
        for (auto entry = postcodes.begin(); entry != postcodes.end(); ++entry)
            lines << payLine(wording,
                             QString::fromStdString(entry.key()) + QStringLiteral(": ") +
                                 moneyOf(entry.value(), wording) +
                                 (fa ? QStringLiteral(" برای هر تحویل") : QStringLiteral(" per delivery")));
    } else if (mode == u"distance") {
        for (const Json& each : payList(rules, "bands")) {
            const Json& band = payObject(each);
            const Json& miles = fields::member(band, "miles");
            const QString money = moneyOf(fields::member(band, "pence"), wording);
            // This limit has to agree with furtherMiles in driver_pay_rules.h, the distance that
            // rulesOf writes for its last band. Otherwise that band would be shown as "Up to
            // 1000.0 miles".
            if (miles.is_number() && miles.get<double>() >= 1000.0) {
                lines << payLine(wording, (fa ? QStringLiteral("دورتر: ") : QStringLiteral("Further: ")) +
                                              money + extra);
                continue;
            }
            // The miles as the answer holds them: 2.0 stays 2.0.
            const QString held =
                miles.is_number() ? QString::fromStdString(miles.dump()) : QStringLiteral("0");
            lines << payLine(
                wording, fa ? QStringLiteral("تا ") + held + QStringLiteral(" مایل: ") + money + extra
                            : QStringLiteral("Up to ") + held + QStringLiteral(" miles: ") + money + extra);
        }
    }
    return lines;
}

QString durationText(double seconds, const QString& wording) {
    // Rounded to whole minutes before hours are split off, so 3580 seconds become 60 minutes and
    // read "1 h", not "60 min". 5400 seconds read "1 h 30 min", and 29 seconds read "0 min".
    const qint64 minutes = static_cast<qint64>(std::round(seconds / 60.0));
    const bool fa = payFa(wording);
    const QString min = fa ? QStringLiteral(" دقیقه") : QStringLiteral(" min");
    if (minutes < 60)
        return payLine(wording, QString::number(minutes) + min);
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    // Whole hours leave out the minutes, so 7200 seconds read "2 h" and not "2 h 0 min".
    if (rest == 0)
        return payLine(wording,
                       QString::number(hours) + (fa ? QStringLiteral(" ساعت") : QStringLiteral(" h")));
    return payLine(wording, QString::number(hours) +
                                (fa ? QStringLiteral(" ساعت و ") : QStringLiteral(" h ")) +
                                QString::number(rest) + min);
}

// Falls back in steps: a value that is no string gives an empty text, and a string that cannot be
// read as a time is shown as it stands.
QString timeText(const Json& value) {
    if (!value.is_string())
        return {};
    const QString text = QString::fromStdString(value.get<std::string>());
    if (text.isEmpty())
        return {};
    const std::optional<QDateTime> time = isoTimeOf(value);
    if (!time)
        return text;
    // Written in whatever zone the parsed time carries; nothing is converted here.
    return time->toString(QStringLiteral("HH:mm"));
}

// Persian keeps one form of the noun after any number. In English only 1 takes the singular, so 0
// reads "0 deliveries".
QString deliveriesText(qint64 count, const QString& wording) {
    if (payFa(wording))
        return payLine(wording, QString::number(count) + QStringLiteral(" تحویل"));
    return count == 1 ? QStringLiteral("1 delivery") : QString::number(count) + QStringLiteral(" deliveries");
}

// Builds one driver's card from the answer. The split and review lines are set only when their
// figures are above 0, and the shifts and drops keep the order of the answer. A driver that is no
// object gives a card with zero figures and no rows.
DriverPayCard cardOf(const Json& given, const QString& wording) {
    const Json& driver = payObject(given);
    const bool fa = payFa(wording);
    const QString dot = paySeparator(wording);
    DriverPayCard card;
    card.name = fields::textForm(fields::member(driver, "name"));
    // The total is a figure on its own: Persian digits whenever the page is Persian.
    const QString total = moneyOf(fields::member(driver, "total_pence"), wording);
    card.total = fa ? persianDigits(total) : total;
    // Reads like "3 deliveries · 4 h on duty".
    card.summary = payLine(wording, deliveriesText(payWhole(driver, "deliveries"), wording) + dot +
                                        durationText(payNumber(driver, "seconds"), wording) +
                                        (fa ? QStringLiteral(" کشیک") : QStringLiteral(" on duty")));
    // Without a positive total there is nothing to divide between hours and deliveries, so the
    // line is left unset.
    if (payWhole(driver, "total_pence") > 0)
        card.split = payLine(
            wording,
            moneyOf(fields::member(driver, "hourly_pence"), wording) +
                (fa ? QStringLiteral(" برای ساعت‌ها + ") : QStringLiteral(" for the hours + ")) +
                moneyOf(fields::member(driver, "delivery_pence"), wording) +
                (fa ? QStringLiteral(" برای تحویل‌ها") : QStringLiteral(" for deliveries")));
    if (const qint64 review = payWhole(driver, "needs_review"); review > 0)
        card.review = payLine(wording, deliveriesText(review, wording) +
                                           (fa ? QStringLiteral(" که رستوران هنوز باید قیمت بگذارد")
                                               : QStringLiteral(" still to be priced by the restaurant")));
    for (const Json& each : payList(driver, "shifts")) {
        // A null closing time marks a shift still running, shown as "Shift 09:00–now · 2 h 5 min".
        // The length comes from the answer's "seconds" and is not worked out from the two times.
        const Json& shift = payObject(each);
        const Json& closed = fields::member(shift, "closed_at");
        const QString end =
            closed.is_null() ? (fa ? QStringLiteral("اکنون") : QStringLiteral("now")) : timeText(closed);
        card.shifts << payLine(wording, (fa ? QStringLiteral("نوبت ") : QStringLiteral("Shift ")) +
                                            timeText(fields::member(shift, "started_at")) +
                                            QStringLiteral("–") + end + dot +
                                            durationText(payNumber(shift, "seconds"), wording));
    }
    for (const Json& each : payList(driver, "drops")) {
        const Json& drop = payObject(each);
        QString line = (fa ? QStringLiteral("تحویل ") : QStringLiteral("Delivered ")) +
                       timeText(fields::member(drop, "delivered_at")) + dot +
                       fields::textForm(fields::member(drop, "postcode"));
        // A drop without a measured distance loses this part together with its separator, so no
        // empty gap is left in the line.
        if (const Json& miles = fields::member(drop, "miles"); miles.is_number())
            line += dot + QString::number(miles.get<double>(), 'f', 1) +
                    (fa ? QStringLiteral(" مایل") : QStringLiteral(" mi"));
        // A missing price must not pass through moneyOf, which would show it as £0.00. A real 0 is
        // shown as £0.00, and anything that is no number reads "not priced yet".
        const Json& pence = fields::member(drop, "pence");
        line += dot + (pence.is_number() ? moneyOf(pence, wording)
                                         : (fa ? QStringLiteral("هنوز قیمت‌گذاری نشده")
                                               : QStringLiteral("not priced yet")));
        // A full line reads "Delivered 18:05 · NN1 · 2.3 mi · £3.00".
        card.drops << payLine(wording, line);
    }
    return card;
}

} // namespace brenvik::driver_pay
