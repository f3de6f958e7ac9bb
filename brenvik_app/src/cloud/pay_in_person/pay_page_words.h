#pragma once

#include <QString>
#include <QtGlobal>

namespace brenvik::pay_page_words {

// The pay page's fixed texts in the wording ("en", "fa" or "faDigits"); an unknown name comes back as it is.
QString word(const QString& wording, const char* name);

// An amount of the bill's currency as the page shows it: money()'s short form; in Persian with Persian
// digits and held left to right between U+2066 and U+2069, so a sentence around it cannot reorder it.
QString amount(const QString& wording, qint64 pence, const QString& currency);
// A short label with Persian digits in Persian (the tip chips), not isolated.
QString localDigits(const QString& wording, const QString& text);

// The label of a part's kind and state on the receipt ("check payment" for words the page does not know).
QString kindLabel(const QString& wording, const QString& kind);
QString stateLabel(const QString& wording, const QString& state);
// The kind inside "Refund … payment up to": the kind as sent in English, its Persian word in Persian.
QString refundKindWord(const QString& wording, const QString& kind);

} // namespace brenvik::pay_page_words
