#pragma once

#include <QString>

namespace harlune {

// A number as typed or stored, in international form ("+" and digits), read against the number of the
// line it will be called from (whose country code a national number with a leading 0 takes).
QString normalisePhoneNumber(const QString& number, const QString& lineNumber);

} // namespace harlune
