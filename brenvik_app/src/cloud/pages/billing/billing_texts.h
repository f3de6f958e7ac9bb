#pragma once

#include "brenvik_app/src/cloud/billing.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace brenvik::billing_texts {

// Every text of the billing page and its banners in English and Persian. The wordings are "en", "fa" and
// "faDigits" (the Persian with Persian digits); any other shows English.

// The fixed text `name`; the name itself when unknown.
QString word(const QString& name, const QString& wording);
// Every fixed text by name, for the views.
QVariantMap words(const QString& wording);
// The text `name` with %1, %2, ... replaced by `values` (inserted as they are, before the Persian digits).
QString fill(const QString& name, const QString& wording, const QStringList& values);

// A long date, or "the end of the month you’ve paid for" for none.
QString endsText(const QString& wording, const std::optional<QDateTime>& moment);

// "£15" or "£15.00" by `exact`; Persian: the amount isolated left to right with Persian digits.
QString amountText(const QString& wording, qint64 cents, const QString& currency, bool exact = false);
// "Free" for a free plan, else the short amount + " / " + its interval.
QString planPriceShort(const Plan& plan);
// A plan's price: in Persian the isolated amount and "per month" or "per year" (or "free"); otherwise the
// exact amount + " / " + interval when `exact` and paid, else planPriceShort.
QString planPriceText(const QString& wording, const Plan& plan, bool exact = false);

// What a bought minute of the pack costs: tenths of "p", "¢" or "c" for gbp, usd and eur (one decimal
// unless whole), else the money of the rounded price per minute.
QString packMinuteRateText(const QString& wording, const MinutePack& pack);

// The package's status pill.
struct StatusPill {
    QString text{};
    // "red", "amber" or "green".
    QString tone{};
};
StatusPill statusPill(const QString& wording, const Billing& billing);

// The cancel dialog's title for "package", "website" or "number".
QString cancelQuestion(const QString& wording, const QString& kind);
// The dialog's lines: what ends when, that nothing is refunded and, for an archived business or one with a
// payment problem, that unpaid invoices are still owed.
QStringList cancelLines(const QString& wording, const QString& kind, const Billing& billing,
                        const std::optional<MonthlyNumber>& number);
// subject + " ends on " / " renews on " + the date.
QString renewalText(const QString& wording, const QString& subject, const std::optional<QDateTime>& end,
                    bool endsAtPeriodEnd);
// After a cancellation: "Cancelled. It ends on " + the date + "; you can keep it until then."
QString cancelledText(const QString& wording, const std::optional<QDateTime>& end);
// After bought minutes arrived.
QString minutesAddedText(const QString& wording, double added, double bought);

} // namespace brenvik::billing_texts
