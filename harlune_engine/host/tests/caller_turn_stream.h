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
#include <functional>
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

// Checks a streamed answer byte for byte: the head of an event stream without a length or chunks, then the
// opening event, one event per piece of text, the final event and "[DONE]", each a compact object with its
// keys in order, all with the one completion id and the given mode; keep-alive comments may come between
// events.
inline void expectEventStream(const HeardStream& heard, const std::string& mode) {
    EXPECT_EQ(heard.status(), 200);
    EXPECT_EQ(heard.header("Content-Type"), "text/event-stream");
    EXPECT_EQ(heard.header("Cache-Control"), "no-cache");
    EXPECT_EQ(heard.header("Connection").toLower(), "close");
    EXPECT_TRUE(heard.header("Transfer-Encoding").isEmpty());
    EXPECT_TRUE(heard.header("Content-Length").isEmpty());
    EXPECT_TRUE(heard.body.startsWith("data: ")) << heard.body.toStdString();
    EXPECT_TRUE(heard.endsWithDone()) << heard.body.toStdString();
    QList<QByteArray> events;
    for (const QByteArray& block : heard.blocks())
        if (block != ": working")
            events.append(block);
    // Every block stands on its own line, followed by one empty line.
    EXPECT_EQ(QList<QByteArray>(heard.body.split('\n')).count(QByteArray()), heard.blocks().size() + 1);
    ASSERT_GE(events.size(), 3) << heard.body.toStdString();
    EXPECT_EQ(events.last(), "data: [DONE]");
    const Json first = Json::parse(events.first().mid(6).toStdString(), nullptr, false);
    ASSERT_TRUE(first.is_object()) << events.first().toStdString();
    const std::string id = first.value("id", "");
    EXPECT_EQ(id.rfind("chatcmpl-", 0), 0u) << id;
    EXPECT_GT(id.size(), 9u);
    EXPECT_EQ(id.find_first_not_of("0123456789", 9), std::string::npos) << id;
    for (qsizetype i = 0; i + 1 < events.size(); ++i) {
        const Json event = Json::parse(events.at(i).mid(6).toStdString(), nullptr, false);
        const bool opening = i == 0;
        const bool closing = i + 2 == events.size();
        Json delta = Json::object();
        if (opening)
            delta = Json{{"role", "assistant"}, {"content", ""}};
        else if (!closing)
            delta = Json{{"content", event["choices"][0]["delta"].value("content", Json()).is_string()
                                         ? event["choices"][0]["delta"]["content"]
                                         : Json("<no text>")}};
        Json choice = Json::object();
        choice["index"] = 0;
        choice["delta"] = delta;
        choice["finish_reason"] = closing ? Json("stop") : Json();
        const Json expected{{"id", id},
                            {"object", "chat.completion.chunk"},
                            {"created", event.value("created", Json())},
                            {"model", mode},
                            {"choices", Json::array({choice})}};
        EXPECT_TRUE(event.value("created", Json()).is_number_integer()) << events.at(i).toStdString();
        EXPECT_EQ(events.at(i), "data: " + QByteArray::fromStdString(expected.dump()));
    }
}

// One request to the engine's local API as the voice agent sends it: started at once, its raw answer read
// until the engine closes the connection (or, for an answer with a length, until the body is complete).
class RawExchange {
public:
    RawExchange(quint16 port, const QString& token, const QByteArray& path, const QByteArray& body) {
        _socket.connectToHost(QHostAddress::LocalHost, port);
        if (!_socket.waitForConnected(5000)) {
            ADD_FAILURE() << "the engine's local API does not answer on port " << port;
            return;
        }
        _socket.write("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                      "\r\nAuthorization: Bearer " + token.toUtf8() +
                      "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }

    // The bytes received so far, turning the event loop until `wanted` holds for them.
    bool waitFor(const std::function<bool(const QByteArray&)>& wanted,
                 std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        return QTest::qWaitFor(
            [&] {
                _raw += _socket.readAll();
                return wanted(_raw);
            },
            static_cast<int>(deadline.count()));
    }

    // The voice agent hangs up.
    void hangUp() { _socket.abort(); }

    HeardStream finish(std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
        HeardStream heard;
        heard.complete = waitFor(
            [&](const QByteArray&) {
                return _socket.state() == QAbstractSocket::UnconnectedState || split(heard, true);
            },
            deadline);
        _raw += _socket.readAll();
        if (!split(heard, false))
            heard.head = _raw;
        if (!heard.complete)
            ADD_FAILURE() << "the answer did not end in time; so far: " << _raw.toStdString();
        return heard;
    }

private:
    // Splits the raw bytes into head and body; with `lengthOnly`, true only once an announced length is met.
    bool split(HeardStream& heard, bool lengthOnly) const {
        const qsizetype end = _raw.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        heard.head = _raw.left(end);
        heard.body = _raw.mid(end + 4);
        const QByteArray length = heard.header("Content-Length");
        return !lengthOnly || (!length.isEmpty() && heard.body.size() >= length.toLongLong());
    }

    QTcpSocket _socket;
    QByteArray _raw;
};

inline HeardStream postRaw(quint16 port, const QString& token, const QByteArray& path,
                           const QByteArray& body) {
    return RawExchange(port, token, path, body).finish();
}

} // namespace harlune::testing
