/*
 * Looks after the engine's model files and its log, and ends the server child on destruction. A
 * choice is resolved to a path, and files are listed and deleted, relative to modelsDir().
 * Deleting a model and adding a log line both notify listeners.
 */
#include "harlune_core/services/builtin_llm/builtin_engine.h"

#include "harlune_core/services/builtin_llm/builtin_model.h"
#include "platform/async/clock.h"
#include "platform/process/child_process.h"

#include <QCoroTimer>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <csignal>

namespace harlune {

namespace {

constexpr int kMaxLogLines = 200;

// Folder paths with symlinks and dot segments resolved, so that "models/../x" or a linked folder cannot
// pass for the models folder.
bool liesIn(const QString& path, const QString& folder) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // Only the parent is resolved, not the last component, so a link placed in the folder counts
    // as lying there. A path that does not exist resolves to an empty string and is refused below.
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (canonicalFolder.isEmpty() || parent.isEmpty())
        return false;
    // The added slash keeps a sibling such as "llm-old" from matching "llm"; files in subfolders
    // do match.
    return parent == canonicalFolder || parent.startsWith(canonicalFolder + u'/');
}

} // namespace

// The clock is kept by pointer and must outlive the engine.
BuiltinEngine::BuiltinEngine(QString dataDir, platform::Clock& clock, QObject* parent)
    : Notifier(parent)
    , _dataDir(std::move(dataDir))
    , _clock(&clock)
    , _sleep([](std::chrono::milliseconds wait) { return QCoro::sleepFor(wait); }) {}

// As the application closes: the child ends at once, without waiting, and leaves no pid file behind.
BuiltinEngine::~BuiltinEngine() {
    // Moving the pointer out leaves _process empty. Without a child the pid file is not touched.
    if (std::shared_ptr<platform::ChildProcess> child = std::move(_process)) {
        child->sendSignal(SIGKILL);
        QFile::remove(pidFile());
    }
}

QString BuiltinEngine::modelsDir() const {
    return QDir(_dataDir).filePath(QStringLiteral("models/llm"));
}

std::optional<QString> BuiltinEngine::modelPath(const std::optional<QString>& choice) const {
    if (!choice || choice->isEmpty())
        return std::nullopt;
    QString candidate;
    // A catalogue id wins over a file of the same name; after that an absolute path is taken as it
    // is, and anything else is looked up in the models folder.
    if (const BuiltinModel* entry = BuiltinModel::byId(*choice))
        candidate = QDir(modelsDir()).filePath(entry->file);
    else if (QDir::isAbsolutePath(*choice))
        candidate = *choice;
    else
        candidate = QDir(modelsDir()).filePath(*choice);
    if (!QFileInfo(candidate).isFile())
        return std::nullopt;
    return candidate;
}

bool BuiltinEngine::isDownloaded(const BuiltinModel& model) const {
    return QFileInfo(QDir(modelsDir()).filePath(model.file)).isFile();
}

QStringList BuiltinEngine::downloadedFiles() const {
    const QDir folder(modelsDir());
    if (!folder.exists())
        return {};
    QStringList files;
    // An unfinished "x.gguf.part" is left out because the suffix must come last.
    for (const QFileInfo& info : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (info.filePath().endsWith(QStringLiteral(".gguf")) &&
            !info.fileName().contains(QStringLiteral("mmproj")))
            files << info.filePath();
    }
    std::sort(files.begin(), files.end());
    return files;
}

QCoro::Task<void> BuiltinEngine::deleteModel(QString path) {
    // isSymLink() is asked as well because isFile() follows links and is false for a broken one,
    // which could then not be deleted.
    const QFileInfo info(path);
    // The entry itself is removed, never what a link in the folder points at.
    if ((info.isFile() || info.isSymLink()) && liesIn(path, modelsDir()))
        QFile::remove(info.absoluteFilePath());
    notifyListeners();
    co_return;
}

void BuiltinEngine::log(const QString& text) {
    if (text.isEmpty())
        return;
    const QString time = QDateTime::fromMSecsSinceEpoch(_clock->nowMs()).toLocalTime().toString(u"HH:mm:ss");
    _logLines << time + u' ' + text;
    // With 201 lines the oldest one goes, leaving the newest 200.
    if (_logLines.size() > kMaxLogLines)
        _logLines.erase(_logLines.begin(), _logLines.end() - kMaxLogLines);
    notifyListeners();
}

} // namespace harlune

#include "moc_builtin_engine.cpp"
