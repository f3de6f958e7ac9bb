#pragma once

#include "brenvik_app/src/cloud/biz_campaign.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

// The words of the campaigns section and the new-campaign form in every view wording ("en", "fa",
// "faDigits"), and the texts they make of a campaign.
namespace brenvik::campaign_words {

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// Every fixed text in the wording, by name.
QVariantMap words(const QString& wording);

// The audience word's label; an unknown word is its own label.
QString audienceLabel(const QString& wording, const QString& audience);
// The state's pill label: killed first, then the status word (an unknown word is shown as it is).
QString statusLabel(const QString& wording, const BizCampaign& campaign);
// "red", "green" or "neutral".
QString statusTone(const BizCampaign& campaign);
// The orders, cost and budget line of a campaign; missing budget figures show "—".
QString numbersLine(const QString& wording, const BizCampaign& campaign);

// "fa": the Solar Hijri "d MMMM y"; any other language: the day, the English month name and the year.
QString longDate(const QDateTime& date, const QString& language = QStringLiteral("en"));
// In a Persian wording the account date of the ISO text when it reads as a date-time; otherwise `fallback`.
QString localDateOr(const QString& wording, const QString& iso, const QString& fallback);
// The form's end line: "No end date", or "Ends " and the end's date.
QString endsText(const QString& wording, const std::optional<QDateTime>& end);

} // namespace brenvik::campaign_words
