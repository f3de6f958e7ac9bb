#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace harlune {

// How long a hearing server may take: to begin answering, then for the body once it began, and (when set)
// for the whole request.
struct HearingLimits {
    std::chrono::milliseconds startTimeout{30'000};
    std::chrono::milliseconds bodyTimeout{30'000};
    std::optional<std::chrono::milliseconds> totalTimeout;
};

// Why a hearing request gave no answer.
enum class HearingFailure {
    none,
    unreachable, // no connection, or it broke before a whole answer
    status,      // an answer with another status than 200
    timedOut,    // a limit ran out and the request was aborted
    unreadable,  // the body is not a JSON object
};

struct HearingAnswer {
    // The server's JSON object when the request succeeded.
    std::optional<Json> json;
    HearingFailure failure = HearingFailure::none;
    // The HTTP status when an answer came, else 0.
    int status = 0;
    // Qt's description of a network failure, for logs.
    QString detail;

    bool ok() const { return failure == HearingFailure::none; }
};

// Posts one WAV clip to a whisper.cpp server's "/inference" as a multipart form ("file" named `fileName`,
// "response_format" verbose_json, "language", "temperature" 0). Never throws for what the server does.
QCoro::Task<HearingAnswer> postClipToHearing(QUrl base, QByteArray wav, QString fileName, QString language,
                                             HearingLimits limits);

} // namespace harlune
