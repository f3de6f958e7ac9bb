#include "harlune_core/services/speech/locate_tool.h"

#include "platform/process/run_and_capture.h"

#include <QDir>
#include <QFileInfo>

namespace harlune {

QCoro::Task<std::optional<QString>> locateTool(QString name, ToolLocations locations) {
    // A name with a separator would make "which" and the folders look elsewhere.
    if (name.isEmpty() || name.contains(u'/'))
        co_return std::nullopt;
    try {
        platform::ProcessCommand which;
        which.program = locations.which;
        which.arguments = {name};
        const platform::CapturedRun run =
            co_await platform::runAndCapture(which, std::chrono::seconds(5), 4096);
        if (run.exit.succeeded()) {
            const QString first = QString::fromUtf8(run.standardOutput).section(u'\n', 0, 0).trimmed();
            if (!first.isEmpty())
                co_return first;
        }
    } catch (const std::exception&) {
        // A missing or hanging "which": the folders decide.
    }
    for (const QString& folder : std::as_const(locations.folders)) {
        const QFileInfo file(QDir(folder).filePath(name));
        if (file.isFile())
            co_return file.filePath();
    }
    co_return std::nullopt;
}

} // namespace harlune
