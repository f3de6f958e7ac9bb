#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

namespace brenvik {

class RemoteLink;

// Opens a saved file ("file:" address) with the device's default application.
using FileOpener = std::function<void(QUrl file)>;

// 50 MiB: larger files are refused before anything is sent.
inline constexpr qsizetype maxUploadBytes = 52'428'800;

// Puts a file on the cloud service for the engine ("/upload"); its reference. RpcFailure "That file is too
// large (at most 50 MB).", the answer's text, or "Upload failed (<status>)."; a network failure passes on.
[[nodiscard]] QCoro::Task<QString> uploadFile(RemoteLink& link, QString name, QByteArray bytes);

// Fetches a call recording ("/file"), saves it in this run's private folder and opens it. A refusal is
// only a toast; a network failure passes on.
[[nodiscard]] QCoro::Task<void> downloadRecording(RemoteLink& link, QString ref, FileOpener opener);

// The file name a recording is saved under: the reference's last part when it is a plain audio file name,
// else "recording.wav". The name comes from the server, so nothing else is trusted.
QString recordingFileName(const QString& ref);

} // namespace brenvik
