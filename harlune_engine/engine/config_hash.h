#pragma once

#include <QMap>
#include <QString>

namespace harlune {

// The fingerprint of a set of files or settings: SHA-256 over the entries in key order, each the key, a line
// feed and the value, joined by a line feed and a NUL, as base64url with its padding (44 characters). Any
// change of a key or a value changes it; the order the map was filled in does not.
QString configHash(const QMap<QString, QString>& entries);

} // namespace harlune
