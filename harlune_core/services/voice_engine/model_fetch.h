#pragma once

#include "platform/async/cancel_source.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

namespace platform::http {
class HttpClient;
}

namespace harlune {

// `path` (beginning with "/") under the host address `host`, which may carry a path of its own.
QUrl urlUnder(QUrl host, const QString& path);

// The most a voice file's body without a Content-Length may bring: no voice file comes near it (the largest,
// the hearing model for more languages, is about 550 MB).
inline constexpr qint64 kMostVoiceFileBytes = 2'000'000'000;

// Streams a GET of `url` into `target` + ".part" and renames it to `target` once the whole body is there,
// so an interrupted fetch never leaves a file under the final name. A status other than 200 throws what
// `statusError` makes of it; a body shorter than announced, or one without a length that grows past
// `mostWithoutLength`, throws VoiceModelError; transport failures and time-outs pass unchanged. The partial
// file is removed on every failure. Cancelling `cancel` ends the fetch with CancelledError, also mid-body.
QCoro::Task<void> fetchToFile(platform::http::HttpClient& client, QUrl url, QString target,
                              std::function<QString(int status)> statusError,
                              QPointer<platform::CancelSource> cancel,
                              qint64 mostWithoutLength = kMostVoiceFileBytes);

} // namespace harlune
