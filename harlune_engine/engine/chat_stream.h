#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

class QIODevice;

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace harlune {

class LiveCalls;
struct TurnContext;

// The texts the voice agent acts on inside the reply.
struct ReplyMarkers {
    // End the call after speaking the text before it.
    static inline const QString hangup = QStringLiteral(" [hangup]");
    // Put the caller through to the person with this id among the agent's transfer targets.
    static QString connect(qint64 personId);
    // Switch to another assistant's voice ("default" when it has none) and name.
    static QString voice(const QString& voice, const QString& name);
};

// The event stream that answers one streamed chat-completions request of the voice agent, on the raw socket
// the HTTP server handed over. It writes the opening event at once, a keep-alive comment every 2 s, the
// pieces of the reply, an optional filler line when the caller would otherwise wait in silence, and the final
// event. Once the voice agent is gone nothing more is written and nothing throws. The stream keeps the
// turn's stream state in the turn it was given: completionId, turnStart, clientGone, filled, stages, and
// reads spoken and the filler conditions.
class ChatStream : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds keepAliveEvery{2000};
    static constexpr std::chrono::milliseconds callerFillerAfter{1800};
    static constexpr std::chrono::milliseconds ownerFillerAfter{2500};
    // What the caller hears when the turn fails.
    static inline const QString apology = QStringLiteral(" Sorry, I had a problem answering that.");

    // The status line and header written before the handler takes the socket over: no chunking, and the
    // end of the answer is the closing of the connection.
    static QByteArray head();

    // Owns `socket` (null: the voice agent is already gone). Starts the stage stopwatch, sets the turn's
    // completion id (unless it has one) and turnStart, writes the opening event and starts the keep-alive.
    // `live` feeds the live transcript; none: no transcript.
    ChatStream(QIODevice* socket, TurnContext& turn, platform::ClockTimers& timers,
               const platform::Clock& clock, LiveCalls* live = nullptr, QObject* parent = nullptr);
    ~ChatStream() override;

    // The UTF-8 bytes of the text, unless the voice agent is gone; a failed write means it is gone.
    void write(const QString& text);
    // One event: the delta and the finish ("stop") or null.
    void send(const Json& delta, const std::optional<QString>& finish = std::nullopt);
    // The only way reply text reaches the voice agent: feeds the live transcript (not on owner turns), then
    // sends.
    void chunk(const Json& delta, const std::optional<QString>& finish = std::nullopt);
    // A content event with the text.
    void say(const QString& text);
    // The turn failed: the caller hears the apology; what failed goes into the spoken text, which only the
    // turn log reads.
    void apologise(const QString& error);
    // Says one filler line, once per turn, and only while nothing was spoken; the line or the filler of the
    // reply language.
    void fill(const std::optional<QString>& line = std::nullopt);
    // Adds the milliseconds since the previous mark (the first counts from the stream's making) to the stage.
    void mark(const QString& stage);

    // Starts the filler timer: 1.8 s on calls, 2.5 s on owner turns.
    void startFiller();
    // What the filler timer says when it fires.
    void fillerDue();
    // Stops the keep-alive and the filler timer.
    void stopTimers();

    // The final event and "data: [DONE]", then closes the connection; once.
    void end();
    // Closes the connection at once without writing more (the voice agent went away).
    void shut();

    bool ended() const { return _ended; }

private:
    void gone(const char* why);
    // Stops the timers, marks the stream ended and hands its socket to the caller.
    QIODevice* release();
    void keepAlive();
    QString timedFiller() const;
    qint64 sinceStartMs() const;

    QPointer<QIODevice> _socket;
    TurnContext& _turn;
    platform::ClockTimers& _timers;
    const platform::Clock& _clock;
    LiveCalls* _live;
    std::chrono::steady_clock::time_point _lastMark;
    std::optional<quint64> _keepAlive;
    std::optional<quint64> _filler;
    bool _ended = false;
};

} // namespace harlune
