#pragma once

#include <QString>

namespace harlune::testing {

// The number the engine's tests call from, and the room its call on line 1 is in.
inline const QString kNumber = QStringLiteral("+447700900123");
inline const QString kRoom = QStringLiteral("pstn-in-1-_+447700900123_");

} // namespace harlune::testing
