#pragma once

#include <QString>

namespace harlune {

// Secrets the apps manager makes at run time, all from the system's secure random source.

// The manager PIN: six decimal digits, leading zeros kept.
QString randomPin();
// A table or tool key: 32 random bytes in base64url without "=" (43 characters).
QString randomKey();

} // namespace harlune
