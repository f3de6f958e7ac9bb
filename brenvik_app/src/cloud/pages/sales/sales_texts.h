#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QVariantList>

namespace brenvik::sales_texts {

// The sales summary's texts in every wording ("en", "fa", "faDigits"); the Persian-digits one passes the
// Persian through persianDigits. What the service wrote (place names, the summary, suggestions) is shown as
// it came.

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);

// An amount in whole currency units: "-" when negative, the currency text, then the absolute amount with
// exactly two decimals ("£1234.50", "-£3.00").
QString unitsMoneyText(double amount, const QString& currency);

// The figures of a summary's "facts", each {"key", "label", "value"}: "Orders", "Takings", "Average order"
// and, only when "customers" is an object, "Returning customers". Money and percentages read as order
// lines do (Persian digits in Persian); "–" stands for an amount that is not a number.
QVariantList figures(const QString& wording, const Json& facts);

} // namespace brenvik::sales_texts
