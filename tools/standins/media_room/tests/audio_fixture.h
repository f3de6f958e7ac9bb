#pragma once

#include "platform/http/http_client.h"
#include "tools/standins/media_room/tests/media_room_fixture.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <exception>

namespace standin::testing {

// Samples that count up from `first`, so that a lost, doubled or reordered piece shows.
inline QByteArray countingPcm(int ms, int rate = 16000, int first = 0) {
    const int samples = rate * ms / 1000;
    QByteArray out(qsizetype(samples) * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian(qint16((first + i) % 32000), out.data() + 2 * i);
    return out;
}

// The length of an audio span [startMs, endMs] of the stand-in's report.
inline qint64 spanMs(const Json& span) {
    return span[1].get<qint64>() - span[0].get<qint64>();
}

// A task that runs on while the test goes on; it records when it ended.
struct Background {
    struct State {
        bool done = false;
        std::exception_ptr error;
        QElapsedTimer clock;
        qint64 endedAfterMs = -1;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    QCoro::Task<void> driver;

    [[nodiscard]] bool waitDone(int ms = 5000) const {
        return QTest::qWaitFor([this] { return state->done; }, ms);
    }
};

inline QCoro::Task<void> driveInBackground(QCoro::Task<void> task, std::shared_ptr<Background::State> state) {
    try {
        co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->endedAfterMs = state->clock.elapsed();
    state->done = true;
}

inline std::unique_ptr<Background> inBackground(QCoro::Task<void> task) {
    auto started = std::make_unique<Background>();
    started->state->clock.start();
    started->driver = driveInBackground(std::move(task), started->state);
    return started;
}

// The stand-in's audio moves and downloads, over plain HTTP.
class AudioRoomTest : public MediaRoomTest {
protected:
    platform::http::ClientResponse http(const QByteArray& method, const QString& pathAndQuery,
                                        const Json& body = Json(), const QByteArray& authorization = {}) {
        platform::http::ClientRequest request;
        request.method = method;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port) + pathAndQuery);
        if (!body.is_null())
            request.body = QByteArray::fromStdString(platform::dumpJson(body));
        if (!authorization.isEmpty())
            request.headers.append(qMakePair(QByteArray("Authorization"), authorization));
        request.timeout = 10s;
        return platform::testing::runTask(_http.send(request));
    }

    // A control move and the stand-in's answer to it.
    platform::http::ClientResponse move(Json fields) { return http("POST", "/control", fields); }

    [[nodiscard]] bool addCaller(const QString& room, const QString& identity) {
        return move(Json{{"action", "addCaller"},
                         {"room", platform::toStdString(room)},
                         {"identity", platform::toStdString(identity)}})
                   .status == 200;
    }

    // The stand-in's answer {"ok", "startMs", "ms"}; null when it refused.
    Json say(const QString& room, const QString& identity, const QByteArray& pcm, double speed = 1.0) {
        const platform::http::ClientResponse answer = move(Json{{"action", "say"},
                                                                {"room", platform::toStdString(room)},
                                                                {"identity", platform::toStdString(identity)},
                                                                {"pcm", pcm.toBase64().toStdString()},
                                                                {"speed", speed}});
        return answer.status == 200 ? answer.json() : Json();
    }

    // The participant's "audio" entry of the report.
    Json audioOf(const QString& room, const QString& identity) {
        return server.participant(room, identity).value("audio", Json::object());
    }

    // Runs the event loop until the stand-in has `ms` of the participant's audio.
    [[nodiscard]] bool recordedMs(const QString& room, const QString& identity, qint64 ms,
                                  int timeoutMs = 5000) {
        return QTest::qWaitFor([&] { return audioOf(room, identity).value("ms", qint64(0)) >= ms; },
                               timeoutMs);
    }

    // The WAV download's PCM after checking its header says s16le mono at `rate`; empty when it is not one.
    QByteArray downloadedPcm(const QString& room, const QString& identity, int rate = 16000) {
        const platform::http::ClientResponse wav =
            http("GET", QStringLiteral("/control/audio?room=%1&identity=%2").arg(room, identity));
        const QByteArray& body = wav.body;
        if (wav.status != 200 || body.size() < 44 || !body.startsWith("RIFF") || body.mid(8, 8) != "WAVEfmt ")
            return {};
        const bool pcmMono16 = qFromLittleEndian<quint16>(body.constData() + 20) == 1 &&
                               qFromLittleEndian<quint16>(body.constData() + 22) == 1 &&
                               qFromLittleEndian<quint32>(body.constData() + 24) == quint32(rate) &&
                               qFromLittleEndian<quint16>(body.constData() + 34) == 16;
        const quint32 dataBytes = qFromLittleEndian<quint32>(body.constData() + 40);
        if (!pcmMono16 || body.mid(36, 4) != "data" || dataBytes != quint32(body.size() - 44) ||
            qFromLittleEndian<quint32>(body.constData() + 4) != quint32(body.size() - 8))
            return {};
        return body.mid(44);
    }

private:
    platform::http::HttpClient _http;
};

} // namespace standin::testing
