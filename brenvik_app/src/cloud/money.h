#pragma once

#include <QString>

namespace brenvik {

// Money texts of amounts in minor units: "£15", "-$2.50", "SEK 12.34". The symbol is chosen by the
// currency code without regard to case ($ usd, £ gbp, € eur); any other code is written in capitals with
// one space after it. Plain digits and no thousands separator: pages that show Persian pass the text
// through persianDigits themselves.
// Short: whole amounts other than zero without decimals, everything else with two.
QString money(qint64 pence, const QString& currency);
// Always two decimals.
QString moneyExact(qint64 pence, const QString& currency);

} // namespace brenvik
