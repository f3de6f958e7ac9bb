#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace harlune {

// The bytes a "data:" URL carries ("data:" [media type] [";base64"] "," data, the data percent-encoded
// or in base64); none when the text does not read as one.
std::optional<QByteArray> decodeDataUrl(const QString& reference);

} // namespace harlune
