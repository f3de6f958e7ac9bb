#pragma once

#include <QDate>
#include <QString>

namespace harlune {

// "YYYY-MM-DD": the year padded with zeros to four digits, month and day to two.
QString isoDay(const QDate& date);

} // namespace harlune
