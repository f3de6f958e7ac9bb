#pragma once

#include <QByteArray>
#include <QString>

namespace harlune {

// The whole content of a regular file; ExtractError naming the reason when it cannot be read.
QByteArray readDocumentFile(const QString& path);

} // namespace harlune
