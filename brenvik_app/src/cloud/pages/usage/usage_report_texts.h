#pragma once

#include "brenvik_app/src/cloud/pages/usage/usage_report.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

// The usage report's texts in every wording ("en", "fa", "faDigits"): the Persian ones show the Persian text,
// "faDigits" with Persian digits; figures and money show Persian digits in both Persian wordings, money in a
// left-to-right isolate.
namespace brenvik::usage_texts {

// "today", "yesterday", "week", "month", "custom".
QString rangeName(ReportRange range);
std::optional<ReportRange> rangeNamed(const QString& name);
// "Today", "Yesterday", "Last 7 days", "This month", "Custom".
QString rangeLabel(const QString& wording, ReportRange range);

// The days a person picked; either end may be missing.
struct ReportSpan {
    std::optional<QDate> start{};
    std::optional<QDate> end{};

    bool operator==(const ReportSpan&) const = default;
};

// The first and the last day of a period, both included.
struct ReportPeriod {
    QDate first{};
    QDate last{};

    bool operator==(const ReportPeriod&) const = default;
};

// The local calendar date of a moment on the clock.
QDate localDateAt(qint64 nowMs);
// The period of a range, by calendar arithmetic on year, month and day from `today` (a day that runs below
// 1 rolls into the month before). A custom range without a span, or a missing end, takes today.
ReportPeriod reportDates(ReportRange range, QDate today, const std::optional<ReportSpan>& span);

// One day: that date with its year. Otherwise the first date (its year only when it differs from the last
// date's), " – " and the last date with its year: "10 Dec – 16 Dec 2026". Solar Hijri in Persian.
QString periodLabel(const QString& wording, const ReportPeriod& period);

// The price of a call minute from its pence: "30p", "2.5p", "£1", "£1.50", "£1.505".
QString ratePerMinuteText(double ratePence);
// A small amount of pence: "under 1p", "£0.00", "45p", "£12", "£12.50".
QString smallChargeText(const QString& wording, double pence);
// Pence rounded to whole pence with two decimals ("£0.20"), isolated left to right in Persian.
QString exactMoneyText(const QString& wording, double pence);
// minutesText and " min".
QString minutesWithUnit(const QString& wording, double minutes);

// One figure tile: "key", "label", "value" and the line under it (empty for none).
struct ReportTile {
    QString key{};
    QString label{};
    QString value{};
    QString line{};

    bool operator==(const ReportTile&) const = default;
};
// The figure tiles of a report, in the order shown; the person tile only with person minutes and the paid
// tile only with a paid amount.
std::vector<ReportTile> reportTiles(const QString& wording, const UsageReport& report);
// How many tile columns fit `width`: 1 under 300, 2 under 560, 3 under 860, else 4; at 3 or 4 one fewer
// when a single tile would stand alone on the last row.
int tileColumns(double width, int tiles);

// The note under the purposes: the calls are in the call minutes, or paid as AI usage.
QString purposesNote(const QString& wording, bool callsInMinutes);

// A call row: its title (the day, the year only when not `today`'s year, and the time; "Unknown time"
// without one), its line ("12 min AI · Phone") and the charge at its end.
QString callTitle(const QString& wording, const ReportCall& call, QDate today);
QString callLine(const QString& wording, const ReportCall& call);
QString callAmount(const QString& wording, const ReportCall& call, bool callsInMinutes);

// The section's fixed texts by name ("title", "loading", "failed", "retry", "usedFor", "calls", "noCalls",
// "chooseDays", "show", "cancel").
QString word(const QString& name, const QString& wording);
QVariantMap words(const QString& wording);

} // namespace brenvik::usage_texts
