/*
 * Keeps map tiles in memory by address, drops the least recently used ones beyond the capacity,
 * and fetches missing ones over HTTP. A call to request ends in fetch, which stores either the
 * image or the time of the failure and then emits tilesChanged so that maps look again. _uses
 * lists the addresses from the longest unused to the latest, and each entry of _images holds its
 * iterator into that list, so the two have to change together under _lock.
 */
#include "harlune_ui/ui/map_picker/tile_cache.h"

#include "harlune_ui/ui/map_picker/map_services.h"
#include "platform/http/http_client.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>

#include <chrono>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(tilesLog, "harlune.ui.map")

constexpr qint64 retryAfterMs = 30'000;
constexpr qsizetype maxTileBytes = 2 * 1024 * 1024;

} // namespace

// The thread that makes the first call becomes the cache's thread, on which request starts its
// fetches.
TileCache& TileCache::instance() {
    static QPointer<TileCache> cache;
    if (!cache) {
        cache = new TileCache;
        // Ended as the application begins to end: as its child, the cache's network access would go only
        // after Qt had taken down what it needs to end its own parts, which were then left behind.
        qAddPostRoutine([] { delete cache.data(); });
    }
    return *cache;
}

TileCache::TileCache(QObject* parent)
    : QObject(parent)
    , _client(std::make_unique<platform::http::HttpClient>()) {}

// Defined here because the header just declares HttpClient, and unique_ptr needs the full type to
// delete it.
TileCache::~TileCache() = default;

QImage TileCache::find(const QString& url) {
    const QMutexLocker locked(&_lock);
    const auto found = _images.find(url);
    if (found == _images.end())
        return {};
    // splice moves the node to the end without copying it, so the stored iterator stays valid.
    _uses.splice(_uses.end(), _uses, found->use);
    return found->image;
}

bool TileCache::contains(const QString& url) const {
    const QMutexLocker locked(&_lock);
    return _images.contains(url);
}

qsizetype TileCache::size() const {
    const QMutexLocker locked(&_lock);
    return _images.size();
}

void TileCache::request(const QUrl& url) {
    // Network requests belong to the cache's thread: a request from another one is handed over to it.
    if (QThread::currentThread() != thread()) {
        // With the cache as context, a queued call is dropped if the cache is gone by then.
        QMetaObject::invokeMethod(
            this, [this, url] { request(url); }, Qt::QueuedConnection);
        return;
    }
    const QString key = url.toString();
    if (_pending.contains(key) || contains(key))
        return;
    const auto failed = _failedAt.find(key);
    if (failed != _failedAt.end()) {
        // A tile that failed at 100,000 ms is not asked for again before 130,000 ms.
        if (QDateTime::currentMSecsSinceEpoch() - *failed < retryAfterMs)
            return;
        _failedAt.erase(failed);
    }
    // Marked before the fetch starts, so a repeated request for the same tile stops at the check
    // above while this one is on its way.
    _pending.insert(key);
    fetch(url);
}

void TileCache::insert(const QString& url, QImage image) {
    // A null image is how find reports a miss, so one is not stored.
    if (image.isNull())
        return;
    const QMutexLocker locked(&_lock);
    const auto found = _images.find(url);
    if (found != _images.end()) {
        found->image = std::move(image);
        _uses.splice(_uses.end(), _uses, found->use);
        return;
    }
    // The address goes into the list first, as the entry takes the iterator to this new last node.
    _uses.push_back(url);
    _images.insert(url, {std::move(image), std::prev(_uses.end())});
    evict();
}

void TileCache::setCapacity(qsizetype capacity) {
    const QMutexLocker locked(&_lock);
    // With a capacity of 0, evict would throw out the tile that was just inserted.
    _capacity = std::max<qsizetype>(1, capacity);
    evict();
}

void TileCache::clear() {
    const QMutexLocker locked(&_lock);
    _images.clear();
    _uses.clear();
    _failedAt.clear();
}

void TileCache::evict() {
    while (_images.size() > _capacity && !_uses.empty()) {
        _images.remove(_uses.front());
        _uses.pop_front();
    }
}

QCoro::Task<void> TileCache::fetch(QUrl url) {
    // The cache may be destroyed while the answer is awaited, so this pointer is checked before a
    // member is touched again.
    QPointer<TileCache> self(this);
    const QString key = url.toString();
    QImage image;
    try {
        platform::http::ClientRequest request;
        request.url = url;
        request.timeout = std::chrono::seconds(20);
        request.maxBodyBytes = maxTileBytes;
        request.setHeader("User-Agent", mapServices().tileUserAgent);
        auto sending = _client->send(std::move(request));
        const platform::http::ClientResponse response = co_await std::move(sending);
        if (response.status == 200)
            image = QImage::fromData(response.body);
        if (image.isNull())
            qCInfo(tilesLog) << "tile" << url.path() << "answered" << response.status;
    } catch (const std::exception& error) {
        qCInfo(tilesLog) << "tile" << url.path() << "failed:" << error.what();
    }
    if (!self)
        co_return;
    _pending.remove(key);
    if (image.isNull())
        _failedAt.insert(key, QDateTime::currentMSecsSinceEpoch());
    else
        insert(key, std::move(image));
    // Sent after failures too, and with _lock free, so a connected map can call find or contains
    // directly.
    Q_EMIT tilesChanged();
}

} // namespace harlune::ui

#include "moc_tile_cache.cpp"
