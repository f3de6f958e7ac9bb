/*
 * Turns a finished voice turn into one JSON line and appends it to a size-capped file. logTurn
 * reduces the call's state to a VoiceTurn through turnOf, logVoiceTurn times and formats it
 * through line, and append rotates the file when needed and writes. A failure on the way ends as
 * an info message, not as an exception to the caller.
 */
#include "harlune_engine/engine/voice_turn_log.h"

#include "harlune_engine/engine/turn_context.h"
#include "harlune_model/llm/card_guard.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace harlune {

Q_LOGGING_CATEGORY(lcVoiceTurnLog, "harlune.engine.voice_turns")

using platform::toStdString;

VoiceTurnLog::VoiceTurnLog(QString folder, const platform::Clock& clock, qint64 capBytes)
    : _folder(std::move(folder))
    , _clock(clock)
    , _capBytes(capBytes) {}

// Microseconds go straight after the milliseconds: a remainder of 45 after .123 gives ".123045",
// hence the padding to three digits.
QString VoiceTurnLog::localTime(qint64 us) {
    const qint64 extra = us % 1000;
    QString text =
        QDateTime::fromMSecsSinceEpoch(us / 1000).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (extra != 0)
        text += QStringLiteral("%1").arg(extra, 3, 10, QLatin1Char('0'));
    return text;
}

// Heard and said text goes through CardGuard::scrub before it reaches the file. "dropped" appears
// only when true, "room" and "stages" only when set, so a reader must accept lines without them.
QByteArray VoiceTurnLog::line(const VoiceTurn& turn, qint64 nowUs) {
    Json entry{{"at", toStdString(localTime(turn.startUs))},
               {"mode", toStdString(turn.mode)},
               {"lang", toStdString(turn.lang)},
               {"heard", toStdString(CardGuard::scrub(turn.heard))},
               {"said", toStdString(CardGuard::scrub(turn.said))},
               {"ms", (nowUs - turn.startUs) / 1000}};
    if (turn.dropped)
        entry["dropped"] = true;
    if (turn.room)
        entry["room"] = toStdString(*turn.room);
    if (turn.stages) {
        // The pipeline's stages in the order it first marks them, then any others.
        QStringList names{"start", "route", "save_on_yes", "reply", "follow_up", "safety_net", "hand_over"};
        for (const QString& name : turn.stages->keys()) {
            if (!names.contains(name))
                names.append(name);
        }
        Json stages = Json::object();
        for (const QString& name : names) {
            // An unmarked stage reads as 0 here, so it is left out just like one that took no
            // measurable time.
            const qint64 ms = turn.stages->value(name);
            if (ms > 0)
                stages[toStdString(name)] = ms;
        }
        entry["stages"] = std::move(stages);
    }
    return QByteArray::fromStdString(platform::dumpJson(entry)) + '\n';
}

VoiceTurn VoiceTurnLog::turnOf(const TurnContext& turn, TurnEnd end, const QString& line) {
    // turnStart is in milliseconds and startUs in microseconds.
    VoiceTurn logged{turn.mode, turn.language, turn.callerText, QString(), turn.turnStart * 1000,
                     false,     turn.room,     std::nullopt};
    switch (end) {
    case TurnEnd::full:
        // The owner's at-once holding line goes in front, with when it was said.
        if (turn.quickLine)
            logged.said = QStringLiteral("[%1 ms] ").arg(turn.quickMs) + *turn.quickLine;
        logged.said += turn.spoken;
        // With cutLong set, the turn is not logged as dropped even when the client is gone.
        logged.dropped = turn.clientGone && !turn.cutLong;
        logged.stages = turn.stages;
        break;
    case TurnEnd::cancelled:
        logged.said = turn.quickLine.value_or(QString()) + turn.spoken;
        logged.dropped = true;
        logged.room.reset();
        logged.stages = turn.stages;
        break;
    // Short cuts and refusals log only the given line: spoken text is ignored and stages stay
    // unset, while the room is kept.
    case TurnEnd::shortCut:
        logged.said = line;
        break;
    case TurnEnd::refusal:
        logged.said = QStringLiteral("[ignored instructions from the caller] ") + line;
        break;
    }
    return logged;
}

void VoiceTurnLog::logTurn(const TurnContext& turn, TurnEnd end, const QString& line) {
    logVoiceTurn(turnOf(turn, end, line));
}

void VoiceTurnLog::logVoiceTurn(const VoiceTurn& turn) {
    try {
        if (!append(line(turn, _clock.nowMs() * 1000)))
            qCInfo(lcVoiceTurnLog) << "A voice turn was not logged: the log file cannot be written.";
    } catch (const std::exception& error) {
        qCInfo(lcVoiceTurnLog) << "A voice turn was not logged:" << error.what();
    }
}

bool VoiceTurnLog::append(const QByteArray& line) {
    // An empty path would make QDir mean the current directory.
    if (_folder.isEmpty() || !QFileInfo(_folder).isDir())
        return false;
    const QDir dir(_folder);
    const QString path = dir.filePath(fileName);
    const QFileInfo current(path);
    // With a cap of 100 bytes and 90 in the file, a 10-byte line still fits but an 11-byte one
    // rotates first. An empty file is not rotated, so a single line above the cap is still
    // written.
    if (current.exists() && current.size() > 0 && current.size() + line.size() > _capBytes) {
        const QString older = dir.filePath(olderFileName);
        // QFile::rename does not overwrite, so the older file has to go first.
        QFile::remove(older);
        if (!QFile::rename(path, older))
            qCInfo(lcVoiceTurnLog) << "The voice turn log could not be rotated; it goes on growing.";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(line) == line.size() && file.flush();
}

} // namespace harlune
