#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace brenvik::purchase_history {

// The purchase history's texts in every wording ("en", "fa", "faDigits"); the Persian-digits one passes
// the Persian through persianDigits.

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& name, const QString& wording);
QVariantMap words(const QString& wording);

// "£12.50" for 1250 pence in gbp, "$" for usd, "€" for eur (any case), any other code in capitals and a
// space; always two decimals, in integers however large.
QString exactAmount(qint64 pence, const QString& currency);
// exactAmount as the wording shows it: in Persian with Persian digits inside a left-to-right isolate.
QString shownAmount(const QString& wording, qint64 pence, const QString& currency);

// Day, short month, year, hours and minutes ("3 Feb 2025 14:05"); Solar Hijri in Persian. Empty for none.
QString dateTimeText(const QString& wording, const std::optional<QDateTime>& moment);

// How a purchase's state shows: its label, its tone ("green", "amber", "red") and its icon.
struct StatusLook {
    QString label{};
    QString tone{};
    QString icon{};
};
StatusLook statusLook(const QString& status, const QString& wording);

// One payment reference row.
struct Reference {
    // "Payment reference", "Checkout reference", "Subscription"; any other key as it is.
    static QString label(const QString& key, const QString& wording);
    // Longer than 18 characters: the first 10, "…" and the last 6.
    static QString shortValue(const QString& value);
};

// The refund sentence: the amount and " refunded to your card automatically." (with " on " and the date
// when there is one).
QString refundText(const QString& wording, qint64 pence, const QString& currency,
                   const std::optional<QDateTime>& refundedAt);

// "Copy " + the label; the label + " copied".
QString copyTip(const QString& label, const QString& wording);
QString copiedText(const QString& label, const QString& wording);

} // namespace brenvik::purchase_history
