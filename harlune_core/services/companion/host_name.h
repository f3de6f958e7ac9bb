#pragma once

#include <QString>

namespace harlune {

// This computer's name as devices show it: the system's host name without a trailing ".local".
QString hostName();
// The same for a given host name.
QString hostNameFrom(const QString& systemName);

} // namespace harlune
