#pragma once

#include "brenvik_app/src/cloud/settings/ai/ai_records.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// The periods the usage report offers, in the order the page shows them.
enum class ReportRange { today, yesterday, week, month, custom };

// One call of a report period.
struct ReportCall {
    // In the device's time; none when the answer's time was missing or did not parse.
    std::optional<QDateTime> endedAt{};
    double minutes = 0;
    double chargedPence = 0;
    double personMinutes = 0;
    double personChargedMinutes = 0;
    // It came over the phone network (else through the app).
    bool phone = false;

    bool operator==(const ReportCall&) const = default;
};

// What the business used and was charged in a period (GET "/api/t/{tenant}/billing/usage/report"). Money
// is in pence of pounds and may hold fractions of a penny. Every key is optional and a missing or null
// value takes its default; a value of another kind where a number, an object or a list belongs throws
// SignedIn::invalidAnswer(), so a garbled answer shows the failure rather than wrong figures.
struct UsageReport {
    qint64 calls = 0;
    double callMinutes = 0;
    double phoneMinutes = 0;
    double sttMinutes = 0;
    double personMinutes = 0;
    double personChargedMinutes = 0;
    // Calls are paid from the call minutes; false only for "callsBilledAs" exactly "ai".
    bool callsInMinutes = true;
    // The package's price of a call minute, when it has one.
    std::optional<double> ratePence{};
    double chargedPence = 0;
    std::optional<double> paidPence{};
    // All AI charges of the period, calls and everything else.
    double aiChargedPence = 0;
    std::vector<AiPurposeRow> purposes{};
    std::vector<ReportCall> callList{};

    static UsageReport fromJson(const Json& json);
};

// GET "/api/t/{tenant}/billing/usage/report" with "from" and "to" as YYYY-MM-DD: the first and the last
// day of the period, both local calendar dates.
QCoro::Task<UsageReport> usageReport(ControlApi& api, QString tenantId, QDate from, QDate to);

} // namespace brenvik
