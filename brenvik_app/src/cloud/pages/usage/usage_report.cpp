/*
 * Fetches the usage report of one tenant for a span of days and turns the JSON answer into a
 * checked record. The request coroutine awaits the answer and passes it to the parser, whose
 * number helpers share one rule: missing or null means no value, another kind throws. An exception
 * from either step reaches whoever awaits the task.
 */
#include "brenvik_app/src/cloud/pages/usage/usage_report.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include "platform/json/json_fields.h"

#include <cmath>
#include <limits>

namespace brenvik {

namespace {

using platform::fields::member;

// A number or nothing (absent, null); any other value fails the answer.
std::optional<double> reportNumber(const Json& json, const char* key) {
    const Json& value = member(json, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        throw SignedIn::invalidAnswer();
    return value.get<double>();
}

// Absent and null both end as 0 here; fields where no value differs from zero, such as ratePence,
// call reportNumber directly.
double reportReal(const Json& json, const char* key) {
    return reportNumber(json, key).value_or(0);
}

// Rounded to the nearest whole number, held at the ends of the range.
qint64 reportCount(const Json& json, const char* key) {
    const double value = reportReal(json, key);
    // llround has no defined result for values outside qint64, whose limit is about 9.223e18, so
    // anything from 9.2e18 on is held before the call. Halves round away from zero: 2.5 gives 3
    // and -2.5 gives -3.
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return std::llround(value);
}

// One bad entry throws and so fails the whole report, since fromJson does not catch it.
ReportCall reportCallFromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    ReportCall call;
    call.endedAt = answer_fields::localDate(json, "endedAt");
    call.minutes = reportReal(json, "minutes");
    call.chargedPence = reportReal(json, "chargedPence");
    call.personMinutes = reportReal(json, "personMinutes");
    call.personChargedMinutes = reportReal(json, "personChargedMinutes");
    call.phone = answer_fields::trueOnlyWhenTrue(json, "phone");
    return call;
}

} // namespace

UsageReport UsageReport::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    UsageReport report;
    report.calls = reportCount(json, "calls");
    report.callMinutes = reportReal(json, "callMinutes");
    report.phoneMinutes = reportReal(json, "phoneMinutes");
    report.sttMinutes = reportReal(json, "sttMinutes");
    report.personMinutes = reportReal(json, "personMinutes");
    report.personChargedMinutes = reportReal(json, "personChargedMinutes");
    // Not shown, but still a number when present.
    reportNumber(json, "aiTokens");
    reportNumber(json, "ttsChars");
    const Json& billedAs = member(json, "callsBilledAs");
    // A missing value or one that is not a string counts as minutes rather than failing; the type
    // is tested first because get<std::string>() would throw on another kind.
    report.callsInMinutes = !(billedAs.is_string() && billedAs.get<std::string>() == "ai");
    report.ratePence = reportNumber(json, "ratePence");
    report.chargedPence = reportReal(json, "chargedPence");
    report.paidPence = reportNumber(json, "paidPence");
    const Json& ai = member(json, "ai");
    // Without an "ai" part the AI charge stays 0 and the list of purposes stays empty.
    if (!ai.is_null()) {
        if (!ai.is_object())
            throw SignedIn::invalidAnswer();
        const Json& charged = member(ai, "chargedPence");
        report.aiChargedPence = charged.is_number() ? charged.get<double>() : 0;
        report.purposes = purposeRowsFromJson(member(ai, "byPurpose"));
    }
    const Json& calls = member(json, "callList");
    if (!calls.is_null()) {
        if (!calls.is_array())
            throw SignedIn::invalidAnswer();
        report.callList.reserve(calls.size());
        for (const Json& call : calls)
            report.callList.push_back(reportCallFromJson(call));
    }
    return report;
}

// The dates go out as plain calendar days, such as "2024-05-03", with no time or zone.
QCoro::Task<UsageReport> usageReport(ControlApi& api, QString tenantId, QDate from, QDate to) {
    RequestOptions options;
    options.query = QMap<QString, QString>{{QStringLiteral("from"), from.toString(Qt::ISODate)},
                                           {QStringLiteral("to"), to.toString(Qt::ISODate)}};
    auto request =
        api._request(QByteArrayLiteral("GET"), tenantPath(tenantId, QStringLiteral("/billing/usage/report")),
                     std::move(options));
    const Json answer = co_await std::move(request);
    co_return UsageReport::fromJson(answer);
}

} // namespace brenvik
