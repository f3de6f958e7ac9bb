/*
 * Moves files between this device and the cloud service over plain HTTP requests that carry the
 * link's authentication headers. An upload yields a reference that other engine calls can pass on;
 * a download turns such a reference into a local file and hands it to the opener. Both coroutines
 * keep a reference to the link across their suspensions, so the link must outlive them.
 */
#include "brenvik_remote_ui/services/file_transfer.h"

#include "brenvik_remote_ui/rpc/answer_reading.h"
#include "brenvik_remote_ui/rpc/remote_link.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "platform/core/user_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>

namespace brenvik {

namespace {

constexpr std::chrono::minutes fileTransferTimeout{5};

// Recordings of this run go into one folder only this user can enter, made on first use and removed at
// exit, so another account on the device can neither read them nor plant a file under a name we open.
QString recordingFolder() {
    static std::unique_ptr<QTemporaryDir> folder;
    // A folder that could not be created stays invalid, so the next call tries again instead of
    // reusing it.
    if (!folder || !folder->isValid()) {
        folder = std::make_unique<QTemporaryDir>(
            QDir::temp().filePath(QStringLiteral("brenvik-recordings-XXXXXX")));
        if (!folder->isValid())
            throw platform::UserError(QStringLiteral("The recording couldn’t be saved."));
        QFile::setPermissions(folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder->path();
}

} // namespace

QString recordingFileName(const QString& ref) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    static const QRegularExpression plainAudio(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]{0,79}$"));
    static const QRegularExpression audioExtension(QStringLiteral("\\.(wav|mp3|m4a|ogg|opus|webm|flac|aac)$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    // split returns at least one part, so last() is valid even for an empty reference. For
    // example, "calls/7/a-12.mp3" gives "a-12.mp3", while "calls/.hidden.mp3" starts with a dot
    // and "calls/notes.txt" has no audio extension, so both become "recording.wav".
    const QString last = ref.split(separators).last();
    if (plainAudio.match(last).hasMatch() && audioExtension.match(last).hasMatch())
        return last;
    return QStringLiteral("recording.wav");
}

QCoro::Task<QString> uploadFile(RemoteLink& link, QString name, QByteArray bytes) {
    // A file of exactly 52,428,800 bytes still passes.
    if (bytes.size() > maxUploadBytes)
        throw RpcFailure::unanswered(QStringLiteral("That file is too large (at most 50 MB)."));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("name"), name);
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = link.uri(QStringLiteral("http"), QStringLiteral("/upload"), query);
    auto headersTask = link.authHeaders();
    request.headers = co_await std::move(headersTask);
    // Goes after the assignment of the authentication headers, which replaces the whole header
    // collection.
    request.setHeader("Content-Type", "application/octet-stream");
    request.body = std::move(bytes);
    request.timeout = fileTransferTimeout;
    auto send = link.http().send(std::move(request));
    const platform::http::ClientResponse response = co_await std::move(send);
    if (response.status != 200) {
        if (!response.body.isEmpty())
            throw RpcFailure::answer(QString::fromUtf8(response.body));
        throw RpcFailure::answer(QStringLiteral("Upload failed (%1).").arg(response.status));
    }
    const std::optional<Json> answer = platform::parseJson(response.body);
    // The dereference below relies on unreadable() leaving by exception.
    if (!answer)
        answers::unreadable();
    co_return answers::text(platform::fields::member(answers::object(*answer), "ref"));
}

QCoro::Task<void> downloadRecording(RemoteLink& link, QString ref, FileOpener opener) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ref"), ref);
    platform::http::ClientRequest request;
    request.url = link.uri(QStringLiteral("http"), QStringLiteral("/file"), query);
    auto headersTask = link.authHeaders();
    request.headers = co_await std::move(headersTask);
    request.timeout = fileTransferTimeout;
    auto send = link.http().send(std::move(request));
    const platform::http::ClientResponse response = co_await std::move(send);
    if (response.status != 200) {
        link.toast(response.body.isEmpty() ? QStringLiteral("The recording isn’t available.")
                                           : QString::fromUtf8(response.body));
        co_return;
    }
    const QString path = QDir(recordingFolder()).filePath(recordingFileName(ref));
    // QSaveFile writes to a temporary file and puts it under the final name on commit, so a short
    // write leaves no partial recording there. The opener therefore runs after the commit. An
    // existing file of the same name is replaced.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(response.body) != response.body.size() ||
        !file.commit())
        throw platform::UserError(QStringLiteral("The recording couldn’t be saved."));
    // An empty opener is allowed; the recording is then just saved.
    if (opener)
        opener(QUrl::fromLocalFile(path));
}

} // namespace brenvik
