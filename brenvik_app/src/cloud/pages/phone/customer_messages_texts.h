#pragma once

#include <QString>
#include <QVariantMap>

// The texts of the customer messages page, in the view wordings "en", "fa" and "faDigits" (the Persian
// text with Persian digits).
namespace brenvik::customer_messages_texts {

// A fixed text of the page by its name; the name itself when there is none.
QString word(const QString& wording, const QString& name);
// The text with "%1", "%2"... filled in one pass, in the wording's digits.
QString fill(const QString& wording, const QString& name, const QStringList& values);
// In Persian the local time of an ISO 8601 date and time in the Solar Hijri "d MMM y، HH:mm"; otherwise,
// or when the text is not a date, the text as received.
QString messageDateLabel(const QString& wording, const QString& text);
// In Persian the known status words in Persian; every other word (and every word in English) as received.
QString messageStatusLabel(const QString& wording, const QString& status);
// Seconds as minutes with one decimal: 90 is "1.5".
QString minutesOf(double seconds);
// "12/1600", with Persian digits in Persian.
QString counter(const QString& wording, qsizetype length, qsizetype most);

} // namespace brenvik::customer_messages_texts
