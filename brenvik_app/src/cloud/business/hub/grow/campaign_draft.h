#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

// A typed amount of pounds as whole pence: trimmed and normalised (Persian digits, "£", commas and spaces),
// then one to six digits with an optional point and one or two decimals; anything else gives none.
std::optional<qint64> parsePounds(const QString& typed);

// The audience words of a campaign, in the order the form offers them.
const QStringList& campaignAudiences();

// What the owner types into the new-campaign form, as typed, and the end it picked.
struct CampaignDraft {
    QString name{};
    QString audience = QStringLiteral("new_customer");
    // "amount" (pounds off) or "percent".
    QString kind = QStringLiteral("amount");
    QString value{};
    // Only read for "percent".
    QString maxOff{};
    QString minOrder{};
    QString budget{};
    QString perCustomer = QStringLiteral("1");
    // A local date and time; none: no end.
    std::optional<QDateTime> endsAt{};

    // The name of the first problem's text at `now` (see campaign_words), none when the draft can be sent.
    std::optional<QString> problem(const QDateTime& now) const;
    // The create request's body, keys in the order the service documents. Only meaningful without a problem.
    Json toJson() const;

    bool operator==(const CampaignDraft&) const = default;
};

} // namespace brenvik
