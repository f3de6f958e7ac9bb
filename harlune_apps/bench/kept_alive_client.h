#pragma once

// The loopback client the endpoint benchmarks share: one kept-alive HTTP/1.1 connection on the benchmark's
// own event loop, asking for gzip as assistant clients do and unpacking what comes, and the percentiles of
// its round trips.

#include <QByteArray>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace harlune::bench {

// Inflates a gzip body.
inline QByteArray gunzipped(const QByteArray& packed) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        throw std::runtime_error("gzip reader could not start");
    QByteArray out;
    char chunk[16384];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("broken gzip body");
    return out;
}

// One kept-alive HTTP/1.1 connection to the server, driven on the calling thread's event loop. Every
// request carries the same `headers` (the caller's credentials) besides its own framing.
class KeptAliveClient {
public:
    using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

    KeptAliveClient(quint16 port, const Headers& headers)
        : _port(port) {
        for (const auto& [name, value] : headers)
            _headers += name + ": " + value + "\r\n";
    }

    // The answer's body, unpacked. A connection the server closed while idle, before a byte of the answer
    // came, is opened again and the request sent once more, as HTTP clients do.
    QByteArray post(const char* path, const QByteArray& body) {
        std::optional<QByteArray> answer = tryPost(path, body);
        if (!answer)
            answer = tryPost(path, body);
        if (!answer)
            throw std::runtime_error("the server closed the connection before answering");
        return *answer;
    }

private:
    std::optional<QByteArray> tryPost(const char* path, const QByteArray& body) {
        connectOnce();
        _socket.write(QByteArray("POST ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + _headers +
                      "Content-Type: application/json\r\nAccept-Encoding: gzip, deflate\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray buffer;
        qsizetype headEnd = -1;
        qsizetype length = -1;
        QEventLoop loop;
        const auto take = [&] {
            buffer += _socket.readAll();
            if (headEnd < 0) {
                headEnd = buffer.indexOf("\r\n\r\n");
                if (headEnd < 0)
                    return;
                const QByteArray head = buffer.left(headEnd).toLower();
                const qsizetype at = head.indexOf("\r\ncontent-length:");
                if (at < 0)
                    throw std::runtime_error("answer without a length: " + head.toStdString());
                length = head.mid(at + 17, head.indexOf("\r\n", at + 2) - at - 17).trimmed().toLongLong();
            }
            if (buffer.size() >= headEnd + 4 + length)
                loop.quit();
        };
        const QMetaObject::Connection reading =
            QObject::connect(&_socket, &QTcpSocket::readyRead, &loop, take);
        const QMetaObject::Connection closing =
            QObject::connect(&_socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        take();
        if (headEnd < 0 || buffer.size() < headEnd + 4 + length)
            loop.exec();
        QObject::disconnect(reading);
        QObject::disconnect(closing);
        if (buffer.isEmpty())
            return std::nullopt;
        if (headEnd < 0 || buffer.size() < headEnd + 4 + length)
            throw std::runtime_error("the server closed the connection before its answer was complete");
        const QByteArray head = buffer.left(headEnd).toLower();
        const QByteArray answer = buffer.mid(headEnd + 4, length);
        return head.contains("\r\ncontent-encoding: gzip") ? gunzipped(answer) : answer;
    }

    // (Re)opens the connection: the server closes one that stayed idle, as between two benchmarks.
    void connectOnce() {
        if (_socket.state() == QAbstractSocket::ConnectedState)
            return;
        _socket.abort();
        _socket.connectToHost(QHostAddress::LocalHost, _port);
        QEventLoop loop;
        QObject::connect(&_socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(&_socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
        if (_socket.state() != QAbstractSocket::ConnectedState)
            loop.exec();
        if (_socket.state() != QAbstractSocket::ConnectedState)
            throw std::runtime_error("cannot reach the server: " + _socket.errorString().toStdString());
    }

    quint16 _port = 0;
    QByteArray _headers;
    QTcpSocket _socket;
};

// The median and 99th percentile of the round trips, in microseconds.
inline void reportPercentiles(benchmark::State& state, std::vector<double> micros) {
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

} // namespace harlune::bench
