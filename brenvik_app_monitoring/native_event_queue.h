#pragma once

#include "platform/async/clock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace brenvik {

// Keeps scrubbed error events on disk until the collector has accepted them and uploads them one at a
// time, oldest first. Every step runs on the event loop of the queue's thread; enqueue() may be called
// from any thread.
//
// Files are written atomically; the queue order is the file's modification time, which the queue sets
// from its clock when it writes the file (birth times are not available on every Linux file system).
class NativeEventQueue : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Root of the event folders; empty means the user's cache folder.
        QString cacheRoot;
        // Source of "now" for the ages of files; the system clock when null.
        platform::Clock* clock = nullptr;
        // The scheme a DSN must have; only tests change it (to reach a local collector over http).
        QString requiredScheme = QStringLiteral("https");
        // Tests only: uploads go to this scheme, host and port instead of the DSN's.
        QUrl uploadBase;
    };

    static constexpr int maxFiles = 30;
    static constexpr qint64 maxAgeMs = 2'592'000'000; // 30 days

    // Nothing when the DSN is refused.
    static std::shared_ptr<NativeEventQueue> create(const QString& dsn, const Options& options);
    static std::shared_ptr<NativeEventQueue> create(const QString& dsn) { return create(dsn, Options()); }
    ~NativeEventQueue() override;

    // Schedules the write of one encoded event and a drain; returns at once.
    void enqueue(QByteArray event);
    // Stops for good: cancels the upload in flight and deletes this DSN's event folder.
    void close();

    bool isActive() const { return _active; }
    bool isUploading() const { return _uploading; }
    const QString& directory() const { return _directory; }
    const QUrl& endpoint() const { return _endpoint; }
    const QString& publicKey() const { return _publicKey; }

signals:
    // After each upload completes (tests wait on it).
    void uploadFinished(bool accepted);

private:
    NativeEventQueue() = default;
    void write(const QByteArray& event);
    void drain();
    void uploadFinishedWith(QNetworkReply* reply, const QString& path);
    qint64 nextFileTime();

    QString _directory;
    QUrl _endpoint;
    QString _publicKey;
    bool _active = true;
    bool _uploading = false;
    platform::Clock* _clock = nullptr;
    qint64 _lastFileTime = 0;
    QNetworkAccessManager* _network = nullptr;
    QPointer<QNetworkReply> _reply;
    QTimer* _deadline = nullptr;
};

} // namespace brenvik
