#pragma once

#include <QString>

namespace harlune {

// The sign followed by the amount: without decimals when it is whole, else with two, rounded ("£12",
// "£12.50", and "5.00" for 4.999 with no sign).
QString formatMoney(double amount, const QString& sign);

// Whole pence as major units with two decimals: "9.50", "-0.25", "12.00".
QString twoDecimals(qint64 pence);

// An amount in major units as whole ten-thousandths, so that sums of prices stay exact: 1.005, held
// by a double as 1.00499..., is read back as the 10050 it was written as. Held at the ends of the range.
qint64 tenThousandthsOf(double amount);

// Whole pence, halves away from zero, of an amount in major units read as above (1.005 gives 101).
qint64 penceOf(double amount);

} // namespace harlune
