/*
 * Searches two ordered lists of folders for a program; the first hit wins, so the search path goes
 * before the install folders.
 */
#include "harlune_core/services/speech/locate_tool.h"

#include <QDir>
#include <QFileInfo>

namespace harlune {

QCoro::Task<std::optional<QString>> locateTool(QString name, ToolLocations locations) {
    // A name with a separator would make the search look elsewhere.
    if (name.isEmpty() || name.contains(u'/'))
        co_return std::nullopt;
    for (const QString& folder : std::as_const(locations.searchPath)) {
        const QFileInfo file(QDir(folder).filePath(name));
        if (file.isFile() && file.isExecutable())
            co_return file.filePath();
    }
    // Unlike the loop above, this one does not ask for the executable bit: a file of that name is
    // enough.
    for (const QString& folder : std::as_const(locations.folders)) {
        const QFileInfo file(QDir(folder).filePath(name));
        if (file.isFile())
            co_return file.filePath();
    }
    co_return std::nullopt;
}

} // namespace harlune
