#pragma once

#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace harlune::testing {

// A command line that runs a node program for the stdio transport, which runs it with /bin/sh.
inline QString nodeCommand(const QString& entry, const QStringList& arguments = {}) {
    auto quoted = [](const QString& text) {
        return u'\'' + QString(text).replace(QStringLiteral("'"), QStringLiteral("'\\''")) + u'\'';
    };
    QStringList words{quoted(QStandardPaths::findExecutable(QStringLiteral("node"))), quoted(entry)};
    for (const QString& argument : arguments)
        words.append(quoted(argument));
    return words.join(u' ');
}

} // namespace harlune::testing
