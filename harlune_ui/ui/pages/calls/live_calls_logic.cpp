#include "harlune_ui/ui/pages/calls/live_calls_logic.h"

#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/json/json.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <utility>

namespace harlune::ui {

namespace {

// A call the engine has not updated for this long is no longer shown.
constexpr qint64 kStaleMs = 120'000;

QString nameOrEmpty(const LiveLine& line) {
    return line.name.value_or(QString());
}

// A name or number in a row: cut short, so a huge one leaves room for the rest.
QString shownName(const QString& name) {
    return shownText(name, 60);
}

// The words of a line are shown whole up to a screenful.
constexpr qsizetype kLongestWords = 4000;

QString timeOf(const QDateTime& at, const QString& format) {
    return at.isValid() ? at.toLocalTime().toString(format) : QString();
}

// A persona value as text: strings as they are, anything else as its JSON.
QString personaValue(const Json& value) {
    if (value.is_null())
        return {};
    if (value.is_string())
        return platform::stringOf(value);
    return platform::dumpJsonQ(value);
}

Json field(const Json& object, const char* key) {
    if (!object.is_object())
        return Json();
    const auto found = object.find(key);
    return found == object.end() ? Json() : *found;
}

// The persona's language as its English name ("en" reads "English"); empty when it gives none.
QString personaLanguage(const Json& persona) {
    const QString given = personaValue(field(persona, "language")).trimmed().toLower();
    if (given.isEmpty())
        return {};
    // A language code ("en", "fa", "en-gb") reads as the language's English name.
    static const QRegularExpression code(QStringLiteral("^([a-z]{2,3})(?:[-_][a-z0-9]+)*$"));
    if (const QRegularExpressionMatch match = code.match(given); match.hasMatch()) {
        const QLocale::Language language = QLocale(match.captured(1)).language();
        if (language != QLocale::C && language != QLocale::AnyLanguage)
            return QLocale::languageToString(language);
    }
    // A language written as a word ("english", "ENGLISH") reads as one.
    return given.left(1).toUpper() + given.mid(1);
}

} // namespace

LiveSnapshot liveSnapshotOf(const AppModel& model) {
    LiveSnapshot snapshot;
    snapshot.calls = model.liveCalls();
    snapshot.text = model.liveText();
    snapshot.recent = model.recentLive();
    snapshot.ringing = model.ringing();
    snapshot.callerAs = model.callerAs();
    snapshot.takenOver = model.takenOver();
    snapshot.ownerSpeaking = model.ownerSpeaking();
    snapshot.testsRunning = model.testsRunning();
    snapshot.canVoiceTest = model.canVoiceTest();
    snapshot.voiceTestCallers = int(model.voiceTestPorts().size());
    return snapshot;
}

bool isVoiceTest(const QString& room) {
    return room.contains(QLatin1String("_vt"));
}

bool looksLikePhoneNumber(const QString& title) {
    static const QRegularExpression nonDigits(QStringLiteral("\\D"));
    static const QRegularExpression sixDigits(QStringLiteral("\\d{6,}"));
    QString digits = title;
    digits.remove(nonDigits);
    return sixDigits.match(digits).hasMatch();
}

QString liveCallStatus(const QString& room, const LiveCallInfo& call, const LiveSnapshot& snapshot) {
    if (snapshot.ringing.count(room))
        return QStringLiteral("ringing you");
    if (call.caller == QLatin1String("speaking")) {
        const auto as = snapshot.callerAs.find(room);
        if (as != snapshot.callerAs.end())
            return shownName(as->second) + QStringLiteral(" (as caller) is speaking");
        return QStringLiteral("caller is speaking");
    }
    const auto taker = snapshot.takenOver.find(room);
    if (taker == snapshot.takenOver.end()) {
        if (call.agent == QLatin1String("speaking"))
            return QStringLiteral("AI is speaking");
        if (call.agent == QLatin1String("thinking"))
            return QStringLiteral("AI is thinking");
        return QStringLiteral("listening");
    }
    return shownName(taker->second) + (snapshot.ownerSpeaking.contains(room)
                                           ? QStringLiteral(" is speaking")
                                           : QStringLiteral(" is on the call"));
}

LivePanelView livePanelView(const LiveSnapshot& snapshot, bool full, const QDateTime& now,
                            bool callerHistory) {
    LivePanelView view;
    int speaking = 0;
    int thinking = 0;
    int callers = 0;
    for (const auto& [room, call] : snapshot.calls) {
        // A call without a time of its last update counts as just updated.
        if (call.at.isValid() && call.at.msecsTo(now) >= kStaleMs)
            continue;
        LiveCallView shown;
        shown.room = room;
        shown.title = shownName(call.number.isEmpty() ? room : call.number);
        shown.status = liveCallStatus(room, call, snapshot);
        shown.testCall = snapshot.testsRunning || isVoiceTest(room);
        shown.callerHistory = callerHistory && looksLikePhoneNumber(shown.title);
        shown.ringing = snapshot.ringing.count(room) > 0;
        const auto text = snapshot.text.find(room);
        if (text != snapshot.text.end())
            shown.lines = text->second;
        speaking += call.agent == QLatin1String("speaking");
        thinking += call.agent == QLatin1String("thinking");
        callers += call.caller == QLatin1String("speaking");
        view.calls << std::move(shown);
    }
    const int n = int(view.calls.size());
    view.anyCall = n > 0;
    view.shown = full || view.anyCall;
    if (!view.shown)
        return view;
    view.heading = n == 0   ? QStringLiteral("No calls right now")
                   : n == 1 ? QStringLiteral("1 call on the line now")
                            : QStringLiteral("%1 calls on the line now").arg(n);
    if (full && snapshot.canVoiceTest) {
        view.voiceTestLabel = snapshot.voiceTestCallers == 0
                                  ? QStringLiteral("Voice test call")
                                  : QStringLiteral("Voice test call (%1 on)").arg(snapshot.voiceTestCallers);
    }
    if (view.anyCall) {
        const auto pill = [](const QString& text, int count, const char* tone) {
            return LivePill{text + QString::number(count),
                            count == 0 ? QStringLiteral("neutral") : QString::fromLatin1(tone)};
        };
        view.pills = {pill(QStringLiteral("AI speaking "), speaking, "green"),
                      pill(QStringLiteral("Thinking "), thinking, "amber"),
                      pill(QStringLiteral("Callers speaking "), callers, "blue")};
    }
    if (full) {
        for (const RecentLiveCall& call : snapshot.recent) {
            RecentCallView recent;
            recent.room = call.room;
            recent.title = shownName(call.number.isEmpty() ? call.room : call.number);
            int spoken = 0;
            for (const LiveLine& line : call.lines) {
                if (line.who != QLatin1String("note"))
                    ++spoken;
                if (recent.firstCallerWords.isEmpty() && line.who == QLatin1String("caller"))
                    recent.firstCallerWords = shownText(line.text);
            }
            recent.endedText = QStringLiteral("ended %1 · %2 lines")
                                   .arg(timeOf(call.ended, QStringLiteral("HH:mm")))
                                   .arg(spoken);
            recent.lines = call.lines;
            recent.endedMs = call.ended.isValid() ? call.ended.toMSecsSinceEpoch() : 0;
            view.recent << std::move(recent);
        }
    }
    return view;
}

QVariantMap bubbleOf(const LiveLine& line) {
    const QString time = timeOf(line.at, QStringLiteral("HH:mm:ss"));
    if (line.who == QLatin1String("note")) {
        return {{QStringLiteral("note"), true},
                {QStringLiteral("noteText"), shownText(line.text) + QStringLiteral("  ·  ") + time}};
    }
    const bool caller = line.who == QLatin1String("caller");
    QString label = shownName(nameOrEmpty(line));
    if (label.isEmpty())
        label = caller ? QStringLiteral("Caller") : QStringLiteral("AI");
    label += QStringLiteral(" · ") + time;
    if (!line.done)
        label += caller ? QStringLiteral(" · hearing…") : QStringLiteral(" · speaking…");
    return {{QStringLiteral("note"), false},
            {QStringLiteral("caller"), caller},
            {QStringLiteral("label"), label},
            {QStringLiteral("text"), line.done ? shownText(line.text, kLongestWords)
                                               : shownText(line.text, kLongestWords) + QStringLiteral(" ▍")},
            {QStringLiteral("italic"), caller && !line.done}};
}

QString conversationText(const QList<LiveLine>& lines) {
    QStringList out;
    for (const LiveLine& line : lines) {
        const QString words = line.text.trimmed();
        if (words.isEmpty())
            continue;
        QString label;
        if (line.who == QLatin1String("note"))
            label = QStringLiteral("Note");
        else if (!nameOrEmpty(line).isEmpty())
            label = nameOrEmpty(line);
        else
            label = line.who == QLatin1String("caller") ? QStringLiteral("Caller") : QStringLiteral("AI");
        out << label + QStringLiteral(": ") + words;
    }
    return out.join(u'\n');
}

std::optional<qint64> answererFor(const QString& personaId, const QList<Json>& personas,
                                  const QList<VoiceTestAgent>& agents) {
    static const std::array<std::pair<const char*, const char*>, 5> demoNames{{
        {"restaurant", "Trattoria Bella"},
        {"barber", "Kings Cut Barbers"},
        {"salon", "Studio Lumière"},
        {"clinic", "Riverside Dental"},
        {"hotel", "The Harbour House"},
    }};
    if (agents.isEmpty())
        return std::nullopt;
    QString business;
    for (const Json& persona : personas) {
        if (personaValue(field(persona, "id")) == personaId) {
            business = personaValue(field(persona, "business"));
            break;
        }
    }
    for (const auto& [kind, name] : demoNames) {
        if (business != QLatin1String(kind))
            continue;
        const QString ending = QStringLiteral(" · ") + QString::fromUtf8(name);
        for (const VoiceTestAgent& agent : agents) {
            if (agent.label.endsWith(ending))
                return agent.id;
        }
    }
    return agents.first().id;
}

QString personaLabel(const Json& persona) {
    QString business = personaValue(field(persona, "business")).trimmed();
    // A caller for every kind of business tells nothing by its business.
    if (business.compare(u"any", Qt::CaseInsensitive) == 0)
        business.clear();
    QStringList pieces{personaValue(field(persona, "name")).trimmed(), business, personaLanguage(persona)};
    const Json tactics = field(persona, "tactics");
    if (tactics.is_array() && !tactics.empty())
        pieces << QStringLiteral("tricky");
    pieces.removeAll(QString());
    return pieces.join(QStringLiteral(" · "));
}

QString personaId(const Json& persona) {
    return personaValue(field(persona, "id"));
}

QString personaGoal(const Json& persona) {
    return personaValue(field(persona, "goal"));
}

} // namespace harlune::ui
