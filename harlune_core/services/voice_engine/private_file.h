#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace harlune {

// Writes `bytes` to `path` so that no other user ever sees them: a fresh temporary file beside it, created
// with mode 600, filled and flushed, then renamed over the target. Returns the reason when it fails
// (the target is then untouched and the temporary file gone), an empty text on success.
QString writePrivateFile(const QString& path, const QByteArray& bytes);

// Restricts an existing file to its owner (mode 600). A failure is passed to `log` as one line naming
// the file, never its content; returns whether it worked.
bool chmod600(const QString& path, const std::function<void(const QString&)>& log);

} // namespace harlune
