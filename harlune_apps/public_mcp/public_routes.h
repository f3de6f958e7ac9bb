#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "platform/http/request.h"

#include <QCoroTask>

namespace harlune {

class AppServer;

// The public side of a site with a website: the assistant endpoints "/mcp" and "/mcp/team", the OAuth
// endpoints and their discovery documents, with CORS on every answer while an audience is on. True when
// it answered the request; false sends it on to the request handler (the engine assistant's endpoints
// among others, which take "/mcp" paths carrying the tool key).
QCoro::Task<bool> publicRoutes(AppServer& server, platform::http::Request request, SiteReply reply);

// Makes the server answer its public side through publicRoutes (for apps with a website).
void installPublicMcp(AppServer& server);

} // namespace harlune
