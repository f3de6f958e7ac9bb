#include "harlune/ui/desktop/test_runs_section/test_runs_loader.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>
#include <utility>

namespace harlune::desk {

ResultsFiles listResultsFiles(const QString& folder) {
    ResultsFiles files;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return files;
    files.folderExists = true;
    // Links are left out (they could lead anywhere on the disk), and so are pipes and devices, whose reads
    // could wait forever.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile() || entry.isSymLink() || !entry.fileName().endsWith(QLatin1String(".jsonl")))
            continue;
        files.paths << entry.filePath();
        files.size += entry.size();
    }
    return files;
}

namespace {

// One results file read whole, and its trimmed non-empty lines (views into the text).
struct FileLines {
    QByteArray text;
    std::vector<QByteArrayView> lines;
};

FileLines readLines(const QString& path) {
    FileLines file;
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return file;
    file.text = source.readAll();
    const QByteArrayView text(file.text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(start, end - start).trimmed();
        if (!line.isEmpty())
            file.lines.push_back(line);
        start = end + 1;
    }
    return file;
}

} // namespace

std::vector<ResultSummary> readResults(const QStringList& paths) {
    // Reading is most of the work and every file and line stands alone: the files are read, and then their
    // lines in batches, at once on the worker pool (the calling thread takes its share).
    std::vector<FileLines> files(std::size_t(paths.size()));
    std::vector<std::size_t> fileNumbers(files.size());
    std::iota(fileNumbers.begin(), fileNumbers.end(), std::size_t(0));
    QtConcurrent::blockingMap(fileNumbers,
                              [&](std::size_t file) { files[file] = readLines(paths[qsizetype(file)]); });

    std::vector<QByteArrayView> lines;
    for (const FileLines& file : files)
        lines.insert(lines.end(), file.lines.begin(), file.lines.end());
    constexpr std::size_t batchSize = 1000;
    std::vector<std::vector<std::optional<ResultSummary>>> batches((lines.size() + batchSize - 1) /
                                                                   batchSize);
    std::vector<std::size_t> batchNumbers(batches.size());
    std::iota(batchNumbers.begin(), batchNumbers.end(), std::size_t(0));
    QtConcurrent::blockingMap(batchNumbers, [&](std::size_t batch) {
        const std::size_t end = std::min(lines.size(), (batch + 1) * batchSize);
        std::vector<std::optional<ResultSummary>>& into = batches[batch];
        into.reserve(end - batch * batchSize);
        for (std::size_t i = batch * batchSize; i < end; ++i)
            into.push_back(scanResultLine(lines[i]));
    });

    // Merged in file and line order: a later line of an id takes the place of its first one.
    std::vector<ResultSummary*> order;
    order.reserve(lines.size());
    QHash<QString, std::size_t> places;
    places.reserve(qsizetype(lines.size()));
    for (std::vector<std::optional<ResultSummary>>& batch : batches) {
        for (std::optional<ResultSummary>& result : batch) {
            if (!result)
                continue;
            const auto place = places.constFind(result->id);
            if (place != places.constEnd()) {
                order[*place] = &*result;
            } else {
                places.insert(result->id, order.size());
                order.push_back(&*result);
            }
        }
    }
    std::vector<ResultSummary> newestFirst;
    newestFirst.reserve(order.size());
    for (auto result = order.rbegin(); result != order.rend(); ++result)
        newestFirst.push_back(std::move(**result));
    return newestFirst;
}

std::optional<QStringList> ResultsWatch::changedFiles(const QString& folder) {
    ResultsFiles files = listResultsFiles(folder);
    if (!files.folderExists || files.size == _signature)
        return std::nullopt;
    _signature = files.size;
    return std::move(files.paths);
}

} // namespace harlune::desk
