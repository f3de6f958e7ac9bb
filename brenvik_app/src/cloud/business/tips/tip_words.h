#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <initializer_list>
#include <utility>

// The words of the staff tips page, the allocation dialog and the tip records page in every view wording
// ("en", "fa", "faDigits"), and the texts they make of the loose fields of tip records.
namespace brenvik::tip_words {

// "£12.34", "-€0.05", "CAD 2500.00": the sign, the symbol of GBP, EUR or USD (any other code in capitals
// and one space) and the pence as pounds with two decimals. Digits stay Latin.
QString moneyText(qint64 pence, const QString& currency = QStringLiteral("GBP"));

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// Every fixed text in the wording, by name.
QVariantMap words(const QString& wording);
// A text with values ("Allocate {amount} in full"): the wording's form with each "{key}" replaced; under
// "faDigits" the whole result passes through persianDigits, so values that must keep Latin digits come
// wrapped in latinSpan.
QString message(const QString& wording, const QString& name,
                std::initializer_list<std::pair<const char*, QString>> values);

// "fa" for both Persian wordings, else "en".
QString languageOf(const QString& wording);
// " · " in English, " ، " in Persian.
QString separator(const QString& wording);

// The value's text unless it is null or blank, which gives "Not recorded".
QString recordText(const QString& wording, const Json& value);
// The label of an allocation method; an unknown one shows as recordText of it.
QString methodLabel(const QString& wording, const Json& method);
// A number of pence (a fraction dropped) in the currency ("gbp" when null) through moneyText, held left to
// right with Persian digits in Persian; anything but a number gives "Not recorded".
QString recordMoney(const QString& wording, const Json& pence, const Json& currency);
// An ISO 8601 date-time as the local date and time (Solar Hijri in Persian); any other text as it is.
QString recordDate(const QString& wording, const Json& value);
// A "YYYY-MM" month as its name and year (Solar Hijri in Persian); any other text as it is.
QString recordMonth(const QString& wording, const Json& value);

// The money of the staff tips page: pence (0 when missing, a fraction dropped) and the currency ("gbp"
// when missing) through moneyText, as an isolated number in Persian.
QString pageMoney(const QString& wording, const Json& pence, const Json& currency);
// The date of the staff tips page: in Persian the Solar Hijri date of an ISO 8601 date-time, otherwise
// (and for any other text) the value's text as received.
QString pageDate(const QString& wording, const Json& value);

// A JSON number as whole pence, cut toward zero; anything else gives 0.
qint64 wholePence(const Json& value);

} // namespace brenvik::tip_words
