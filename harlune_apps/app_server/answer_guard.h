#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace harlune {

// Writes the answer of one request into the reply it is given.
using SiteHandler = std::function<QCoro::Task<void>(platform::http::Request request, SiteReply reply)>;
// Receives one line (no line break) about a failed request.
using FailureLog = std::function<void(const QString& line)>;

// Writes one line to `log`, or to standard error when it is empty; control characters and line separators
// of outside text become blanks, so the line stays one line.
void logFailure(const FailureLog& log, const QString& line);

// Runs `handler` for one request and gives the answer to send; nothing escapes. A data refusal
// (AppDataError) is answered 400 {"error": its sentence}, an HttpError of 400-499 with its status and
// {"error": its message}; any other failure writes one line "app <site>: <path> failed: <error>" to
// `log` (standard error when empty) and is answered 500 {"error": "Something went wrong."}. When the
// failure cannot be answered (the reply was already finished, or writing the error answer itself
// fails), that is logged once and the connection is closed after whatever was sent.
QCoro::Task<platform::http::Response> answerGuarded(platform::http::Request request, SiteHandler handler,
                                                    QString siteName, FailureLog log = {});

} // namespace harlune
