#pragma once

#include "brenvik_app/src/cloud/business/engine/today_api.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <vector>

namespace brenvik {

// The texts of the today dashboard in a view wording ("en", "fa", "faDigits").

// "-" when negative, the currency sign, then the absolute amount with exactly two decimals ("-£3.50").
QString signedMoney(qint64 pence, const QString& currency);
// The text in the wording's digits: Persian digits in both Persian wordings.
QString todayLocalDigits(const QString& wording, const QString& text);

// The key numbers of the day: today's sales, the order count and the average order (0 without orders),
// each a whole line in the wording.
struct TodayKeyNumbers {
    QString sales{};
    QString orders{};
    QString average{};
};
TodayKeyNumbers todayKeyNumbers(const QString& wording, qint64 takings, qint64 count,
                                const QString& currency);
// Takings divided by the order count in whole pence, halves away from zero; 0 without orders.
qint64 averageOrderPence(qint64 takings, qint64 count);

// The order sources largest count first (ties keep the answer's order), as chips: "key" (the source key),
// "objectName" ("today-source-" + key), "icon" and "text" (the source's words, a space and the count).
QVariantList todaySourceChips(const QString& wording, const std::vector<std::pair<QString, qint64>>& sources);

// The date of the UK wall clock at `utcMs` in full: "Friday, 1 January 2027"; in Persian the Solar Hijri
// date with its weekday.
QString todayDateText(const QString& wording, qint64 utcMs);
// The UK wall-clock hour (0 to 23) at `utcMs`.
int ukHourOf(qint64 utcMs);

// The open state: "text", "tone" ("green", "neutral", "red") and "lamp" (on, off or absent: "").
QVariantMap todayOpenState(const QString& wording, const std::optional<bool>& openNow);

} // namespace brenvik
