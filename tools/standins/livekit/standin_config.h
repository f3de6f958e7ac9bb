#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace standin {

// The YAML the voice engine writes, read as flat keys: "port", "rtc.node_ip", "redis.address",
// "keys.harlune", "tls.certs.cert_file", ... (list items join their parent's key). Quotes around a value
// are dropped; anything fancier than the engine's own files is out of scope.
QMap<QString, QString> readFlatYaml(const QByteArray& text);

// The value after "--config" in the arguments, else empty.
QString configPath(const QStringList& arguments);

// True when a Redis server answers PING at "host:port" within two seconds.
bool redisAnswers(const QString& address);

// Prints a line on standard error at once.
void say(const QByteArray& line);

} // namespace standin
