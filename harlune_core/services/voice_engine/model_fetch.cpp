#include "harlune_core/services/voice_engine/model_fetch.h"
#include "harlune_core/services/downloads/download_cap.h"
#include "harlune_core/services/voice_engine/voice_model_error.h"
#include "platform/http/client_error.h"
#include "platform/http/http_client.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <memory>

namespace harlune {

namespace {

using namespace std::chrono_literals;

// Until the answer's header; then each read of the body.
constexpr auto kHeaderTimeout = 60s;
constexpr auto kIdleTimeout = 120s;
// Held in memory while the disk catches up.
constexpr qint64 kReadBufferBytes = 8 << 20;

// Removes the partial file unless it was put in place.
struct PartFile {
    QString path;
    bool kept = false;
    ~PartFile() {
        if (!kept)
            QFile::remove(path);
    }
};

} // namespace

QUrl urlUnder(QUrl host, const QString& path) {
    QString base = host.path();
    if (base.endsWith(u'/'))
        base.chop(1);
    host.setPath(base + path);
    return host;
}

QCoro::Task<void> fetchToFile(platform::http::HttpClient& client, QUrl url, QString target,
                              std::function<QString(int status)> statusError,
                              QPointer<platform::CancelSource> cancel, qint64 mostWithoutLength) {
    platform::http::ClientRequest request;
    request.url = url;
    request.timeout = kHeaderTimeout;
    request.cancel = std::move(cancel);
    std::unique_ptr<platform::http::ClientStream> stream;
    try {
        stream = co_await client.openStream(request, kIdleTimeout);
    } catch (const platform::http::HttpStatusError& answer) {
        throw VoiceModelError(statusError(answer.status()));
    }
    if (stream->status() != 200)
        throw VoiceModelError(statusError(stream->status()));
    stream->setReadBufferSize(kReadBufferBytes);

    PartFile part{target + QStringLiteral(".part")};
    QFile file(part.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw VoiceModelError(
            QStringLiteral("Could not write %1: %2.").arg(QFileInfo(target).fileName(), file.errorString()));
    bool announced = false;
    const qint64 length = stream->header("Content-Length").trimmed().toLongLong(&announced);
    // The voice files' table gives no sizes: without a length only the most bounds the body.
    const qint64 cap = downloadCap(announced ? length : 0, std::nullopt, {}, mostWithoutLength);
    qint64 held = 0;
    while (std::optional<QByteArray> chunk = co_await stream->nextChunk()) {
        if (held + chunk->size() > cap)
            throw VoiceModelError(QStringLiteral("The download of %1 %2, so it was stopped.")
                                      .arg(QFileInfo(target).fileName(), wentPast(cap)));
        if (file.write(*chunk) != chunk->size())
            throw VoiceModelError(QStringLiteral("Could not write %1: %2.")
                                      .arg(QFileInfo(target).fileName(), file.errorString()));
        held += chunk->size();
    }
    file.close();
    if (announced && held < length)
        throw VoiceModelError(QStringLiteral("The download of %1 ended early (%2 of %3 bytes).")
                                  .arg(QFileInfo(target).fileName())
                                  .arg(held)
                                  .arg(length));
    QFile::remove(target);
    if (!QFile::rename(part.path, target))
        throw VoiceModelError(QStringLiteral("Could not put %1 in place.").arg(QFileInfo(target).fileName()));
    part.kept = true;
}

} // namespace harlune
