/*
 * Turns the billing usage answer into a Usage and derives the usage panel's figures and heading
 * from it. Usage::fromJson reads the object key by key; usagePeriodOf places the month against the
 * local date, and usageTitle picks the heading from that. usageAllowance is the base of the minute
 * figures: minutesFraction divides by it and minutesOver builds on both, so a change there moves
 * all three.
 */
#include "brenvik_app/src/cloud/pages/billing/usage.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/settings/ai/ai_words.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_environment/api_exception.h"
#include "platform/json/json_fields.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace brenvik {

namespace {
namespace usage_fields {

using namespace answer_fields;

// "any, written as text": a text as it is, another value in its JSON form.
std::optional<QString> anyText(const Json& object, const char* key) {
    const Json& value = platform::fields::member(object, key);
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return platform::toQString(value.get<std::string>());
    // A month sent as the number 202603 becomes the text "202603"; usagePeriodOf finds no period
    // in it, so usageTitle falls back to the bare "Usage".
    return platform::toQString(value.dump());
}

} // namespace usage_fields
} // namespace

Usage Usage::fromJson(const Json& json) {
    using namespace usage_fields;
    // An array, a text or null in place of the object fails here, before the defaults below could
    // pass it off as a month without use.
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    Usage usage;
    usage.month = anyText(json, "month").value_or(QString());
    usage.callMinutes = realOrNone(json, "callMinutes").value_or(0);
    usage.includedMinutes = integerOrNone(json, "includedMinutes");
    usage.calls = integerOrZero(json, "calls");
    usage.aiRequests = integerOrZero(json, "aiRequests");
    usage.aiAllowanceUsed = realOrNone(json, "aiAllowanceUsed");
    usage.callsBilledAs = anyText(json, "callsBilledAs");
    usage.extraMinutes = realOrNone(json, "extraMinutes").value_or(0);
    usage.minutesLeft = realOrNone(json, "minutesLeft");
    usage.personMinutes = realOrNone(json, "personMinutes").value_or(0);
    usage.personChargedMinutes = realOrNone(json, "personChargedMinutes").value_or(0);
    return usage;
}

// With a local date of 15 March 2026, "2026-03" is current, "2026-02" last, "2026-01" past and
// "2026-04" later.
std::optional<UsagePeriod> usagePeriodOf(const QString& month, const QDateTime& now) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(0[1-9]|1[0-2])$"));
    const QRegularExpressionMatch match = pattern.match(month);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate first(match.captured(1).toInt(), match.captured(2).toInt(), 1);
    const QDate today = now.toLocalTime().date();
    const QDate current(today.year(), today.month(), 1);
    // Both sides are first days of a month, so whole months compare; in January this steps back to
    // December of the year before.
    const QDate before = current.addMonths(-1);
    // Must come before the next test: last month is also earlier than the current one and would
    // otherwise count as past.
    if (first == before)
        return UsagePeriod::last;
    if (first < current)
        return UsagePeriod::past;
    if (first == current)
        return UsagePeriod::current;
    return UsagePeriod::later;
}

QString usageTitle(const QString& wording, const QString& month, const QDateTime& now) {
    const std::optional<UsagePeriod> period = usagePeriodOf(month, now);
    if (!period)
        return inWording(wording, QStringLiteral("مصرف"), QStringLiteral("Usage"));
    QString head;
    switch (*period) {
    case UsagePeriod::current:
        head = inWording(wording, QStringLiteral("مصرف این ماه · "), QStringLiteral("Usage this month · "));
        break;
    case UsagePeriod::last:
        head = inWording(wording, QStringLiteral("ماه گذشته · "), QStringLiteral("Last month · "));
        break;
    case UsagePeriod::past:
        head = inWording(wording, QStringLiteral("مصرف پیشین · "), QStringLiteral("Past usage · "));
        break;
    case UsagePeriod::later:
        head = inWording(wording, QStringLiteral("مصرف · "), QStringLiteral("Usage · "));
        break;
    }
    return head + monthText(wording, month);
}

// 120 minutes used and 80 left give 200, whatever is included or bought. Without minutes left, 40
// used, 100 included and 50 bought give 150.
double usageAllowance(const Usage& usage) {
    if (usage.minutesLeft)
        return usage.callMinutes + *usage.minutesLeft;
    return std::max(usage.callMinutes, double(usage.includedMinutes.value_or(0))) + usage.extraMinutes;
}

double minutesFraction(const Usage& usage) {
    const double allowance = usageAllowance(usage);
    // Written as a negation so that NaN also ends here, along with zero and negative allowances,
    // before the division.
    if (!(allowance > 0))
        return 0;
    // With minutes left at -20 and 120 used, the allowance is 100 and the ratio 1.2, which is held
    // at 1.
    return std::clamp(usage.callMinutes / allowance, 0.0, 1.0);
}

// The fraction stops at 1, so using exactly the allowance, 200 of 200, already counts as over.
bool minutesOver(const Usage& usage) {
    return usageAllowance(usage) > 0 && minutesFraction(usage) >= 1;
}

} // namespace brenvik
