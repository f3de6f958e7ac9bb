#include "tools/standins/livekit/standin_config.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QTcpSocket>

#include <cstdio>

namespace standin {

QMap<QString, QString> readFlatYaml(const QByteArray& text) {
    QMap<QString, QString> values;
    QList<QPair<int, QString>> parents;
    for (const QString& raw : QString::fromUtf8(text).split(u'\n')) {
        QString line = raw;
        int indent = 0;
        while (indent < line.size() && line.at(indent) == u' ')
            ++indent;
        line = line.mid(indent);
        // The dash counts as two columns of indent, so the first key of a list item lines up with
        // the item's other keys beneath it.
        if (line.startsWith(u"- ")) {
            line = line.mid(2);
            indent += 2;
        }
        const qsizetype colon = line.indexOf(u':');
        if (line.isEmpty() || line.startsWith(u'#') || colon < 0)
            continue;
        // A key at the same or a smaller indent closes the earlier parents. Blank and comment
        // lines were skipped before this and close nothing.
        while (!parents.isEmpty() && parents.last().first >= indent)
            parents.removeLast();
        QStringList path;
        for (const auto& parent : parents)
            path.append(parent.second);
        const QString key = line.left(colon).trimmed();
        QString value = line.mid(colon + 1).trimmed();
        // Tested before the quotes are removed: a bare "key:" opens a parent, while an explicit ""
        // is stored as an empty value.
        if (value.isEmpty()) {
            parents.append({indent, key});
            continue;
        }
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        path.append(key);
        values.insert(path.join(u'.'), value);
    }
    return values;
}

QString configPath(const QStringList& arguments) {
    // "--config" as the last argument has no value and counts as absent.
    const qsizetype flag = arguments.indexOf(QStringLiteral("--config"));
    return flag >= 0 && flag + 1 < arguments.size() ? arguments.at(flag + 1) : QString();
}

bool redisAnswers(const QString& address) {
    const qsizetype colon = address.lastIndexOf(u':');
    QTcpSocket socket;
    socket.connectToHost(address.left(colon), quint16(address.mid(colon + 1).toUInt()));
    if (!socket.waitForConnected(2000))
        return false;
    socket.write("PING\r\n");
    QByteArray answer;
    // The reply can arrive in pieces, so reading goes on until the line is complete or 2000 ms
    // pass without data. An error reply fails the +PONG test.
    while (!answer.contains('\n') && socket.waitForReadyRead(2000))
        answer += socket.readAll();
    return answer.startsWith("+PONG");
}

void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace standin
