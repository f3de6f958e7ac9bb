#pragma once

#include <QMap>
#include <QString>

namespace harlune {

// The SIP gateway's sources as the application ships them: relative path to text, from the resources
// under "packages/harlune_sipgw/".
QMap<QString, QString> gatewaySources();

// The call bridge's sources, from the resources under "assets/engine/sipreg/": "main.go", "go.mod" and
// "go.sum".
QMap<QString, QString> bridgeSources();

// A SHA-256 over the sorted paths and their contents, in hexadecimal: it changes when any file, name or
// the set of files does.
QString sourcesFingerprint(const QMap<QString, QString>& sources);

} // namespace harlune
