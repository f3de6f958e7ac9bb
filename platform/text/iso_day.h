#pragma once

#include <QDate>
#include <QString>

namespace platform {

// "YYYY-MM-DD": the year padded with zeros to four digits, month and day to two.
QString isoDay(const QDate& date);

} // namespace platform
