#include "harlune_core/services/speech/speech.h"

#include "harlune_core/services/downloads/download_cap.h"
#include "harlune_core/services/speech/speech_error.h"
#include "platform/async/cancel_source.h"
#include "platform/async/timeout_error.h"
#include "platform/http/client_error.h"
#include "platform/http/client_stream.h"
#include "platform/http/http_client.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace harlune {

namespace {

// A file the catalogue gives no size for may bring this much at most; no speech model comes near it.
constexpr qint64 kMostWithoutSize = qint64(8) << 30;

// What a body without a length may bring beyond the catalogue's size: that size is rounded to megabytes and a
// model file may change a little, so half as much again, at least 16 MiB.
constexpr SizeMargin kSizeMargin{2, qint64(16) << 20};

struct DownloadFile {
    QUrl url;
    QString target;
    bool reportsProgress = false;
};

// Streams one file into `target`.part and renames it into place. The answer's length, else the
// catalogue's size, is the whole the progress is measured against.
QCoro::Task<void> fetchInto(platform::http::HttpClient& client, DownloadFile file, SpeechEntry entry,
                            Speech::ProgressFn onProgress, QPointer<platform::CancelSource> cancel) {
    platform::http::ClientRequest request;
    request.url = file.url;
    request.cancel = cancel;
    std::unique_ptr<platform::http::ClientStream> stream;
    try {
        stream = co_await client.openStream(request);
    } catch (const platform::http::HttpStatusError& error) {
        throw SpeechError(QStringLiteral("Download failed (%1) for %2").arg(error.status()).arg(entry.name));
    }
    if (stream->status() != 200)
        throw SpeechError(
            QStringLiteral("Download failed (%1) for %2").arg(stream->status()).arg(entry.name));
    // Keeps what waits in memory small while the disk catches up.
    stream->setReadBufferSize(8 * 1024 * 1024);
    bool lengthKnown = false;
    const qint64 length = stream->header("Content-Length").toLongLong(&lengthKnown);
    lengthKnown = lengthKnown && length > 0;
    const qint64 catalogueBytes = entry.sizeMb * 1024 * 1024;
    const qint64 total = lengthKnown ? length : catalogueBytes;
    const qint64 cap = downloadCap(lengthKnown ? length : 0, catalogueBytes, kSizeMargin, kMostWithoutSize);

    const QString part = file.target + QStringLiteral(".part");
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw SpeechError(QStringLiteral("Download failed for %1: %2").arg(entry.name, out.errorString()));
    qint64 received = 0;
    while (std::optional<QByteArray> piece = co_await stream->nextChunk()) {
        if (received + piece->size() > cap) {
            out.close();
            QFile::remove(part);
            throw SpeechError(
                QStringLiteral("Download failed for %1: it %2.").arg(entry.name, wentPast(cap)));
        }
        if (out.write(*piece) != piece->size())
            throw SpeechError(
                QStringLiteral("Download failed for %1: %2").arg(entry.name, out.errorString()));
        received += piece->size();
        if (file.reportsProgress && onProgress)
            onProgress(total > 0 ? std::clamp(double(received) / double(total), 0.0, 1.0) : 0.0);
        if (cancel && cancel->isCancelled())
            throw platform::CancelledError();
    }
    out.close();
    // A body that ends short of its length is a broken transfer, not a model.
    if (lengthKnown && received < length)
        throw SpeechError(QStringLiteral("Download failed for %1: it stopped early (%2 of %3 bytes).")
                              .arg(entry.name)
                              .arg(received)
                              .arg(length));
    // rename() replaces an older file of the name in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file.target).constData()) != 0)
        throw SpeechError(
            QStringLiteral("Download failed for %1: the file could not be put in place.").arg(entry.name));
}

} // namespace

QCoro::Task<void> Speech::download(SpeechEntry entry, bool voice, ProgressFn onProgress,
                                   QPointer<platform::CancelSource> cancel) {
    // The id names the file: one plain name, never a path out of the models folder.
    if (entry.id.isEmpty() || entry.id.contains(u'/') || entry.id.contains(u'\\') || entry.id == u"." ||
        entry.id == u"..")
        throw SpeechError(QStringLiteral("Download failed for %1: the catalogue gives no usable file name.")
                              .arg(entry.name));
    QList<DownloadFile> files;
    if (voice) {
        const QString onnx =
            QDir(_modelsDir).filePath(QStringLiteral("tts/") + entry.id + QStringLiteral(".onnx"));
        files = {{QUrl(entry.url), onnx, true},
                 {QUrl(entry.url + QStringLiteral(".json")), onnx + QStringLiteral(".json"), false}};
    } else {
        files = {{QUrl(entry.url), QDir(_modelsDir).filePath(QStringLiteral("stt/") + entry.id), true}};
    }
    platform::http::HttpClient client;
    for (const DownloadFile& file : std::as_const(files))
        co_await fetchInto(client, file, entry, onProgress, cancel);
    if (onProgress)
        onProgress(1.0);
}

} // namespace harlune
