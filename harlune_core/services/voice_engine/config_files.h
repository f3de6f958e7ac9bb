#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace harlune {

// The media server's configuration: its port, the advertised address (`host`, else loopback), Redis when
// the key-value store runs, and the one API key "harlune" with its secret.
QByteArray livekitYaml(const std::optional<QString>& host, bool withRedis, const QString& apiSecret);

// The SIP service's configuration; the TLS lines only when `certFile` is given.
QByteArray sipYaml(const QString& apiSecret, const std::optional<QString>& certFile, const QString& keyFile);

} // namespace harlune
