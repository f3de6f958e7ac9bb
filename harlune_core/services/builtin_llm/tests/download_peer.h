#pragma once

#include "platform/async/clock.h"
#include "platform/http/http_server.h"

#include <QAbstractSocket>
#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace harlune::testing {

// A file host on loopback that answers each request with the next scripted raw answer (status line,
// header fields, body in pieces) and records the Range field of every request.
class DownloadPeer {
public:
    struct Answer {
        QByteArray head;
        std::vector<QByteArray> pieces;
        // Moves the clock before each piece, so that progress timing is the peer's to decide.
        std::chrono::milliseconds clockStep{0};
        // Holds piece i back (i == the number of pieces: the end) until ready(i) is true, checked every few
        // milliseconds for at most 5 s; lets a test step in time with what the client has taken.
        std::function<bool(int piece)> ready;
        // Given only to a request with this Range field, when set.
        QByteArray forRange;
    };

    explicit DownloadPeer(platform::ManualClock* clock = nullptr)
        : _clock(clock) {
        platform::http::Router router;
        router.get("/{path...}",
                   [this](platform::http::Request request) { return answer(std::move(request)); });
        _server = std::make_unique<platform::http::HttpServer>(std::move(router));
        _server->listen(QHostAddress::LocalHost, 0);
    }

    // A handler still waiting is left to end on its own, touching neither the peer nor the test again.
    ~DownloadPeer() { *_alive = false; }

    QUrl url(const QString& path = QStringLiteral("/model.gguf")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_server->port()).arg(path));
    }
    void then(Answer answer) { _answers.push_back(std::move(answer)); }
    // The Range field of each request, empty where none was sent.
    const std::vector<QByteArray>& ranges() const { return _ranges; }
    int requests() const { return int(_ranges.size()); }

    static Answer ok(QByteArray body, int status = 200, QByteArray extra = {}) {
        Answer answer;
        answer.head = "HTTP/1.1 " + QByteArray::number(status) +
                      " X\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra +
                      "Connection: close\r\n\r\n";
        answer.pieces = {std::move(body)};
        return answer;
    }
    // A body whose end is the end of the connection.
    static Answer unsized(QByteArray body) {
        Answer answer;
        answer.head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
        answer.pieces = {std::move(body)};
        return answer;
    }

private:
    static QCoro::Task<void> waitUntilReady(const Answer& answer, int piece, std::shared_ptr<bool> alive) {
        for (int waited = 0; *alive && answer.ready && !answer.ready(piece) && waited < 1000; ++waited) {
            QTimer poll;
            poll.setSingleShot(true);
            poll.start(std::chrono::milliseconds(5));
            co_await poll;
        }
    }

    QCoro::Task<platform::http::Response> answer(platform::http::Request request) {
        const std::shared_ptr<bool> alive = _alive;
        _ranges.push_back(request.header("Range"));
        const auto match = std::find_if(_answers.begin(), _answers.end(), [&](const Answer& answer) {
            return answer.forRange.isEmpty() || answer.forRange == request.header("Range");
        });
        if (match == _answers.end())
            co_return platform::http::Response::text(QStringLiteral("no answer for this request"), 500);
        Answer next = std::move(*match);
        _answers.erase(match);
        QPointer<QIODevice> device = request.takeOver(next.head);
        for (int index = 0; index < int(next.pieces.size()); ++index) {
            co_await waitUntilReady(next, index, alive);
            if (!*alive || !device)
                break;
            const QByteArray& piece = next.pieces[index];
            if (_clock && next.clockStep.count() > 0)
                _clock->advance(next.clockStep);
            device->write(piece);
            // Lets each piece leave on its own before the next one or the end.
            QTimer gap;
            gap.setSingleShot(true);
            gap.start(std::chrono::milliseconds(5));
            co_await gap;
            if (!*alive)
                co_return platform::http::Response();
        }
        co_await waitUntilReady(next, int(next.pieces.size()), alive);
        // Closed in order even where the body is shorter than announced: a reset could take bytes the
        // client has not read yet with it.
        if (auto* socket = qobject_cast<QAbstractSocket*>(device.data())) {
            socket->disconnectFromHost();
            socket->deleteLater();
        }
        co_return platform::http::Response();
    }

    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    platform::ManualClock* _clock = nullptr;
    std::unique_ptr<platform::http::HttpServer> _server;
    std::deque<Answer> _answers;
    std::vector<QByteArray> _ranges;
};

} // namespace harlune::testing
