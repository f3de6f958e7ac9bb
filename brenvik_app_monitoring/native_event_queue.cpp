/*
 * Stores each event as a JSON file and posts the files to the collector one at a time. create()
 * checks the DSN, derives the endpoint and the folder from it and schedules a first drain().
 * enqueue() hops to the queue's thread, writes a file and drains. drain() prunes the folder,
 * starts one upload and returns; uploadFinishedWith() deletes an accepted file and drains again
 * for the next one. _uploading keeps uploads from overlapping, and _active, once cleared by
 * close(), stops further writes and drains.
 */
#include "brenvik_app_monitoring/native_event_queue.h"

#include "platform/http/network_access.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

#include <algorithm>

Q_LOGGING_CATEGORY(lcNativeMonitoring, "brenvik.app_monitoring")

namespace brenvik {

namespace {

// The first limit covers the whole upload, the second a stretch in which no data moves. A slow but
// steady transfer can therefore pass the second and still be cut off by the first.
constexpr int uploadTimeoutMs = 60'000;
constexpr int idleTimeoutMs = 10'000;

struct Entry {
    QFileInfo info;
    qint64 timeMs = 0;
};

// Removes a file or, for an entry that is a folder, the folder with its contents.
void removeEntry(const QFileInfo& info) {
    // A link to a folder is removed as a link; following it would delete contents outside the
    // queue's folder.
    if (info.isDir() && !info.isSymLink())
        QDir(info.absoluteFilePath()).removeRecursively();
    else
        QFile::remove(info.absoluteFilePath());
}

} // namespace

std::shared_ptr<NativeEventQueue> NativeEventQueue::create(const QString& dsn, const Options& options) {
    const QUrl url(dsn, QUrl::StrictMode);
    if (dsn.isEmpty() || !url.isValid())
        return nullptr;
    // Compared on the text itself: the scheme must be exactly the lower-case word.
    if (url.scheme() != options.requiredScheme ||
        !dsn.startsWith(options.requiredScheme + QStringLiteral("://")))
        return nullptr;
    // The user name is the key sent in the authentication header, so a DSN without one is refused.
    if (url.host().isEmpty() || url.userName().isEmpty())
        return nullptr;
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return nullptr;
    // The last path segment is the project: a path "/a/42" gives project "42" and the endpoint
    // path "/api/42/store/".
    const QString project = segments.last();
    // The project id names a folder: never let it climb out of the event folder.
    if (project == QStringLiteral(".") || project == QStringLiteral(".."))
        return nullptr;

    QUrl endpoint;
    endpoint.setScheme(url.scheme());
    endpoint.setHost(url.host());
    endpoint.setPort(url.port());
    endpoint.setPath(QStringLiteral("/api/") + project + QStringLiteral("/store/"));
    // Only scheme, host and port are replaced; the path keeps the project from the DSN.
    if (options.uploadBase.isValid() && !options.uploadBase.isEmpty()) {
        endpoint.setScheme(options.uploadBase.scheme());
        endpoint.setHost(options.uploadBase.host());
        endpoint.setPort(options.uploadBase.port());
    }
    if (!endpoint.isValid())
        return nullptr;

    std::shared_ptr<NativeEventQueue> queue(new NativeEventQueue());
    queue->_publicKey = url.userName();
    queue->_endpoint = endpoint;
    QString root = options.cacheRoot;
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    queue->_directory =
        QDir(root).filePath(QStringLiteral("brenvik-errors/") + url.host() + QLatin1Char('/') + project);
    queue->_clock = options.clock ? options.clock : &platform::systemClock();
    queue->_network = new platform::http::NetworkAccess(queue.get());
    QDir().mkpath(queue->_directory);
    // Send what an earlier run left behind.
    QMetaObject::invokeMethod(queue.get(), &NativeEventQueue::drain, Qt::QueuedConnection);
    return queue;
}

NativeEventQueue::~NativeEventQueue() {
    if (_reply) {
        // abort() makes the reply emit finished(), so the connection is cut first; otherwise the
        // signal would call into a queue that is being destroyed.
        _reply->disconnect(this);
        _reply->abort();
    }
}

void NativeEventQueue::enqueue(QByteArray event) {
    // The queued call runs on the queue's own thread, so files and flags are touched there only.
    // Qt drops the call if the queue is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, event = std::move(event)] {
            // Checked when the call runs, because close() may have removed the folder since the
            // event was handed in.
            if (!_active)
                return;
            write(event);
            drain();
        },
        Qt::QueuedConnection);
}

