#pragma once

#include "brenvik_app/src/cloud/business/hub/grow/grow_data.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

// The words of the grow page in every view wording ("en", "fa", "faDigits": Persian with Persian digits),
// and the texts it makes of the kit and the results.
namespace brenvik::grow_words {

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// Every fixed text in the wording, by name.
QVariantMap words(const QString& wording);

// How many customers keep the place: the exact cases 0 and 1, else the count in the many-text.
QString addedLine(const QString& wording, qint64 count);
// The app link as shown: shortLink, held left to right in Persian.
QString appLinkText(const QString& wording, const QString& link);
// What "Share" of the app section sends.
QString appShareText(const QString& wording, const QString& name, const QString& link);
// What "Share" of a kit card sends for the chosen channel: the place's own share text for "direct" when it
// has one, else the sentence with the channel's link and the code.
QString kitShareText(const QString& wording, const KitPlace& place, const QString& channel);
// The kit QR code's label for assistive technology.
QString kitQrLabel(const QString& wording, const QString& name);
// "Code " and the code held left to right.
QString kitCodeLine(const QString& wording, const QString& code);

// A count of the results: a number cut to a whole number, 0 for anything else.
QString countText(const QString& wording, const Json& value);
// A rate: the number times 100, rounded, and "%"; "—" for anything that is no number.
QString rateText(const QString& wording, const Json& value);
// Pence as exact pounds, held left to right in Persian; "—" when it is no number.
QString moneyText(const QString& wording, const Json& pence);
// The line of one fee reduction ("points", "ends_at", "cap_pence"); `now` stands in for an end that does not
// read as a date.
QString feeReductionLine(const QString& wording, const Json& reduction, const QDateTime& now);

// Everything the results section shows of a metrics answer, read leniently: "intro", "left" and "money"
// figure rows ({label, value, key?}), "loyalty" rows (empty without loyalty keys), "estimates" rows (empty
// without a cost per new customer), "feeLines" and "notes" texts, and the headings.
QVariantMap resultsView(const QString& wording, const Json& metrics, const QDateTime& now);

} // namespace brenvik::grow_words
