#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/download_error.h"
#include "harlune_core/services/downloads/download_cap.h"
#include "platform/async/clock.h"
#include "platform/http/client_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace harlune {

namespace {

using namespace std::chrono_literals;

constexpr auto kProgressGap = 250ms;
// Until the answer's header; then each read of the body.
constexpr auto kHeaderTimeout = 60s;
constexpr auto kIdleTimeout = 120s;
constexpr qint64 kReadBufferBytes = 8 << 20;

QString stoppedEarly() {
    return QStringLiteral("Download stopped early. Press Download again to carry on.");
}

// What a download without a length may grow to beyond the size the catalogue gives: files of a quantisation
// change a little when a repository is updated.
constexpr SizeMargin kSizeMargin{50, qint64(1) << 20};

QString tooLarge(qint64 cap) {
    return QStringLiteral("The download %1, more than the model can be, so it was stopped.")
        .arg(wentPast(cap));
}

QString notAModel() {
    return QStringLiteral("That link did not give a model file.");
}

// The name comes with a link the owner pasted: it must stay a plain file name in the models folder.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

bool startsWithModelMagic(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == "GGUF";
}

// Checks the finished partial file and puts it in place.
void finish(const QString& partPath, const QString& finalPath) {
    if (!startsWithModelMagic(partPath)) {
        QFile::remove(partPath);
        throw DownloadError(notAModel());
    }
    std::error_code failed;
    std::filesystem::rename(partPath.toStdString(), finalPath.toStdString(), failed);
    if (failed)
        throw DownloadError(QStringLiteral("The model file could not be put in place: %1.")
                                .arg(QString::fromStdString(failed.message())));
}

// "bytes */N" of a 416 answer: the length the server has, when it says so.
std::optional<qint64> unsatisfiedLength(const QByteArray& contentRange) {
    const QByteArray value = contentRange.trimmed();
    if (!value.startsWith("bytes */"))
        return std::nullopt;
    bool ok = false;
    const qint64 length = value.mid(8).toLongLong(&ok);
    return ok && length >= 0 ? std::optional<qint64>(length) : std::nullopt;
}

// The first byte of a 206 answer's "bytes first-last/length"; nullopt when it does not say.
std::optional<qint64> rangeStart(const QByteArray& contentRange) {
    const QByteArray value = contentRange.trimmed();
    const qsizetype dash = value.indexOf('-');
    if (!value.startsWith("bytes ") || dash < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 first = value.mid(6, dash - 6).trimmed().toLongLong(&ok);
    return ok && first >= 0 ? std::optional<qint64>(first) : std::nullopt;
}

QByteArray headerOf(const platform::http::HeaderList& headers, const QByteArray& name) {
    for (const auto& field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return {};
}

// Hugging Face marks the refusal of a gated repository whose licence was not accepted with this error code;
// any other refusal comes from the file host itself (a mirror, an expired link, a firewall).
bool isGatedRepoAnswer(const platform::http::HeaderList& headers) {
    return headerOf(headers, "X-Error-Code").trimmed() == "GatedRepo";
}

DownloadError statusError(int status, const QUrl& url, const platform::http::HeaderList& headers = {}) {
    if ((status == 401 || status == 403) && isGatedRepoAnswer(headers))
        return DownloadError(
            QStringLiteral("Hugging Face needs you to accept this model’s licence on its page "
                           "first (or it is private)."));
    if (status == 401 || status == 403)
        return DownloadError(
            QStringLiteral("The file host %1 refused the download (%2).").arg(url.host()).arg(status));
    return DownloadError(QStringLiteral("Download failed (%1).").arg(status));
}

} // namespace

QCoro::Task<void> BuiltinEngine::download(QUrl url, QString fileName, ProgressFn onProgress,
                                          QPointer<platform::CancelSource> cancel,
                                          std::optional<qint64> expectedSize) {
    auto report = [&onProgress](double fraction) {
        if (onProgress)
            onProgress(fraction);
    };
    if (!isPlainFileName(fileName))
        throw DownloadError(notAModel());
    QDir().mkpath(modelsDir());
    const QString finalPath = QDir(modelsDir()).filePath(fileName);
    if (QFileInfo::exists(finalPath)) {
        report(1.0);
        co_return;
    }
    const QString partPath = finalPath + QStringLiteral(".part");
    const qint64 already = QFileInfo(partPath).isFile() ? QFileInfo(partPath).size() : 0;

    // Bytes asked to be skipped: those of the partial file, or none once the download starts over.
    qint64 resumeFrom = already;
    std::unique_ptr<platform::http::ClientStream> stream;
    int status = 0;
    while (true) {
        platform::http::ClientRequest request;
        request.url = url;
        request.timeout = kHeaderTimeout;
        request.cancel = cancel;
        if (resumeFrom > 0)
            request.setHeader("Range", "bytes=" + QByteArray::number(resumeFrom) + "-");
        try {
            stream = co_await _client.openStream(request, kIdleTimeout);
        } catch (const platform::http::HttpStatusError& answer) {
            // A partial file that already holds everything: the server cannot serve a range past its end.
            if (answer.status() == 416 && resumeFrom > 0 &&
                unsatisfiedLength(headerOf(answer.headers(), "Content-Range")) == resumeFrom) {
                finish(partPath, finalPath);
                report(1.0);
                co_return;
            }
            throw statusError(answer.status(), url, answer.headers());
        }
        status = stream->status();
        if (status != 200 && status != 206)
            throw statusError(status, url);
        if (status == 200 || rangeStart(stream->header("Content-Range")) == resumeFrom)
            break;
        // Bytes from anywhere but the partial file's end would corrupt it: ask for the whole file instead,
        // once; the partial file is only replaced when that answer comes.
        if (resumeFrom == 0)
            throw statusError(status, url);
        stream.reset();
        resumeFrom = 0;
    }
    // Qt would otherwise hold as much of the body in memory as arrives faster than the disk takes it.
    stream->setReadBufferSize(kReadBufferBytes);

    QFile part(partPath);
    // Chunks are large already; unbuffered, what was received is on disk when a transfer breaks.
    const QIODevice::OpenMode mode =
        status == 206 && resumeFrom > 0 ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!part.open(mode | QIODevice::Unbuffered))
        throw DownloadError(
            QStringLiteral("The model file could not be written: %1.").arg(part.errorString()));
    bool lengthKnown = false;
    qint64 total = stream->header("Content-Length").trimmed().toLongLong(&lengthKnown);
    if (!lengthKnown || total < 0)
        total = 0;
    if (total > 0 && status == 206)
        total += resumeFrom;
    qint64 held = status == 206 ? resumeFrom : 0;
    const std::optional<qint64> expected = expectedSize && *expectedSize > 0 ? expectedSize : std::nullopt;
    const qint64 cap = downloadCap(total, expected, kSizeMargin, _maxDownloadBytes);
    auto lastReport = _clock->steadyNow();

    while (std::optional<QByteArray> chunk = co_await stream->nextChunk()) {
        if (held + chunk->size() > cap) {
            part.close();
            QFile::remove(partPath);
            throw DownloadError(tooLarge(cap));
        }
        if (part.write(*chunk) != chunk->size())
            throw DownloadError(
                QStringLiteral("The model file could not be written: %1.").arg(part.errorString()));
        held += chunk->size();
        const auto now = _clock->steadyNow();
        if (total > 0 && now - lastReport > kProgressGap) {
            lastReport = now;
            report(double(held) / double(total));
        }
    }
    part.close();
    // A body without a length ends the same way whether it is whole or its connection broke: only the size
    // the catalogue gives tells them apart.
    const qint64 whole = total > 0 ? total : expected.value_or(0);
    if (whole > 0 && QFileInfo(partPath).size() < whole)
        throw DownloadError(stoppedEarly());
    finish(partPath, finalPath);
    report(1.0);
}

} // namespace harlune
