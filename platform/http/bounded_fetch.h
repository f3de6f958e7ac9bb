#pragma once

#include "platform/http/client_request.h"

#include <QCoroTask>

#include <chrono>

namespace platform::http {

class HttpClient;

// Sends a request and reads its whole answer (any status) within `timeout`, keeping at most `limit`
// bytes of body: a local server that sends without end costs neither memory nor more time than that.
// TimeoutError after the time-out, ClientError when the server cannot be reached or the body is longer;
// CancelledError once the request's own cancel source fires.
QCoro::Task<ClientResponse> fetchBounded(HttpClient& client, ClientRequest request,
                                         std::chrono::milliseconds timeout, qsizetype limit);

} // namespace platform::http
