#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace harlune::testing {

// Everything the voice agent received for one request, read as raw bytes until the engine closed the
// connection, and the event stream those bytes carry.
struct HeardStream {
    // The engine closed the connection (or sent the whole announced body) before the deadline.
    bool complete = false;
    // The status line and header fields, without the blank line after them.
    QByteArray head;
    // Every byte after that blank line.
    QByteArray body;

    int status() const {
        const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
        return words.size() > 1 ? words.at(1).toInt() : 0;
    }

    // A header field's value (names compare without case); empty when absent.
    QByteArray header(const QByteArray& name) const {
        const QList<QByteArray> lines = head.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }

    // The pieces of the event stream between blank lines: "data: ..." events and ": working" comments.
    QList<QByteArray> blocks() const {
        QList<QByteArray> pieces = body.split('\n');
        QList<QByteArray> found;
        QByteArray block;
        for (const QByteArray& line : pieces) {
            if (line.isEmpty()) {
                if (!block.isEmpty())
                    found.append(block);
                block.clear();
            } else {
                block += block.isEmpty() ? line : "\n" + line;
            }
        }
        if (!block.isEmpty())
            found.append(block);
        return found;
    }

    // The JSON of every "data: " event but the closing "[DONE]", in order; a block that is neither an event
    // nor a keep-alive comment fails the test.
    std::vector<Json> events() const {
        std::vector<Json> found;
        for (const QByteArray& block : blocks()) {
            if (block == ": working" || block == "data: [DONE]")
                continue;
            if (!block.startsWith("data: ")) {
                ADD_FAILURE() << "not an event: " << block.toStdString();
                continue;
            }
            found.push_back(Json::parse(block.mid(6).toStdString(), nullptr, false));
        }
        return found;
    }

    // The content deltas after the opening event, one per text the engine sent.
    QStringList pieces() const {
        QStringList said;
        const std::vector<Json> all = events();
        for (std::size_t i = 1; i < all.size(); ++i) {
            const Json delta = all[i]["choices"][0]["delta"];
            if (delta.contains("content") && delta["content"].is_string())
                said.append(QString::fromStdString(delta["content"].get<std::string>()));
        }
        return said;
    }

    // What the caller hears: every content delta joined.
    QString heard() const { return pieces().join(QString()); }

    bool endsWithDone() const { return body.endsWith("data: [DONE]\n\n"); }

    // A JSON answer's body.
    Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
};

// POSTs `body` to the engine's local API as the voice agent does and reads the raw answer until the engine
// closes the connection (or, for an answer with a length, until the body is complete).
inline HeardStream postRaw(quint16 port, const QString& token, const QByteArray& path, const QByteArray& body,
                           std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
    HeardStream heard;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000)) {
        ADD_FAILURE() << "the engine's local API does not answer on port " << port;
        return heard;
    }
    socket.write("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                 "\r\nAuthorization: Bearer " + token.toUtf8() +
                 "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body);
    QByteArray raw;
    auto bodyComplete = [&] {
        const qsizetype split = raw.indexOf("\r\n\r\n");
        if (split < 0)
            return false;
        heard.head = raw.left(split);
        heard.body = raw.mid(split + 4);
        const QByteArray length = heard.header("Content-Length");
        return !length.isEmpty() && heard.body.size() >= length.toLongLong();
    };
    heard.complete = QTest::qWaitFor(
        [&] {
            raw += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState || bodyComplete();
        },
        static_cast<int>(deadline.count()));
    raw += socket.readAll();
    if (!bodyComplete() && raw.indexOf("\r\n\r\n") < 0)
        heard.head = raw;
    if (!heard.complete)
        ADD_FAILURE() << "the answer did not end in time; so far: " << raw.toStdString();
    return heard;
}

} // namespace harlune::testing
