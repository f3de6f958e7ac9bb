#pragma once

#include "brenvik_app/src/cloud/business/engine/website_member.h"
#include "platform/json/json.h"

#include <QString>
#include <QVariantMap>

#include <exception>
#include <optional>

// The words of the customers screen and the member sheet in every view wording ("en", "fa", "faDigits":
// Persian with Persian digits).
namespace brenvik::customers_texts {

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// Every fixed text in the wording, by name.
QVariantMap words(const QString& wording);

// The name, else the e-mail, else the phone, else "Member".
QString memberName(const QString& wording, const Member& member);
// The first letters, upper-cased, of the first two words of the name (or of the e-mail without a name);
// empty when there are none (the view shows a person icon).
QString memberInitials(const Member& member);
// The e-mail and the phone that are not empty, joined by the list separator, isolated left to right;
// empty when both are.
QString contactLine(const QString& wording, const Member& member);

// "1 member" / "N members"; the Persian twin for every count.
QString memberCount(const QString& wording, qint64 count);
// "1 order" / "N orders".
QString orderCount(const QString& wording, qint64 count);
// "N pts".
QString pointsChip(const QString& wording, qint64 points);
// A plain number, in Persian digits in either Persian wording.
QString number(const QString& wording, qint64 value);

// "Yes, please", "No, thanks" or "Not asked yet".
QString offersWord(const QString& wording, std::optional<bool> offers);

// An ISO time: its Solar Hijri "d MMM y" date in Persian when it reads as a date and time, else the text
// before the first "T".
QString memberDate(const QString& wording, const QString& iso);

// The text form of a movement's field ("at", "kind", "note"): empty when missing or null.
QString entryText(const Json& entry, const char* key);
// What a points movement was, from its "kind" and "note".
QString pointsEntryWords(const QString& wording, const Json& entry);
// A movement's "points" (0 when absent), "+" before positive ones, in Persian digits in either Persian
// wording, isolated left to right.
QString entryPoints(const QString& wording, const Json& entry);
// "Points: " and the balance, the number isolated left to right.
QString balanceLine(const QString& wording, qint64 balance);

// The text kept in its own direction: markup stays text in the views, and bidi controls inside it end
// with it.
QString isolated(const QString& text);

} // namespace brenvik::customers_texts
