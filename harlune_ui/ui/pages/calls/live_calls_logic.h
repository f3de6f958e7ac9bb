#pragma once

#include "harlune_model/llm/live_line.h"
#include "harlune_ui/state/app_model.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <map>
#include <optional>

namespace harlune::ui {

// What the live calls panel reads of the model, taken at one moment.
struct LiveSnapshot {
    std::map<QString, LiveCallInfo> calls{};
    std::map<QString, QList<LiveLine>> text{};
    QList<RecentLiveCall> recent{};
    std::map<QString, RingingCall> ringing{};
    std::map<QString, QString> callerAs{};
    std::map<QString, QString> takenOver{};
    QSet<QString> ownerSpeaking{};
    bool testsRunning = false;
    bool canVoiceTest = false;
    int voiceTestCallers = 0;
};

LiveSnapshot liveSnapshotOf(const AppModel& model);

// A room whose name carries the voice test mark.
bool isVoiceTest(const QString& room);

struct LivePill {
    QString label;
    QString tone;
};

struct LiveCallView {
    QString room;
    QString title;
    QString status;
    bool testCall = false;
    bool callerHistory = false;
    bool ringing = false;
    QList<LiveLine> lines;
};

struct RecentCallView {
    QString room;
    QString title;
    QString firstCallerWords;
    QString endedText;
    qint64 endedMs = 0;
    QList<LiveLine> lines;
};

struct LivePanelView {
    // False: the panel takes no room at all.
    bool shown = false;
    bool anyCall = false;
    QString heading;
    // Empty when the voice test button is not offered.
    QString voiceTestLabel;
    QList<LivePill> pills;
    QList<LiveCallView> calls;
    QList<RecentCallView> recent;
};

// The whole panel for one moment. `full` is the calls page form; `callerHistory` whether the host can show a
// caller's history.
LivePanelView livePanelView(const LiveSnapshot& snapshot, bool full, const QDateTime& now,
                            bool callerHistory);

QString liveCallStatus(const QString& room, const LiveCallInfo& call, const LiveSnapshot& snapshot);
// Whether a title holds a phone number long enough to look up.
bool looksLikePhoneNumber(const QString& title);

// One transcript line as the bubbles show it: "note", "caller", "label", "text", "italic", "noteText".
QVariantMap bubbleOf(const LiveLine& line);
// The text put on the clipboard for a conversation.
QString conversationText(const QList<LiveLine>& lines);

// The assistant that should answer a voice test call with the persona `personaId`: the one made for the
// persona's demo business, else the first one; none without test agents.
std::optional<qint64> answererFor(const QString& personaId, const QList<Json>& personas,
                                  const QList<VoiceTestAgent>& agents);
// A persona's entry in the voice test drop-down: its name, business and language (as a word), and "tricky"
// for a caller with tactics; pieces the persona leaves empty are left out, and so is the business "any".
QString personaLabel(const Json& persona);
// The persona's "id" and "goal" as text.
QString personaId(const Json& persona);
QString personaGoal(const Json& persona);

} // namespace harlune::ui
