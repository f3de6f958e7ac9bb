#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace brenvik {

// The month's use of call minutes and AI (GET "/api/t/{tenant}/billing/usage"). A key present with a value
// of the wrong type fails the read (SignedIn::invalidAnswer()); absent and null keys take the defaults.
struct Usage {
    // "YYYY-MM"; any value is kept as its text.
    QString month{};
    double callMinutes = 0;
    std::optional<qint64> includedMinutes{};
    qint64 calls = 0;
    qint64 aiRequests = 0;
    // 1 means the whole AI allowance.
    std::optional<double> aiAllowanceUsed{};
    // "ai" when calls are paid as AI usage; anything else (or none) means by the minute.
    std::optional<QString> callsBilledAs{};
    // Minutes bought this month.
    double extraMinutes = 0;
    std::optional<double> minutesLeft{};
    double personMinutes = 0;
    double personChargedMinutes = 0;

    static Usage fromJson(const Json& json);

    // Calls are paid by the minute (the minute figures apply).
    bool minutesMetered() const { return callsBilledAs != QStringLiteral("ai"); }

    bool operator==(const Usage&) const = default;
};

// Where the usage month lies against today's month in local time.
enum class UsagePeriod { current, last, past, later };

// None unless `month` reads "YYYY-MM" with a month from 01 to 12.
std::optional<UsagePeriod> usagePeriodOf(const QString& month, const QDateTime& now);
// The usage panel's heading: "Usage" without a period, else "Usage this month · ", "Last month · ",
// "Past usage · " or "Usage · " and the month's label.
QString usageTitle(const QString& wording, const QString& month, const QDateTime& now);

// Minutes left plus used when minutes left are given; otherwise the larger of used and included, plus bought.
double usageAllowance(const Usage& usage);
// The used share of the allowance, from 0 to 1; 0 without an allowance.
double minutesFraction(const Usage& usage);
// An allowance above 0 that is used up.
bool minutesOver(const Usage& usage);

} // namespace brenvik
