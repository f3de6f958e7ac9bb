#pragma once

#include "brenvik_app/src/cloud/billing.h"
#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/pages/transactions/website_takings.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The texts of the Transactions page, in the view wordings "en", "fa" and "faDigits". Money, dates and
// separators only ask whether the wording is Persian; the two Persian wordings differ in the digits of
// the other texts.
namespace brenvik::transactions_texts {

// A fixed text of the page by its name; the name itself when there is none.
QString word(const QString& name, const QString& wording);
// Every fixed text of the page by name, for the view.
QVariantMap words(const QString& wording);
// A text with values: "%1", "%2"... filled in one pass.
QString fill(const QString& name, const QString& wording, const QStringList& values);

// `money` in English; in Persian `moneyExact` with Persian digits inside a left-to-right isolate.
QString amountText(const QString& wording, qint64 amount, const QString& currency);
// "5/3/2025 09:07" in local time; in Persian the Solar Hijri day, month name and year and "HH:mm" in
// Persian digits. Empty without a time.
QString whenText(const QString& wording, const std::optional<QDateTime>& at);
// ASCII letters and digits only, in capitals, at most the first six.
QString shortRef(const QString& reference);
// "Order #" and the whole decimal order number (two orders never read alike); the description when there
// is no order.
QString orderTitle(const QString& wording, const Transaction& row);
// Every UUID in the text as "#" and its short reference.
QString shortenIdentifiers(const QString& text);
// The minimum statement's sentence, English in every wording.
QString minimumLine(const MinimumStatement& minimum);
// "March 2025"; in Persian the month's Solar Hijri span.
QString monthLabel(const QString& wording, const QDate& month);
// " · " in English, "، " (joined the Persian way) where a list of parts is written; listSeparator of
// page_texts.h between two values.
QString partsJoint(const QString& wording);
// The text with Persian digits in the Persian-digits wording; unchanged otherwise.
QString localDigits(const QString& wording, const QString& text);

// A website payment's status chip: its label and tone ("green", "red", "amber", "neutral").
QPair<QString, QString> paymentChip(const QString& wording, const QString& status);
// An invoice's status chip; a status the page does not know shows as it is, neutral.
QPair<QString, QString> invoiceChip(const QString& wording, const QString& status);

// The texts of one website payment row: "key", "title", "tips", "feeLine", "feeRate", "detail", "chip",
// "tone" (empty texts for lines the row does not show).
QVariantMap websiteRow(const QString& wording, const Transaction& row);
// The key of a website row: "tx-" + order + "-" + the time in milliseconds ("null" for either missing).
QString websiteRowKey(const Transaction& row);
// One invoice row: "title", "detail", "chip", "tone", "url".
QVariantMap invoiceRow(const QString& wording, const Transaction& row);
// "Website: 3 payments, £30 taken, fee £1.50".
QString basisLine(const QString& wording, const WebsiteTakings::Basis& basis, const QString& currency);
// When, the description and the amount of a cost passed on, with its status note.
QString chargeLine(const QString& wording, const WebsiteTakings::Charge& charge);
// "1/3–31/3/2026: minimum £20, fees £5, so £15 was charged".
QString pastStatementLine(const QString& wording, const MinimumStatement::Past& past,
                          const QString& currency);
// The sum of the costs passed on that are still owed.
qint64 owedSum(const std::vector<WebsiteTakings::Charge>& charges);

} // namespace brenvik::transactions_texts
