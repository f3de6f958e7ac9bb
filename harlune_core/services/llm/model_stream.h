#pragma once

#include "harlune_core/services/llm/cloud_error.h"
#include "harlune_core/services/llm/model_timeouts.h"
#include "platform/http/client_request.h"

#include <QCoroTask>

#include <functional>

namespace platform::http {
class HttpClient;
}

namespace harlune {

// One request to a model service whose answer is read line by line as it arrives.
struct ModelStreamRequest {
    platform::http::ClientRequest request;
    // Builds the error for an answer whose status is not 200, from the status and the body text.
    std::function<CloudError(int status, const QString& body)> failure;
    // Send once more when the connection broke before the answer began (a stale kept-alive connection).
    bool retryBrokenConnection = false;
    // Hand the whole body over as one piece instead of line by line.
    bool wholeBody = false;
};

// Sends the request and gives each line of the answer (LF, CRLF or CR ends a line) to `onLine`, which
// may throw to stop. Waits `timeouts.answer` for the answer to begin and at most that long between
// pieces; a body longer than `timeouts.maxStreamBytes` or taking longer than `timeouts.wholeStream` ends
// with an error. Time-outs throw platform::TimeoutError, transport failures ClientError.
QCoro::Task<void> streamModelLines(platform::http::HttpClient* client, ModelStreamRequest what,
                                   ModelTimeouts timeouts, std::function<void(const QString& line)> onLine);

// Whether a transport failure means that the connection closed before the answer began.
bool isBrokenConnection(const QString& failure);

} // namespace harlune
