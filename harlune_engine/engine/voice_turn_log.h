#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

struct TurnContext;

// How a streamed turn ended, which decides what its log line holds.
enum class TurnEnd {
    // The whole pipeline ran (also after a failure answered with the apology).
    full,
    // The model run was cancelled because the voice agent went away.
    cancelled,
    // The goodbye short cut or the not-placed reminder: the line said, without the hang-up marker.
    shortCut,
    // The caller's instructions to the assistant were refused with the line said.
    refusal,
};

// One streamed voice turn as the log keeps it.
struct VoiceTurn {
    QString mode;
    QString lang;
    // The caller's latest message as received, and what the caller was told.
    QString heard;
    QString said;
    // When the turn's stream opened, in microseconds since 1970.
    qint64 startUs = 0;
    // The voice agent went away before the turn ended normally.
    bool dropped = false;
    std::optional<QString> room;
    // Stage timings of a turn that ran the whole pipeline.
    std::optional<QMap<QString, qint64>> stages;
};

// "voice-turns.jsonl" beside the engine database: one JSON line per streamed voice turn, so the business and
// the test bench see what was heard and said and where the time went. Writing never fails a turn. The file
// holds callers' words, so it does not grow without end: past the size cap it becomes "voice-turns.1.jsonl"
// (replacing the older one) and a new file starts.
class VoiceTurnLog {
public:
    static constexpr qint64 defaultCapBytes = 5 * 1024 * 1024;
    static inline const QString fileName = QStringLiteral("voice-turns.jsonl");
    static inline const QString olderFileName = QStringLiteral("voice-turns.1.jsonl");

    // folder: where the engine database lives; empty means none yet (nothing is written).
    VoiceTurnLog(QString folder, const platform::Clock& clock, qint64 capBytes = defaultCapBytes);

    // Appends the turn's line, timed up to now; any error is dropped.
    void logVoiceTurn(const VoiceTurn& turn);
    // The same for a call's turn as it ended; `line` is what a short cut or a refusal said.
    void logTurn(const TurnContext& turn, TurnEnd end, const QString& line = QString());

    // What the log keeps of a call's turn: heard is the caller's latest message; said, dropped, room and
    // stages depend on how the turn ended.
    static VoiceTurn turnOf(const TurnContext& turn, TurnEnd end, const QString& line = QString());

    // The line for a turn written `nowUs` microseconds since 1970.
    static QByteArray line(const VoiceTurn& turn, qint64 nowUs);
    // Local time without a zone: milliseconds always, microseconds when they are not zero.
    static QString localTime(qint64 us);

    const QString& folder() const { return _folder; }

private:
    bool append(const QByteArray& line);

    QString _folder;
    const platform::Clock& _clock;
    qint64 _capBytes;
};

} // namespace harlune