// Two writes at clock time 5000 get 5000 and 5001; if the clock then falls back to 4000, the next
// gets 5002.
qint64 NativeEventQueue::nextFileTime() {
    // Strictly increasing, so events written within one millisecond keep their order.
    _lastFileTime = std::max(_clock->nowMs(), _lastFileTime + 1);
    return _lastFileTime;
}

void NativeEventQueue::write(const QByteArray& event) {
    const QString name =
        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
    const QString path = QDir(_directory).filePath(name);
    // Data goes to a temporary file that commit() renames into place, so a failed write leaves no
    // half-written event under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(event) != event.size() || !file.commit()) {
        qCWarning(lcNativeMonitoring) << "An error event could not be written to the queue folder";
        return;
    }
    // ReadWrite is used because opening for writing alone would truncate the event just saved.
    QFile written(path);
    if (written.open(QIODevice::ReadWrite))
        written.setFileTime(QDateTime::fromMSecsSinceEpoch(nextFileTime(), Qt::UTC),
                            QFileDevice::FileModificationTime);
}

void NativeEventQueue::drain() {
    if (!_active || _uploading)
        return;
    std::vector<Entry> entries;
    const QFileInfoList listed =
        QDir(_directory)
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Unsorted);
    for (const QFileInfo& info : listed) {
        const QDateTime time = info.lastModified();
        // An unreadable time counts as the earliest possible, so the entry expires.
        entries.push_back(
            Entry{info, time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min()});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.timeMs < b.timeMs; });
    // The list is sorted oldest first, so the oldest go: with 32 entries and a limit of 30, the
    // first two are removed.
    const std::size_t excess = entries.size() > maxFiles ? entries.size() - maxFiles : 0;
    for (std::size_t i = 0; i < excess; ++i)
        removeEntry(entries[i].info);
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(excess));

    const qint64 now = _clock->nowMs();
    std::vector<Entry> surviving;
    for (const Entry& entry : entries) {
        // The sentinel is tested first because subtracting it from the current time would
        // overflow. An entry exactly as old as the limit is kept.
        if (entry.timeMs == std::numeric_limits<qint64>::min() || now - entry.timeMs > maxAgeMs)
            removeEntry(entry.info);
        else
            surviving.push_back(entry);
    }

    for (const Entry& entry : surviving) {
        QFile file(entry.info.absoluteFilePath());
        QByteArray body;
        const bool read = entry.info.isFile() && file.open(QIODevice::ReadOnly);
        if (read)
            body = file.readAll();
        const auto parsed = read ? platform::parseJson(body) : std::nullopt;
        if (!parsed || !parsed->is_object()) {
            // One bad file must not hold back the others: set it aside and go on with the next.
            qCWarning(lcNativeMonitoring)
                << "Removing an unreadable error event file from the queue:" << entry.info.fileName();
            removeEntry(entry.info);
            continue;
        }
        QNetworkRequest request(_endpoint);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("X-Sentry-Auth", "Sentry sentry_version=7, sentry_key=" + _publicKey.toUtf8());
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        request.setTransferTimeout(idleTimeoutMs);
        _uploading = true;
        QNetworkReply* reply = _network->post(request, body);
        _reply = reply;
        const QString path = entry.info.absoluteFilePath();
        // Owned by the reply, so the timer disappears with it and cannot fire on a deleted object.
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
        deadline->start(uploadTimeoutMs);
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, path] { uploadFinishedWith(reply, path); });
        // Only one upload starts per drain. The remaining files wait for the drain that follows an
        // accepted upload, or for a later enqueue.
        return;
    }
}

void NativeEventQueue::uploadFinishedWith(QNetworkReply* reply, const QString& path) {
    // The reply is still emitting its signal here, so it must not be deleted directly.
    reply->deleteLater();
    _uploading = false;
    // Without an HTTP response the attribute is empty and reads as 0, so a network failure counts
    // as not accepted.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool accepted = _active && status >= 200 && status <= 299;
    if (accepted)
        QFile::remove(path);
    else if (_active)
        qCWarning(lcNativeMonitoring) << "The error collector did not accept an event; status" << status;
    emit uploadFinished(accepted);
    // After a refusal the file stays and no drain follows, since that would resend the same file
    // at once. The next enqueue tries it again.
    if (accepted)
        drain();
}

void NativeEventQueue::close() {
    // Cleared before the abort, because the aborted reply still reaches uploadFinishedWith(),
    // which then neither logs a warning nor starts another upload.
    _active = false;
    if (_reply) {
        _reply->abort();
        _reply = nullptr;
    }
    QDir(_directory).removeRecursively();
}

} // namespace brenvik

#include "moc_native_event_queue.cpp"
