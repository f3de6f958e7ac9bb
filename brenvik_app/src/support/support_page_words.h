#pragma once

#include <QString>

namespace brenvik {

// The words of the support page and conversation. `wording` is the view wording ("en", "fa" or "faDigits");
// every Persian wording picks the Persian twin.

// A fixed text by its English form; an unknown text comes back as it is.
QString supportText(const QString& english, const QString& wording);
// "open", "answered" and "closed" as words; any other status as sent.
QString ticketStatusWord(const QString& wording, const QString& status);
// "Ticket #" + id + " · " + the status word; the id in Persian digits in Persian.
QString ticketTitle(const QString& wording, qint64 id, const QString& status);
// An ISO time as local "d MMM y, HH:mm" (Solar Hijri with Persian digits in Persian); anything else as sent.
QString supportTicketTime(const QString& time, const QString& wording);
bool isSupportPersian(const QString& wording);

} // namespace brenvik
