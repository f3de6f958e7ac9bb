#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "platform/http/request.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class AppServer;

// Whether an assistant may register this address to come back to: a URI of at most 500 characters with
// no fragment and no user information, https with a host, or http on this computer only ("localhost",
// "127.0.0.1", "[::1]").
bool okRedirect(const QString& uri);

// Dynamic client registration ("/oauth/register"): a public client (no secret) with one to five redirect
// URIs and a cleaned name, kept for 365 days.
QCoro::Task<void> publicRegister(AppServer& server, platform::http::Request request, SiteReply reply);

} // namespace harlune
