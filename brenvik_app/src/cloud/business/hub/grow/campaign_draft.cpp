/*
 * Turns the text typed into the new-campaign form into either the name of its first problem or the
 * body of the create request. Both paths read the fields through the same parsers, so text that
 * passes the check gives the same number in the body. toJson() does not check again and puts 0
 * where a number can't be read, so problem() has to come back empty first. Money leaves here as
 * whole pence.
 */
#include "brenvik_app/src/cloud/business/hub/grow/campaign_draft.h"

#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

constexpr qint64 kMostAmountOffPence = 100000;
// Measured on the trimmed name in UTF-16 units: 80 passes, 81 fails.
constexpr int kLongestName = 80;

bool wholeFrom1To100(const QString& typed) {
    const std::optional<qint64> number = BusinessNumberInput::parseInt(typed.trimmed());
    return number && *number >= 1 && *number <= 100;
}

} // namespace

std::optional<qint64> parsePounds(const QString& typed) {
    static const QRegularExpression amount(QStringLiteral("^\\d{1,6}(\\.\\d{1,2})?$"));
    const QString plain = BusinessNumberInput::normalise(typed.trimmed());
    // \d would also take other scripts' digits; normalise has made the ones it knows Latin.
    if (!amount.match(plain).hasMatch() ||
        std::any_of(plain.begin(), plain.end(), [](QChar c) { return c.unicode() > 0x7f; }))
        return std::nullopt;
    // The product can land just under the whole pence: 4.35 * 100 is 434.99999999999994 as a
    // double, which a plain cast would cut to 434 and llround makes 435.
    return qint64(std::llround(plain.toDouble() * 100));
}

const QStringList& campaignAudiences() {
    static const QStringList audiences{QStringLiteral("new_customer"), QStringLiteral("repeat_customer"),
                                       QStringLiteral("students"), QStringLiteral("everyone")};
    return audiences;
}

std::optional<QString> CampaignDraft::problem(const QDateTime& now) const {
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty())
        return QStringLiteral("problemName");
    if (trimmedName.size() > kLongestName)
        return QStringLiteral("problemNameLong");
    if (kind == u"percent") {
        if (!wholeFrom1To100(value))
            return QStringLiteral("problemPercent");
        // An empty cap means none, but a typed one must be at least a penny. For an amount, a
        // leftover cap is neither checked nor sent.
        if (!maxOff.trimmed().isEmpty()) {
            const std::optional<qint64> most = parsePounds(maxOff);
            if (!most || *most < 1)
                return QStringLiteral("problemMaxOff");
        }
    } else {
        const std::optional<qint64> off = parsePounds(value);
        if (!off || *off < 1 || *off > kMostAmountOffPence)
            return QStringLiteral("problemAmount");
    }
    // Zero passes here, unlike in the budget: "0" gives 0 pence, the same as toJson() sends for an
    // empty field.
    if (!minOrder.trimmed().isEmpty() && !parsePounds(minOrder))
        return QStringLiteral("problemMinOrder");
    const std::optional<qint64> most = parsePounds(budget);
    if (!most || *most < 1)
        return QStringLiteral("problemBudget");
    if (!wholeFrom1To100(perCustomer))
        return QStringLiteral("problemPerCustomer");
    // Instants are compared, not calendar days, and an end equal to now is refused.
    if (endsAt && !(*endsAt > now))
        return QStringLiteral("problemEnd");
    return std::nullopt;
}

Json CampaignDraft::toJson() const {
    const bool percent = kind == u"percent";
    Json body = Json::object();
    body["name"] = name.trimmed().toStdString();
    body["audience"] = audience.toStdString();
    body["funder"] = "restaurant";
    body["discount_kind"] = kind.toStdString();
    body["value"] =
        percent ? BusinessNumberInput::parseInt(value.trimmed()).value_or(0) : parsePounds(value).value_or(0);
    if (percent && !maxOff.trimmed().isEmpty())
        body["max_discount_pence"] = parsePounds(maxOff).value_or(0);
    body["min_order_pence"] = minOrder.trimmed().isEmpty() ? 0 : parsePounds(minOrder).value_or(0);
    body["per_customer_limit"] = BusinessNumberInput::parseInt(perCustomer.trimmed()).value_or(0);
    body["budget_pence"] = parsePounds(budget).value_or(0);
    if (endsAt)
        body["ends_at"] = endsAt->toUTC().toString(Qt::ISODateWithMs).toStdString();
    return body;
}

} // namespace brenvik
