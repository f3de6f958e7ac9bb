/*
 * Turns a driver's deliveries, route and arrival times into the short Persian or English texts of
 * the drivers pages. The static helpers format one value each and keep no state; the wording
 * passed in decides language and digits on every call. DriverOverview's summary and status line
 * gather their parts in a list and join them at the end, so an absent value leaves no stray
 * separator behind. The current time is handed in by the caller and not read here.
 */
#include "brenvik_app/src/cloud/drivers/feed/driver_words.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/json/json_fields.h"

#include <QStringList>

#include <cmath>

namespace brenvik {

namespace {

// The text of a planned order or a delivery id, as the feed compares them.
QString driverWordsIdText(const Json& id) {
    // Ids are Json and may be a number or a text, so two of them are compared through one text
    // form.
    return platform::fields::textForm(id);
}

} // namespace

QString DriverWords::picked(const QString& wording, const QString& persian, const QString& english) {
    return inWording(wording, persian, english);
}

QString DriverWords::count(qint64 value, const QString& wording) {
    // The number is written in plain digits first and localDigits then puts it in the wording's
    // own.
    return localDigits(wording, QString::number(value));
}

QString DriverWords::separator(const QString& wording) {
    return QLatin1Char(' ') + listSeparatorOf(wording) + QLatin1Char(' ');
}

QString DriverWords::stateWord(DeliveryState state, const QString& wording) {
    switch (state) {
    case DeliveryState::waiting:
        return picked(wording, QStringLiteral("در انتظار"), QStringLiteral("Waiting"));
    case DeliveryState::onTheWay:
        return picked(wording, QStringLiteral("در راه"), QStringLiteral("On the way"));
    case DeliveryState::delivered:
        // Delivered leaves the switch for the return below it, so each path gives a text; a new
        // state without a case would read as delivered.
        break;
    }
    return picked(wording, QStringLiteral("تحویل‌شده"), QStringLiteral("Delivered"));
}

QString DriverWords::aboutMinutes(std::chrono::seconds duration, const QString& wording) {
    const qint64 seconds = duration.count();
    // Adding 59 before the whole-number division rounds up: 61 s gives 120 / 60 = 2, 60 s gives
    // 119 / 60 = 1. The floor of 1 covers zero and negative durations.
    const qint64 minutes = std::max<qint64>(1, (seconds + 59) / 60);
    return picked(wording, QStringLiteral("حدود %1 دقیقه").arg(count(minutes, wording)),
                  QStringLiteral("about %1 min").arg(minutes));
}

QString DriverWords::clock(const QDateTime& at) {
    // The time may be held in UTC or another zone, so it is converted before the hours are
    // written.
    return at.toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString DriverWords::clock(const QDateTime& at, const QString& wording) {
    return localDigits(wording, clock(at));
}

QString DriverWords::seenAgo(const QDateTime& at, const QDateTime& now, const QString& wording) {
    // The result is negative when the time lies after now, as with a device clock that runs ahead;
    // that too falls under 45.
    const qint64 ago = at.secsTo(now);
    if (ago < 45)
        return picked(wording, QStringLiteral("همین الان"), QStringLiteral("just now"));
    // The division cuts off: 3599 s gives 59 and still reads as minutes, 3600 s gives 60 and
    // switches to the clock time.
    const qint64 minutes = ago / 60;
    if (minutes > 59)
        return picked(wording, QStringLiteral("ساعت ") + clock(at, wording),
                      QStringLiteral("at ") + clock(at));
    // From 45 to 59 s the division gives 0, which is shown as 1 minute.
    const qint64 shown = std::max<qint64>(1, minutes);
    return picked(wording, QStringLiteral("%1 دقیقه پیش").arg(count(shown, wording)),
                  QStringLiteral("%1 min ago").arg(shown));
}

QString DriverWords::place(const Delivery& delivery) {
    QStringList parts;
    // Trimming comes before the test, so a part made of blanks is dropped along with its comma.
    // With both parts gone the result is an empty string, which the driver page tests for.
    for (const QString& part : {delivery.address.trimmed(), delivery.postcode.trimmed()})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(QStringLiteral(", "));
}

QString DriverWords::title(const Delivery& delivery) {
    return delivery.name.isEmpty() ? place(delivery) : delivery.name;
}

std::optional<QString> DriverWords::stepLine(const DriverWay& way, const QString& wording) {
    if (!way.current)
        return std::nullopt;
    const auto at = std::find(way.orders.begin(), way.orders.end(), *way.current);
    if (at == way.orders.end())
        return std::nullopt;
    // The offset counts from 0 and people count from 1: the second of three orders has offset 1
    // and reads as stop 2 of 3.
    const qint64 n = (at - way.orders.begin()) + 1;
    const qint64 of = static_cast<qint64>(way.orders.size());
    const bool persian = persianWording(wording);
    const QString first = persian ? QStringLiteral("توقف %1 از %2").arg(count(n, wording), count(of, wording))
                                  : QStringLiteral("Stop %1 of %2").arg(n).arg(of);
    QStringList measures;
    if (way.metres) {
        // Rounded to one decimal here, and both languages start from this text: 1200 m is 0.746
        // mi, shown as 0.7.
        const QString miles = QString::number(double(*way.metres) / 1609.344, 'f', 1);
        if (persian) {
            // The same rounded miles a person reads in English, shown in kilometres.
            const double kilometres = miles.toDouble() * 1.609344;
            // From 0.7 mi the Persian text gets 1.1 km, not the 1.2 km the metres would give. Ten
            // kilometres and more lose the decimal: 10.0 mi is 16.09 km, shown as 16.
            const QString shown = kilometres < 10 ? QString::number(kilometres, 'f', 1)
                                                  : QString::number(std::llround(kilometres));
            // The no-break space keeps the number and its unit on one line.
            measures.append(localDigits(wording, shown) + QChar(0x00A0) + QStringLiteral("کیلومتر"));
        } else {
            measures.append(miles + QStringLiteral(" mi"));
        }
    }
    if (way.seconds) {
        // Rounded up as in aboutMinutes, but without its floor of 1: 300 s gives 5, 301 s gives 6.
        const qint64 minutes = (*way.seconds + 59) / 60;
        measures.append(persian ? QStringLiteral("حدود %1 دقیقه").arg(count(minutes, wording))
                                : QStringLiteral("~%1 min").arg(minutes));
    }
    const QString measured = measures.join(persian ? QStringLiteral("، ") : QStringLiteral(", "));
    const QString line = measured.isEmpty() ? first : first + QStringLiteral(" — ") + measured;
    // Just the Persian case gets to the call, so the same line serves as both arguments; the call
    // puts the assembled text in the wording's digits.
    return persian ? picked(wording, line, line) : line;
}

// Three texts are tried in turn: the deliveries counted by state, the driver's planned stops when
// there is no delivery to count, and a fixed text when there are neither. The stops come with the
// driver and not from the board, so they can still be shown when no board was read.
QString DriverOverview::summary(const QString& wording) const {
    qint64 onTheWay = 0;
    qint64 waiting = 0;
    qint64 delivered = 0;
    for (const DriverDelivery& each : deliveries) {
        if (each.state == DeliveryState::onTheWay)
            ++onTheWay;
        else if (each.state == DeliveryState::waiting)
            ++waiting;
        else
            ++delivered;
    }
    QStringList parts;
    // A state without deliveries is left out: counts of 0, 2 and 1 give just the waiting and
    // delivered parts. Lower case suits the English words after a number and does not alter
    // Persian letters.
    const auto add = [&](qint64 n, DeliveryState state) {
        if (n > 0)
            parts.append(DriverWords::count(n, wording) + QLatin1Char(' ') +
                         DriverWords::stateWord(state, wording).toLower());
    };
    add(onTheWay, DeliveryState::onTheWay);
    add(waiting, DeliveryState::waiting);
    add(delivered, DeliveryState::delivered);
    if (!parts.isEmpty())
        return parts.join(DriverWords::separator(wording));
    if (!driver.stops.empty()) {
        const qint64 stops = static_cast<qint64>(driver.stops.size());
        return DriverWords::picked(wording,
                                   QStringLiteral("%1 توقف در مسیر").arg(DriverWords::count(stops, wording)),
                                   QStringLiteral("%1 on their run").arg(stops));
    }
    return DriverWords::picked(wording, QStringLiteral("تحویلی ندارد"),
                               QStringLiteral("No deliveries on them"));
}

QStringList DriverOverview::etaLines(const QString& wording) const {
    QStringList lines;
    if (!eta)
        return lines;
    const QString suffix = eta->exact ? QString()
                                      : DriverWords::picked(wording, QStringLiteral(" (تقریبی)"),
                                                            QStringLiteral(" (approximate)"));
    if (eta->nextDrop) {
        QString line =
            DriverWords::picked(wording, QStringLiteral("تحویل بعدی: "), QStringLiteral("Next drop: ")) +
            DriverWords::aboutMinutes(*eta->nextDrop, wording);
        if (eta->nextOrderId) {
            // The title is added when the order is among this driver's deliveries; without a match
            // the line keeps its minutes alone.
            const QString next = driverWordsIdText(*eta->nextOrderId);
            for (const DriverDelivery& each : deliveries)
                if (driverWordsIdText(each.delivery.id) == next) {
                    line += DriverWords::separator(wording) + DriverWords::title(each.delivery);
                    break;
                }
        }
        lines.append(line + suffix);
    }
    if (eta->backAtShop) {
        // With a drop still ahead, the text says that the return comes after the last one.
        const QString back =
            eta->nextDrop
                ? DriverWords::picked(wording, QStringLiteral("بازگشت به فروشگاه پس از آخرین تحویل"),
                                      QStringLiteral("Back at the shop after the last drop"))
                : DriverWords::picked(wording, QStringLiteral("بازگشت به فروشگاه"),
                                      QStringLiteral("Back at the shop"));
        lines.append(back + QStringLiteral(": ") + DriverWords::aboutMinutes(*eta->backAtShop, wording) +
                     suffix);
    }
    return lines;
}

QString DriverOverview::statusLine(const QString& wording, const QDateTime& now) const {
    QStringList parts;
    if (driver.onDutySince)
        parts.append(
            DriverWords::picked(wording, QStringLiteral("سر کار از "), QStringLiteral("On duty since ")) +
            DriverWords::clock(*driver.onDutySince, wording));
    if (driver.until)
        parts.append(DriverWords::picked(wording, QStringLiteral("تا "), QStringLiteral("until ")) +
                     DriverWords::clock(*driver.until, wording));
    // Both the position and its time are needed, since the text shows an age. One of the two
    // branches is taken in every case, so the line is never empty.
    if (driver.position && driver.positionAt)
        parts.append(
            DriverWords::picked(wording, QStringLiteral("دیده‌شده "), QStringLiteral("seen ")) +
            DriverWords::seenAgo(*driver.positionAt, now, wording));
    else
        parts.append(DriverWords::picked(wording, QStringLiteral("موقعیت تازه‌ای نیست"),
                                         QStringLiteral("no recent position")));
    return parts.join(DriverWords::separator(wording));
}

} // namespace brenvik
