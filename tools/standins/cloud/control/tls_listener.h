#pragma once

#include "platform/http/http_server.h"

#include <QSslConfiguration>

#include <memory>
#include <optional>

namespace cloud_standin {

// A certificate for 127.0.0.1 signed by its own key, made now and valid for a day: no client trusts
// it, which is the point. nullopt when it cannot be made.
std::optional<QSslConfiguration> selfSignedTls();

// A second server over the same routes, speaking TLS with a self-signed certificate on 127.0.0.1 and a
// port of the system's choosing. nullptr when it cannot be set up (the reason goes to stderr). With a
// `certificateFile` the certificate (never its key) is also written there as PEM, so a test can trust
// exactly it.
std::unique_ptr<platform::http::HttpServer> listenWithTls(platform::http::Router router,
                                                          platform::http::ServerLimits limits = {},
                                                          const QString& certificateFile = {});

} // namespace cloud_standin
