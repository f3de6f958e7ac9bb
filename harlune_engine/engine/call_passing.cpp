/*
 * Passes a waiting caller to a team member and reports in JSON how it went. A hand-over is stored
 * by room and connectCall takes it out, so it serves one attempt. The member's row then decides
 * the route: a connected paired device is rung first, and a phone number dialled over a stored
 * line is the second choice. A note for the member is started alongside and runs on its own, so
 * ringing does not wait for the model that writes it. Hooks are tested before use, and an absent
 * one closes its route or skips its step.
 */
#include "harlune_engine/engine/call_passing.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/phone/phone_number.h"
#include "harlune_engine/caller/caller_details.h"
#include "harlune_engine/caller/speakable.h"
#include "harlune_engine/engine/engine_log.h"
#include "harlune_engine/engine/live_calls.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/async/with_timeout.h"

#include <QCoroTimer>
#include <QRegularExpression>

namespace harlune {

namespace {

using platform::toStdString;

const QString kProduct = QStringLiteral("Brenvik");

// Gives JSON null when no agent row was found, so a reply can carry the "name" key either way.
Json nameOrNull(const std::optional<DbRow>& agent) {
    return agent ? Json(toStdString(agent->text(QStringLiteral("name")))) : Json();
}

// The false argument turns parse exceptions off: broken text gives a discarded value, which is not
// an object and so becomes {}. A valid array or number ends the same way, so callers can look up
// keys without checking the type.
Json objectOf(const QString& text) {
    const Json parsed = Json::parse(text.toStdString(), nullptr, false);
    return parsed.is_object() ? parsed : Json::object();
}

} // namespace

// The database, live calls and clock are held by reference and must outlive this object.
CallPassing::CallPassing(Db& db, LiveCalls& live, const platform::Clock& clock, CallPassingDeps deps,
                         QObject* parent)
    : QObject(parent)
    , _db(db)
    , _live(live)
    , _clock(clock)
    , _deps(std::move(deps)) {}

CallPassing::~CallPassing() = default;

// A second hand-over for the same room replaces the first.
void CallPassing::setPendingConnect(const QString& room, Handover handOver) {
    _pendingConnects[room] = std::move(handOver);
}

// Does nothing for an unknown room. A connectCall already under way goes on, since it works from
// its own copy.
void CallPassing::forgetCall(const QString& room) {
    _pendingConnects.erase(room);
}

// A plain function rather than a coroutine, so it can be called inside a catch handler, where
// co_await is not allowed.
void CallPassing::logUnawaited(QString what) {
    qCInfo(lcEngine).noquote() << what;
    if (_deps.log)
        platform::startGuarded(this, _deps.log(std::move(what)));
}

QString CallPassing::introduction(const QString& name, const QString& from, const QString& brief) {
    // The name is escaped because a character such as "." or "(" in it would otherwise act as
    // pattern syntax.
    const QRegularExpression byName(QStringLiteral("^The caller asked for ") +
                                        QRegularExpression::escape(name) + QStringLiteral(" by name\\.\\s*"),
                                    QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = byName.match(brief);
    // The matched sentence is cut off because the greeting says the same thing in its own words.
    // If nothing follows it, the tail stays empty.
    const QString rest = match.hasMatch() ? brief.mid(match.capturedLength()) : brief;
    QString tail;
    if (!rest.isEmpty()) {
        tail = QLatin1Char(' ') + rest;
        if (!rest.endsWith(QLatin1Char('.')) && !rest.endsWith(QLatin1Char('"')))
            tail += QLatin1Char('.');
    }
    return QStringLiteral("Hi ") + name + QStringLiteral(", this is ") + from + QStringLiteral(". ") +
           (match.hasMatch() ? QStringLiteral("I have a caller who asked for you.")
                             : QStringLiteral("I have a caller for you.")) +
           tail + QStringLiteral(" I’ll connect you now.");
}

// Polls the room until the member shows up or the checks run out. Without the inRoom hook joining
// cannot be confirmed, so the answer is false.
QCoro::Task<bool> CallPassing::memberJoined(QString room, QString identity) {
    if (!_deps.inRoom)
        co_return false;
    for (int check = 0; check < joinChecks; ++check) {
        // The first check runs at once, so 30 checks have 29 pauses between them: at 300 ms that
        // is 8.7 seconds, plus the time the checks take.
        if (check > 0)
            co_await QCoro::sleepFor(_joinCheckInterval);
        try {
            if (co_await _deps.inRoom(room, identity))
                co_return true;
        } catch (const std::exception& error) {
            // A failed look counts as "not there yet" and the loop goes on, so one error does not
            // end the attempt.
            qCWarning(lcEngine).noquote() << "Could not look into the call's room:" << error.what();
        }
    }
    co_return false;
}

// Tries the device, then the phone, and returns at the first route that settles the matter. A room
// without a stored hand-over gets a bare {"ok": false}.
QCoro::Task<Json> CallPassing::connectCall(QString room) {
    const auto pending = _pendingConnects.find(room);
    if (pending == _pendingConnects.end())
        co_return Json{{"ok", false}};
    // Copied before the erase, which would leave a reference dangling. Erasing before the first
    // co_await means a second request for the room, arriving while this one still rings, finds
    // nothing and cannot ring the member twice.
    const Handover handOver = pending->second;
    _pendingConnects.erase(pending);

    // Stands before the note and the ringing, so a test call causes neither. Its hand-over is used
    // up all the same.
    if (room.startsWith(QLatin1String("pstn-in-0-")) || (_deps.scenarioRunning && _deps.scenarioRunning())) {
        logUnawaited(QStringLiteral("Did not ring anyone: this is a test call"));
        co_return Json{{"ok", false}, {"why", "test call"}};
    }

    const QList<DbRow> rows =
        _db.select(QStringLiteral("SELECT * FROM agents WHERE id = ?"), QVariantList{handOver.agentId});
    // The agent may have been deleted since the hand-over was stored. Then there is no note,
    // number or device, and the call falls through to the last reply with a null name.
    const std::optional<DbRow> agent = rows.isEmpty() ? std::nullopt : std::optional<DbRow>(rows.first());
    const Json reach = agent ? objectOf(agent->text(QStringLiteral("access"))) : Json::object();
    // The key is checked first because reading a missing key of a const JSON object is undefined.
    // A number of blanks trims to empty and counts as none.
    const QString number = reach.contains("number") && !reach["number"].is_null()
                               ? platform::stringOf(reach["number"]).trimmed()
                               : QString();
    const QString name = agent ? agent->text(QStringLiteral("name")) : QString();

    if (agent) {
        // Started before the routes are tried, so the member gets a note even when the phone
        // service is off or nobody picks up.
        platform::startGuarded(
            this, notePassedCall(room, name, handOver.from, handOver.brief), [this](QString error) {
                logUnawaited(QStringLiteral("The note for a passed call failed: ") + error);
            });
    }
    const QString say = agent ? introduction(name, handOver.from, handOver.brief) : QString();

    if (!_deps.phoneRunning || !_deps.phoneRunning())
        co_return Json{{"ok", false}, {"name", nameOrNull(agent)}};

    const std::optional<QString> url = _deps.mediaUrl ? _deps.mediaUrl() : std::nullopt;
    // The conditional yields a temporary, and binding it to this const reference keeps it alive to
    // the end of the coroutine, across the awaits below.
    const Json& device = reach.contains("device") ? reach["device"] : Json();
    // The order matters: the device is known to be a number before get reads it, and
    // deviceConnected is known to be set before it is called.
    if (agent && device.is_number() && _deps.deviceConnected && _deps.ringDevices && url &&
        _deps.mediaToken && _deps.deviceConnected(device.get<qint64>())) {
        // Agent 7 at clock time 1000 becomes "person-7-1000". The time tells this attempt from an
        // earlier one, so memberJoined does not take an old participant for the new one.
        const QString identity = QStringLiteral("person-%1-%2").arg(handOver.agentId).arg(_clock.nowMs());
        const QString token = co_await _deps.mediaToken(identity, name, room);
        DeviceRing ring;
        ring.callId = QStringLiteral("pass-") + room;
        ring.from = QStringLiteral("Call passed by ") + handOver.from;
        ring.line = kProduct;
        // The number field carries the brief, so the ring can show what the call is about.
        ring.number = handOver.brief;
        ring.join = Json{{"url", toStdString(*url)},
                         {"token", toStdString(token)},
                         {"room", toStdString(room)},
                         {"brief", toStdString(handOver.brief)},
                         {"from", toStdString(handOver.from)}};
        ring.onlyDevice = device.get<qint64>();
        ring.timeoutSeconds = int(appRing.count());
        const DeviceAnswer answer = co_await _deps.ringDevices(std::move(ring));
        // Other answers fall through to the phone when the member has a number.
        if (answer.action == u"me") {
            // Accepting the ring is not yet being on the call: only a member who joined the room counts.
            if (co_await memberJoined(room, identity)) {
                logUnawaited(QStringLiteral("Passed a call to ") + name + QStringLiteral(" in the ") +
                             kProduct + QStringLiteral(" app"));
                co_return Json{{"ok", true}, {"say", toStdString(say)}, {"via", "app"}};
            }
            logUnawaited(name + QStringLiteral(" answered a passed call but did not join it"));
            // Ends here without dialling the phone, even when a number is known.
            co_return Json{{"ok", false}, {"why", "not joined"}, {"name", toStdString(name)}};
        }
        if (number.isEmpty())
            co_return Json{{"ok", false}, {"name", toStdString(name)}};
    }

    // Ordered by id so that the first row, the line with the lowest id, is a stable choice.
    const QList<DbRow> lines = _db.select(
        QStringLiteral("SELECT * FROM lines WHERE provider IN ('twilio', 'fxo', 'sip') ORDER BY id"));
    if (agent && !number.isEmpty() && !lines.isEmpty() && _deps.dial) {
        const DbRow& line = lines.first();
        Json config = objectOf(line.text(QStringLiteral("config")));
        // The row's provider and id are written over whatever the stored config holds under these
        // keys.
        config["provider"] = toStdString(line.text(QStringLiteral("provider")));
        config["lineId"] = line.integer(QStringLiteral("id"));
        const QString lineNumber = config.contains("number") && !config["number"].is_null()
                                       ? platform::stringOf(config["number"])
                                       : QString();
        try {
            // Returning without an exception is what counts as connected.
            co_await _deps.dial(config, name, normalisePhoneNumber(number, lineNumber), room);
        } catch (...) {
            // Whatever was thrown becomes a log line and a plain refusal, so the voice agent still
            // gets a reply.
            logUnawaited(name + QStringLiteral(" didn’t answer a passed call: ") +
                         platform::failureMessage(std::current_exception()));
            co_return Json{{"ok", false}, {"name", toStdString(name)}};
        }
        logUnawaited(QStringLiteral("Connected a caller to ") + name);
        co_return Json{{"ok", true}, {"say", toStdString(say)}, {"via", "phone"}};
    }
    // Also reached when the agent row is gone, no line is stored or there is no dial hook.
    co_return Json{{"ok", false}, {"why", "no number"}, {"name", nameOrNull(agent)}};
}

// Parameters are taken by value because the task is not awaited and can outlive the caller's
// strings.
QCoro::Task<void> CallPassing::notePassedCall(QString room, QString member, QString from, QString brief) {
    QStringList lines;
    Conversation callerWords;
    // The transcript is read in full before the first co_await, so no iterator into the live map
    // is held while this coroutine is suspended.
    const auto transcript = _live.liveText().find(room);
    if (transcript != _live.liveText().end()) {
        for (const LiveLine& line : transcript->second) {
            if (line.text.trimmed().isEmpty() || (line.who != u"ai" && line.who != u"caller"))
                continue;
            const QString label = line.who == u"ai" ? line.name.value_or(from) : QStringLiteral("Caller");
            // The model gets the speakable form, while callerWords keeps the caller's text as it
            // stands for the name search.
            lines << label + QStringLiteral(": ") + speakable(line.text).trimmed();
            if (line.who == u"caller")
                callerWords.push_back(ChatMessage(QStringLiteral("user"), line.text));
        }
    }
    QString note;
    if (!lines.isEmpty() && _deps.chatText) {
        const QString system =
            QStringLiteral("You write a short note for ") + member +
            QStringLiteral(
                ", a member of the team, about a phone call that is being passed to them. In one or "
                "two short sentences: what the caller wants, and what has already happened on the "
                "call (anything booked, ordered or promised, with its day, time and name). Write it "
                "in English, plainly, as a note to ") +
            member + QStringLiteral(". Only facts from the call; nothing else.");
        // Keeps the latest lines: of 55, mid(15) leaves the last 40. The name search below still
        // uses the caller's words from the whole call.
        const QStringList last = lines.size() > noteLines ? lines.mid(lines.size() - noteLines) : lines;
        QList<ChatMessage> messages{ChatMessage(QStringLiteral("system"), system),
                                    ChatMessage(QStringLiteral("user"), last.join(QLatin1Char('\n')))};
        try {
            note = (co_await platform::withTimeout(
                        _deps.chatText(std::move(messages)),
                        std::chrono::duration_cast<std::chrono::milliseconds>(noteWait)))
                       .trimmed();
        } catch (const std::exception& error) {
            // The note stays empty here, which leads into the fallbacks: first the brief, then a
            // fixed sentence.
            qCWarning(lcEngine).noquote()
                << "The note for a passed call fell back to the brief:" << error.what();
        }
    }
    if (note.isEmpty())
        note = brief.trimmed();
    if (note.isEmpty())
        note = QStringLiteral("A caller asked to speak to you.");
    // One place is kept for the ellipsis: 399 characters plus "…" make 400. The limit covers the
    // note, not the prefix added in the summary.
    if (note.size() > noteLength)
        note = note.left(noteLength - 1) + QStringLiteral("…");

    // The name and phone columns describe the caller and stay null when unknown. The member is
    // found in the summary and under "passedTo" in the details.
    const std::optional<QString> given = CallerDetails::nameGiven(callerWords);
    const QString phone = LiveCalls::numberFromRoom(room);
    const Json details{{"room", toStdString(room)},
                       {"passedTo", toStdString(member)},
                       {"by", toStdString(from)},
                       {"note", toStdString(note)}};
    _db.insert(QStringLiteral("requests"),
               DbRow{{QStringLiteral("kind"), QStringLiteral("message")},
                     {QStringLiteral("name"), given ? QVariant(*given) : QVariant()},
                     {QStringLiteral("phone"), phone.isEmpty() ? QVariant() : QVariant(phone)},
                     {QStringLiteral("summary"),
                      QStringLiteral("Call passed to ") + member + QStringLiteral(": ") + note},
                     {QStringLiteral("details"), QString::fromStdString(details.dump())},
                     {QStringLiteral("agent"), from},
                     {QStringLiteral("created_at"), _clock.nowMs()}});
    // Called after the insert, so a listener that reads the requests finds the new row.
    if (_deps.notify)
        _deps.notify();
}

} // namespace harlune

#include "moc_call_passing.cpp"
