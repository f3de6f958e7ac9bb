#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <list>
#include <memory>

namespace platform::http {
class HttpClient;
}

namespace harlune::ui {

/**
 * @brief The map tiles of every map in the process, by address: the most recently drawn ones kept in memory,
 * the missing ones fetched once each over HTTP with the tile client's user agent. A tile that failed is not
 * asked for again for a while, so a broken server is not hammered on every frame.
 *
 * Maps read the tiles while they are drawn, which the scene graph may do on its render thread, so the
 * tiles in memory are behind a lock; fetches are made on the cache's own thread only.
 */
class TileCache : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype defaultCapacity = 512;

    /** @brief The process's cache, ended as the application ends. */
    static TileCache& instance();

    explicit TileCache(QObject* parent = nullptr);
    ~TileCache() override;

    /** @brief The tile when it is in memory (and marks it as recently used), else a null image. */
    QImage find(const QString& url);
    /** @brief Starts fetching the tile unless it is here, on its way, or failed a moment ago (from another
     * thread, once the cache's own thread takes the request up). */
    void request(const QUrl& url);
    /** @brief Puts a tile in memory as if it had been fetched. */
    void insert(const QString& url, QImage image);
    bool contains(const QString& url) const;
    qsizetype size() const;
    qsizetype pending() const { return _pending.size(); }
    void setCapacity(qsizetype capacity);
    /** @brief Forgets every tile and every failure (requests on their way still land). */
    void clear();

Q_SIGNALS:
    /** @brief A tile came in (or failed); maps redraw. */
    void tilesChanged();

private:
    struct Entry {
        QImage image{};
        std::list<QString>::iterator use{};
    };
    QCoro::Task<void> fetch(QUrl url);
    // With _lock held.
    void evict();

    std::unique_ptr<platform::http::HttpClient> _client;
    // Guards _images, _uses and _capacity.
    mutable QMutex _lock;
    QHash<QString, Entry> _images{};
    std::list<QString> _uses{};
    QSet<QString> _pending{};
    QHash<QString, qint64> _failedAt{};
    qsizetype _capacity = defaultCapacity;
};

} // namespace harlune::ui
