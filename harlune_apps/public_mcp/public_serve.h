#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "platform/http/request.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class AppServer;

// Answers one request to an outside assistant's endpoint: "/mcp" for customers' assistants, "/mcp/team"
// (`team` true) for staff members'. Only a bearer access token of that endpoint whose person is still
// there opens it; everything else gets 401 pointing at the endpoint's metadata under `origin`. JSON-RPC
// over one POST per message, nothing kept between requests.
QCoro::Task<void> publicServe(AppServer& server, platform::http::Request request, SiteReply reply,
                              QString origin, bool team);

} // namespace harlune
