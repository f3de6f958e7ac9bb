/*
 * Turns the report of a finished call into stored data in two stages. store() runs without
 * suspending: it frees the live state, scrubs the transcript, then writes the call row and the
 * task's status in one transaction. The StoredCall it returns carries the row id, task id and
 * model request to summarise(), which later fills in the summary text. Calls in which the caller
 * said nothing get a fixed summary at once and skip the model. The helpers at the top read the
 * loosely typed report and take numbers and task ids out of room names.
 */
#include "harlune_engine/engine/call_end.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/call_slots/call_slots.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/engine_log.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_model/llm/card_guard.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/async/timeout_error.h"
#include "platform/async/with_timeout.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <limits>

namespace harlune {

namespace {

using platform::toStdString;

// These words are saved inside the transcript JSON. The literals "them" in store() and "note" in
// storedTranscript() must stay equal to them.
const QString kStoredThem = QStringLiteral("them");
const QString kStoredAi = QStringLiteral("ai");
const QString kStoredNote = QStringLiteral("note");
// A contact matches a caller whose number ends in the contact's last this many digits.
constexpr qsizetype kMatchDigits = 7;

// A report value as text: a text as it is, nothing as empty, anything else as its JSON.
QString textOf(const Json& value) {
    // Strings are handled first because dumping one as JSON would add quotes and escapes.
    if (value.is_string())
        return platform::toQString(value.get_ref<const std::string&>());
    if (value.is_null())
        return QString();
    return platform::dumpJsonQ(value);
}

// Returns a copy, and null for a missing key, so callers treat a missing field and an explicit
// null alike.
Json valueAt(const Json& report, const char* key) {
    const auto found = report.find(key);
    return found == report.end() ? Json() : *found;
}

// A plain field of the report as text; a list or an object where a word belongs counts as missing.
QString fieldText(const Json& report, const char* key) {
    const Json value = valueAt(report, key);
    return value.is_structured() ? QString() : textOf(value);
}

// A whole number of the report; none for other types and for numbers no integer can hold.
std::optional<qint64> integerOf(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (!value.is_number_float())
        return std::nullopt;
    // The fraction is cut towards zero, so 12.9 gives 12. The bound lies just under 2^63 (about
    // 9.22e18), because casting a double outside the qint64 range is undefined behaviour.
    const double number = std::trunc(value.get<double>());
    if (!std::isfinite(number) || std::abs(number) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(number);
}

// Keeps ASCII digits only, so "+1 555-010-0123" becomes "15550100123" and differently written
// numbers can be compared.
QString digitsOf(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

// Reads the number between the first two underscores: "pstn-in-2-_+15550100_x" gives "+15550100".
// It needs 6 to 15 digits and the closing underscore; otherwise the result is empty.
QString numberFromRoomName(const QString& room) {
    static const QRegularExpression pattern(
        QStringLiteral("^(?:pstn-in-\\d+-|talk-caller-[^_]*)_(\\+?\\d{6,15})_"));
    const QRegularExpressionMatch match = pattern.match(room);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The task id of an outbound room ("pstn-out-" + id + "-..."); none when it is not a whole number.
std::optional<qint64> taskIdOf(const QString& room) {
    static const QString prefix = QStringLiteral("pstn-out-");
    if (!room.startsWith(prefix))
        return std::nullopt;
    const QString rest = room.mid(prefix.size());
    // For "pstn-out-42-ab" this takes "42". Without a further dash indexOf gives -1, and left(-1)
    // returns the whole rest, so "pstn-out-42" also gives 42.
    const QString part = rest.left(rest.indexOf(u'-'));
    bool ok = false;
    const qint64 id = part.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The report's transcript as stored: {"who", "text"} per object entry, card numbers removed from every
// text (also from texts that came as numbers), with the take-over note when the report has no note.
Json storedTranscript(const Json& report, const QString& takenOverBy) {
    Json stored = Json::array();
    bool hasNote = false;
    const Json transcript = valueAt(report, "transcript");
    if (transcript.is_array()) {
        for (const Json& entry : transcript) {
            // Entries that are not objects are dropped, while an object with a missing or unknown
            // role is kept and stored as the AI's words.
            if (!entry.is_object())
                continue;
            const QString role = textOf(valueAt(entry, "role"));
            hasNote = hasNote || role == kStoredNote;
            const QString& who = role == u"user"       ? kStoredThem
                                 : role == kStoredNote ? kStoredNote
                                                       : kStoredAi;
            stored.push_back(Json{{"who", toStdString(who)},
                                  {"text", toStdString(CardGuard::scrub(textOf(valueAt(entry, "text"))))}});
        }
    }
    if (!takenOverBy.isEmpty() && !hasNote)
        stored.push_back(
            Json{{"who", "note"}, {"text", toStdString(QStringLiteral("Taken over by ") + takenOverBy)}});
    return stored;
}

// Works from the stored transcript, so the model sees the text after card numbers were removed.
// The goal is added only for a call that has a task row, and notes appear in brackets to set them
// apart from speech.
QList<ChatMessage> summaryRequest(const Json& transcript, const std::optional<DbRow>& task) {
    QString call;
    if (task)
        call += QStringLiteral("Goal: ") + task->text(QStringLiteral("goal")) + QStringLiteral("\n\n");
    call += QStringLiteral("Call:\n");
    QStringList lines;
    for (const Json& entry : transcript) {
        const QString who = platform::stringOf(entry["who"]);
        const QString text = platform::stringOf(entry["text"]);
        if (who == kStoredNote)
            lines << u'(' + text + u')';
        else if (who == kStoredAi)
            lines << QStringLiteral("Duz: ") + text;
        else
            lines << QStringLiteral("Them: ") + text;
    }
    call += lines.join(u'\n');
    return {ChatMessage(QStringLiteral("system"), CallEnd::kSummarySystem),
            ChatMessage(QStringLiteral("user"), call)};
}

std::optional<DbRow> rowById(Db& db, const QString& table, qint64 id) {
    const QList<DbRow> rows = db.query(table, DbQuery{QStringLiteral("id = ?"), {id}, QStringLiteral("id")});
    return rows.isEmpty() ? std::nullopt : std::optional<DbRow>(rows.first());
}

} // namespace

// The database, live calls, AI sources and clock are held by reference and not owned, so they must
// outlive this object.
CallEnd::CallEnd(Db& db, LiveCalls& live, AiSources& ai, const platform::Clock& clock, CallEndDeps deps,
                 CallEndOptions options, QObject* parent)
    : QObject(parent)
    , _db(db)
    , _live(live)
    , _ai(ai)
    , _clock(clock)
    , _deps(std::move(deps))
    , _options(options) {}

// A missing callback and unknown hardware end the same way: CallSlots gets no memory figure and
// picks the default without it.
int CallEnd::defaultMaxCalls() const {
    const std::optional<Hardware> hardware = _deps.hardware ? _deps.hardware() : std::nullopt;
    return CallSlots::defaultMaxCalls(hardware ? std::optional<double>(hardware->memoryGb) : std::nullopt);
}

// The setting is read again on each call, so a changed limit needs no restart.
int CallEnd::maxCalls() {
    return CallSlots::maxCallsFrom(_db.getSetting(QStringLiteral("calls.max")), defaultMaxCalls());
}

// The caller does not wait for the log line, and a failure in it ends as a warning here instead of
// disturbing the end of the call.
void CallEnd::logUnawaited(QString what) {
    if (!_deps.log)
        return;
    platform::startGuarded(this, _deps.log(std::move(what)), [](QString error) {
        qCWarning(lcEngine).noquote() << "Logging failed:" << error;
    });
}

StoredCall CallEnd::store(const Json& given) {
    // For a non-object the conditional yields an empty object. The const reference keeps that
    // temporary alive until the method returns.
    const Json& report = given.is_object() ? given : Json::object();
    const QString room = fieldText(report, "room");
    QString number = fieldText(report, "number");
    if (number.isEmpty())
        number = numberFromRoomName(room);

    // Free the call first: a new call may take its slot while the row and the summary are written.
    const QString takenOverBy = fieldText(report, "taken_over_by").trimmed();
    // A call that someone took over and that is still listed as live keeps its slot and live
    // entry. Without a take-over, or once the room is no longer listed, both are released.
    if (takenOverBy.isEmpty() || !_live.liveCalls().count(room)) {
        _live.callSlots().release(room);
        _live.endLiveCall(room);
    }
    _live.answerRing(room, Json{{"go", "gone"}});
    // A caller without a number is known to LiveCalls as "-", whereas forgetCall below receives
    // the empty string.
    _live.forgetCaller(number.isEmpty() ? QStringLiteral("-") : number);
    if (_deps.forgetCall)
        _deps.forgetCall(room, number);

    const Json transcript = storedTranscript(report, takenOverBy);
    // One "them" entry is enough, even with empty text. This flag decides the outcome, the task
    // status, whether a talk is stored and whether the model is asked.
    const bool callerSpoke = std::any_of(transcript.begin(), transcript.end(),
                                         [](const Json& entry) { return entry["who"] == "them"; });
    // Only a JSON true counts; the text "true" or the number 1 does not.
    const bool answered = valueAt(report, "answered") == Json(true);
    const std::optional<qint64> taskId = taskIdOf(room);
    // A room that names no stored task leaves this empty, and the row below is then written as
    // incoming.
    const std::optional<DbRow> task =
        taskId ? rowById(_db, QStringLiteral("call_tasks"), *taskId) : std::nullopt;
    const QString outcome = fieldText(report, "outcome").trimmed();

    // Stays empty when the caller spoke, until summarise() writes the model's text. For a silent
    // call it is final: an outcome "Busy" becomes "Busy.".
    QString summary;
    if (!callerSpoke) {
        if (!outcome.isEmpty())
            summary = outcome + u'.';
        else if (answered)
            summary = QStringLiteral("They picked up but didn’t say anything (maybe voicemail).");
        else
            summary = QStringLiteral("No answer.");
    }
    std::optional<DbRow> line;
    if (task && !task->value(QStringLiteral("line_id")).isNull())
        line = rowById(_db, QStringLiteral("lines"), task->integer(QStringLiteral("line_id")));

    QString name;
    // The longer prefix must be tested first, since "talk-owner-" rooms also start with "talk-".
    if (room.startsWith(QLatin1String("talk-owner-")))
        name = QStringLiteral("Talk in the app (you)");
    else if (room.startsWith(QLatin1String("talk-")))
        name = QStringLiteral("Talk in the app (as a caller)");
    else if (task && !task->text(QStringLiteral("to_name")).isEmpty())
        name = task->text(QStringLiteral("to_name"));
    else
        name = contactName(number).value_or(QStringLiteral("Caller"));
    const QString storedNumber = task && !task->text(QStringLiteral("number")).isEmpty()
                                     ? task->text(QStringLiteral("number"))
                                     : number;
    const Json recording = valueAt(report, "recording");

    StoredCall stored;
    // A talk in the app without a word from the caller leaves no row, so callId stays 0. A silent
    // phone call is still stored.
    const bool keepsRow = !(room.startsWith(QLatin1String("talk-")) && !callerSpoke);
    // A task already marked failed keeps that status and its result, unless the report says the
    // call was answered after all.
    const bool settlesTask = task && (task->text(QStringLiteral("status")) != u"failed" || answered);
    // Row and task change together or not at all. If this throws, the exception leaves store(),
    // but the live state freed above stays freed.
    _db.transaction([&] {
        if (keepsRow) {
            // A missing or unusable start time falls back to now and a missing duration to 0. Once
            // the caller has spoken the outcome is "Answered", whatever the report says; otherwise
            // the report's own outcome comes before the two fixed texts.
            stored.callId = _db.insert(
                QStringLiteral("calls"),
                DbRow{{QStringLiteral("direction"),
                       task ? QStringLiteral("outgoing") : QStringLiteral("incoming")},
                      {QStringLiteral("name"), name},
                      {QStringLiteral("number"), storedNumber},
                      {QStringLiteral("line"), line ? line->text(QStringLiteral("number")) : QString()},
                      {QStringLiteral("started_at"),
                       integerOf(valueAt(report, "started_at")).value_or(_clock.nowMs())},
                      {QStringLiteral("duration_s"), integerOf(valueAt(report, "duration_s")).value_or(0)},
                      {QStringLiteral("outcome"), callerSpoke          ? QStringLiteral("Answered")
                                                  : !outcome.isEmpty() ? outcome
                                                  : answered           ? QStringLiteral("Picked up, no reply")
                                                                       : QStringLiteral("No answer")},
                      {QStringLiteral("recording"), recording.is_null() || recording.is_structured()
                                                        ? QVariant()
                                                        : QVariant(textOf(recording))},
                      {QStringLiteral("summary"), summary},
                      {QStringLiteral("transcript"), platform::dumpJsonQ(transcript)}});
        }
        if (settlesTask) {
            _db.update(QStringLiteral("call_tasks"), *taskId,
                       DbRow{{QStringLiteral("status"),
                              callerSpoke ? QStringLiteral("done") : QStringLiteral("no_answer")},
                             {QStringLiteral("result"), summary}});
        }
    });
    // Runs after the transaction, so a write that was rolled back is not logged as done. The task
    // id is passed on only here, which keeps the later summary from overwriting the result of a
    // task left as failed.
    if (settlesTask) {
        const QString toName = task->text(QStringLiteral("to_name"));
        logUnawaited(QStringLiteral("Call to %1: %2")
                         .arg(toName.isEmpty() ? task->text(QStringLiteral("number")) : toName,
                              callerSpoke ? QStringLiteral("done") : QStringLiteral("no answer")));
        stored.taskId = taskId;
    }
    if (callerSpoke)
        stored.summaryRequest = summaryRequest(transcript, task);
    // Comes after the writes, so listeners that read the database now find the new row.
    _live.notifyListeners();
    return stored;
}

QCoro::Task<void> CallEnd::summarise(StoredCall stored) {
    // Nothing to ask, no row to write to, or no model ready: the row stays as store() left it.
    if (stored.summaryRequest.isEmpty() || stored.callId == 0 || !_ai.aiReady())
        co_return;
    // The engine may close while the model writes.
    const QPointer<CallEnd> alive(this);
    QString summary;
    try {
        summary = (co_await askSummary(std::move(stored.summaryRequest))).trimmed();
    } catch (const std::exception& error) {
        qCWarning(lcEngine).noquote() << "The call summary failed:" << error.what();
        co_return;
    }
    // After the wait this object may be gone, so the pointer has to be checked before _db or _live
    // is touched. An empty answer leaves the stored summary alone.
    if (!alive || summary.isEmpty())
        co_return;
    try {
        _db.transaction([&] {
            // The row and the task's result carry the same text, so they are updated in one
            // transaction.
            _db.update(QStringLiteral("calls"), stored.callId, DbRow{{QStringLiteral("summary"), summary}});
            if (stored.taskId)
                _db.update(QStringLiteral("call_tasks"), *stored.taskId,
                           DbRow{{QStringLiteral("result"), summary}});
        });
    } catch (const std::exception& error) {
        qCWarning(lcEngine).noquote() << "Storing the call summary failed:" << error.what();
        co_return;
    }
    _live.notifyListeners();
}

// Collects the streamed answer while racing the stream against an idle timer. Both wake the same
// signal, and state->done then tells which of them came first.
QCoro::Task<QString> CallEnd::askSummary(QList<ChatMessage> request) {
    // Shared with the stream, which may run on after the wait gave up on it. The idle timer restarts with
    // every piece; when it runs out it wakes the wait as the stream's end would.
    struct Collected {
        QString text;
        QTimer idle;
        bool givenUp = false;
    };
    auto collected = std::make_shared<Collected>();
    auto state = std::make_shared<platform::detail::RaceState<void>>();
    collected->idle.setSingleShot(true);
    QObject::connect(&collected->idle, &QTimer::timeout, &state->signal,
                     &platform::detail::RaceSignal::finished);
    // Empty pieces do not restart the timer, so a stream that sends only those still times out.
    // Once given up, late pieces are ignored.
    AiSources::PieceFn onPiece = [collected](const QString& piece) {
        if (collected->givenUp || piece.isEmpty())
            return;
        collected->text += piece;
        collected->idle.start();
    };
    const std::chrono::milliseconds idle = _options.summaryIdle;
    // Started before the stream, so the wait for the first piece is limited too. There is no limit
    // on the total: with 40 s, pieces after 30 s and 65 s keep the request going.
    collected->idle.start(idle);
    auto runner = platform::detail::runRace<void>(
        _ai.chatStream(std::move(request), ChatOptions{}, std::nullopt, std::move(onPiece)), state);
    // The stream may already have finished while being started. Its signal would then be in the
    // past, and waiting for it would not end.
    if (!state->done) {
        auto* signal = &state->signal;
        co_await qCoro(signal, &platform::detail::RaceSignal::finished);
    }
    collected->idle.stop();
    // Woken without the stream being done means the timer ran out. The exception is caught in
    // summarise().
    if (!state->done) {
        collected->givenUp = true;
        throw platform::TimeoutError(QStringLiteral("The call summary"), idle);
    }
    // A stream that failed also counts as done, so its error is passed on here before the text is
    // used; a partly received answer is then discarded.
    if (state->error)
        std::rethrow_exception(state->error);
    co_return collected->text;
}

QCoro::Task<void> CallEnd::callEnded(Json report) {
    // A database error from store() is not caught here and reaches whoever awaits this task,
    // unlike errors in the summary step.
    StoredCall stored = store(report);
    co_await summarise(std::move(stored));
}

std::optional<QString> CallEnd::contactName(const QString& number) {
    if (number.isEmpty())
        return std::nullopt;
    const QString digits = digitsOf(number);
    // Loads all contacts in id order, because the stored numbers must be reduced to digits before
    // they can be compared. That order makes the lowest id win among shared endings.
    const QList<DbRow> contacts =
        _db.query(QStringLiteral("contacts"), DbQuery{{}, {}, QStringLiteral("id")});
    std::optional<QString> sameEnding;
    for (const DbRow& contact : contacts) {
        const QString theirs = digitsOf(contact.text(QStringLiteral("number")));
        // Comparing endings bridges different prefixes: a contact "0555 010 0123" matches the
        // caller "+15550100123" through "0100123". Contacts with fewer than 7 digits are skipped
        // even when the number is identical.
        if (theirs.size() < kMatchDigits || !digits.endsWith(theirs.right(kMatchDigits)))
            continue;
        // The same number wins over a shared ending, which may belong to someone else.
        if (theirs == digits)
            return contact.text(QStringLiteral("name"));
        // Only remembered, not returned, since a later contact may still have exactly the same
        // digits.
        if (!sameEnding)
            sameEnding = contact.text(QStringLiteral("name"));
    }
    return sameEnding;
}

} // namespace harlune

#include "moc_call_end.cpp"
