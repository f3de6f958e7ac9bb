#pragma once

#include "harlune/ui/desktop/test_runs_section/test_runs_scan.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace harlune::desk {

// The results files of a folder: its plain files (no links, no folders, nothing below) whose names end
// in ".jsonl", in the order the folder lists them, and their total size in bytes.
struct ResultsFiles {
    bool folderExists = false;
    QStringList paths;
    qint64 size = 0;
};

ResultsFiles listResultsFiles(const QString& folder);

// Every result of these files, merged by id: a scenario run again keeps the place of its first line and
// shows its latest one. Newest first. Unreadable files, blank lines and lines that are not JSON objects
// (a line still being written among them) are left out.
std::vector<ResultSummary> readResults(const QStringList& paths);

// Tells whether the results files changed since the last look by their total size, so a folder that stays
// the same costs one listing and no reads.
class ResultsWatch {
public:
    // The files to read, when the folder exists and the total size differs from the last time. The new size
    // is kept at once: a read that fails part-way is tried again only after the next change.
    std::optional<QStringList> changedFiles(const QString& folder);
    qint64 signature() const { return _signature; }

private:
    qint64 _signature = -1;
};

} // namespace harlune::desk
