/*
 * Keeps models as plain files in one folder and fetches missing ones over HTTP. install() derives
 * the file name from the URL, downloads only if no such file exists, and then records the name in
 * ".active", which activeModel() reads back. A download writes to a ".part" file that takes the
 * final name only when complete, so the listing never shows half a model. The files themselves are
 * the state: only engine and resolver names are kept in memory. Creating a model always throws.
 */
#include "brenvik_app/src/local_ai/folder_runtime.h"

#include "platform/async/timeout_error.h"
#include "platform/http/client_error.h"
#include "platform/http/client_stream.h"
#include "platform/http/http_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace brenvik {

namespace {

const QString activeFile = QStringLiteral(".active");
const QString modelSuffix = QStringLiteral(".litertlm");

// Names come from download URLs: only a plain file name may become a path in the folder.
bool isPlainFileName(const QString& name) {
    // Refuses separators, "." and "..", so a name can't lead out of the folder. The backslash
    // counts as well because it separates paths on Windows.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// Must follow the same rule as LocalModel::fileName(), or the engine would look for a file other
// than the one stored here. An address ending in "/" gives an empty name, which install() rejects.
QString fileNameOf(const QString& url) {
    const QString path = QUrl(url).path();
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// 404 and 410 become notFound, 401 and 403 notAllowed; anything else, such as 503, stays
// unclassified with its number in the text.
RuntimeDownloadError statusError(int status) {
    using Kind = RuntimeDownloadError::Kind;
    if (status == 404 || status == 410)
        return RuntimeDownloadError(Kind::notFound, QStringLiteral("HTTP %1: not found").arg(status));
    if (status == 401 || status == 403)
        return RuntimeDownloadError(Kind::notAllowed, QStringLiteral("HTTP %1: not allowed").arg(status));
    return RuntimeDownloadError(Kind::unclassified, QStringLiteral("HTTP %1").arg(status));
}

} // namespace

QString FolderRuntime::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/litertlm");
}

const QString& FolderRuntime::notAvailableSentence() {
    static const QString sentence = QStringLiteral("The on-device model runtime is not part of this build, "
                                                   "so models can't be loaded on this computer yet.");
    return sentence;
}

FolderRuntime::FolderRuntime(QString folder)
    : _folder(std::move(folder))
    , _http(std::make_unique<platform::http::HttpClient>()) {}

// Defined here because the header only declares HttpClient, and destroying the unique_ptr needs
// the complete type.
FolderRuntime::~FolderRuntime() = default;

void FolderRuntime::registerEngine(const QString& engine) {
    if (!_engines.contains(engine))
        _engines.append(engine);
}

void FolderRuntime::registerResolver(const QString& engine) {
    if (!_resolvers.contains(engine))
        _resolvers.append(engine);
}

QCoro::Task<void> FolderRuntime::initialiseModels() {
    // mkpath() also succeeds when the folder already exists, so repeated starts are fine.
    if (!QDir().mkpath(_folder))
        throw platform::UserError(QStringLiteral("The model folder %1 can't be created.").arg(_folder));
    // Makes this function a coroutine, so the error above reaches the caller through the awaited
    // task.
    co_return;
}

QCoro::Task<QStringList> FolderRuntime::installedModels() {
    // The pattern must match the end of the name, which leaves out "x.litertlm.part" and
    // ".active".
    co_return QDir(_folder).entryList({QLatin1Char('*') + modelSuffix}, QDir::Files, QDir::Name);
}

QString FolderRuntime::modelPath(const QString& fileName) const {
    return QDir(_folder).filePath(fileName);
}

// The recorded name counts only while it is a plain name and its file exists; after the file is
// deleted this gives nothing, even with the record still there.
std::optional<QString> FolderRuntime::activeModel() const {
    QFile file(QDir(_folder).filePath(activeFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString name = QString::fromUtf8(file.readAll()).trimmed();
    if (!isPlainFileName(name) || !QFileInfo::exists(modelPath(name)))
        return std::nullopt;
    return name;
}

void FolderRuntime::setActive(const std::optional<QString>& fileName) {
    const QString path = QDir(_folder).filePath(activeFile);
    if (!fileName) {
        QFile::remove(path);
        return;
    }
    // QSaveFile replaces the old record only at commit(), so an interrupted write can't leave half
    // a name behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(fileName->toUtf8()) < 0 || !file.commit())
        throw platform::UserError(QStringLiteral("The active model can't be recorded."));
}

void FolderRuntime::clearActiveModel() {
    setActive(std::nullopt);
}

// A file that is already gone counts as deleted, and a name that isn't plain is ignored. The
// ".active" record is left to clearActiveModel().
QCoro::Task<void> FolderRuntime::deleteModel(QString fileName) {
    if (!isPlainFileName(fileName))
        co_return;
    const QString path = modelPath(fileName);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw platform::UserError(QStringLiteral("The model file can't be deleted."));
}

QCoro::Task<void> FolderRuntime::install(RuntimeInstall request) {
    const QString fileName = fileNameOf(request.url);
    // The suffix is required because installedModels() lists by it; a file stored under another
    // ending would never show up.
    if (!isPlainFileName(fileName) || !fileName.endsWith(modelSuffix))
        throw RuntimeDownloadError(RuntimeDownloadError::Kind::notFound,
                                   QStringLiteral("The address names no model file."));
    const QString path = modelPath(fileName);
    // An existing file is taken as it is, without looking at size or content, so loading a
    // downloaded model needs no network.
    if (!QFileInfo::exists(path)) {
        if (!QDir().mkpath(_folder))
            throw RuntimeDownloadError(RuntimeDownloadError::Kind::unclassified,
                                       QStringLiteral("The model folder can't be created."));
        co_await download(request.url, path, request.onProgress, request.cancel);
    }
    // Reached only when the file is in place; a failed download leaves the previous record
    // untouched.
    setActive(fileName);
}

QCoro::Task<void> FolderRuntime::download(QString url, QString path, std::function<void(int)> onProgress,
                                          platform::CancelSource* cancel) {
    using Kind = RuntimeDownloadError::Kind;
    const QString partPath = path + QStringLiteral(".part");
    QFile part(partPath);
    // Closes and removes the partial file, then returns the error with its own type for the throw.
    // The error is built before the close, so errorString() still describes the failed step.
    const auto fail = [&](auto error) {
        part.close();
        part.remove();
        return error;
    };
    // Checked before the file is opened, so a download cancelled in advance leaves nothing on
    // disk.
    if (cancel && cancel->isCancelled())
        throw RuntimeCancelled();
    // Truncating drops the remains of an earlier attempt: a transfer starts from the first byte
    // and isn't resumed.
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw RuntimeDownloadError(Kind::unclassified, part.errorString());
    bool answered = false;
    try {
        platform::http::ClientRequest request;
        request.url = QUrl(url);
        request.timeout = std::chrono::seconds(30);
        request.cancel = cancel;
        auto stream = co_await _http->openStream(request, std::chrono::seconds(60));
        answered = true;
        bool lengthKnown = false;
        // Without a usable Content-Length there is no progress and no completeness check here; the
        // engine's comparison with the expected size still follows.
        const qint64 length = stream->header("Content-Length").toLongLong(&lengthKnown);
        qint64 received = 0;
        int shown = -1;
        while (auto chunk = co_await stream->nextChunk()) {
            if (part.write(*chunk) != chunk->size())
                throw fail(RuntimeDownloadError(Kind::unclassified, part.errorString()));
            received += chunk->size();
            if (lengthKnown && length > 0 && onProgress) {
                // With a length of 613,722,264 bytes, 306,861,132 received give 50. The cap holds
                // the value at 100 if the server sends more than it announced.
                const int percent = int(std::min<qint64>(100, received * 100 / length));
                // Many chunks fall within one percent; the callback runs only when the number
                // changes. Starting from -1 lets 0 be reported too.
                if (percent != shown) {
                    shown = percent;
                    onProgress(percent);
                }
            }
        }
        // Unequal in either direction counts as broken off, so a surplus is refused as well.
        if (lengthKnown && received != length)
            throw fail(RuntimeDownloadError(Kind::interrupted, QStringLiteral("The transfer broke off.")));
    } catch (const platform::CancelledError&) {
        throw fail(RuntimeCancelled());
    } catch (const platform::http::HttpStatusError& error) {
        throw fail(statusError(error.status()));
    } catch (const platform::TimeoutError& error) {
        throw fail(RuntimeDownloadError(Kind::network, error.message()));
    } catch (const platform::http::ClientError& error) {
        // A reply that stops mid-body reaches here too: once the server had answered, the transfer broke off.
        throw fail(RuntimeDownloadError(answered ? Kind::interrupted : Kind::network, error.message()));
    }
    // Buffered bytes may fail only now, on a full disk for example. close() returns no result, so
    // the flush has to be tested first.
    if (!part.flush())
        throw fail(RuntimeDownloadError(Kind::unclassified, part.errorString()));
    part.close();
    // QFile::rename() doesn't overwrite, so a file with the final name has to be removed
    // beforehand.
    QFile::remove(path);
    if (!part.rename(path))
        throw fail(RuntimeDownloadError(Kind::unclassified, part.errorString()));
}

QCoro::Task<std::unique_ptr<RuntimeModel>> FolderRuntime::createModel(RuntimeModelOptions) {
    throw platform::UserError(notAvailableSentence());
    // Never reached, but it makes this a coroutine: the exception is delivered when the task is
    // awaited, not thrown by the call itself.
    co_return std::unique_ptr<RuntimeModel>();
}

} // namespace brenvik
