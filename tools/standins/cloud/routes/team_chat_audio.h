#pragma once

#include <QByteArray>

#include <optional>

namespace cloud_standin {

// An ISO base media file: its first box is "ftyp".
bool isMpeg4File(const QByteArray& bytes);
// The movie's duration from its "moov"/"mvhd" box, in whole milliseconds; none when the file holds no
// readable one.
std::optional<qint64> mpeg4DurationMs(const QByteArray& bytes);

} // namespace cloud_standin
