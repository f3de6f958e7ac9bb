/*
 * Reads a call task from the database, picks a phone line for it and has the phone service dial.
 * placeCall keeps one task from being placed twice at once and checks what can be checked up
 * front; dial then marks the task "calling", prepares the trunk, voice stack or provider sign-in
 * the line needs, and places the call. A problem that dial returns or throws ends in fail, which
 * writes the reason to the task's row. Services are looked up through voice() and phone() at each
 * use, so no pointer is kept across a suspension.
 */
#include "harlune_engine/engine/outbound_calls.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/phone/phone.h"
#include "harlune_core/services/phone/phone_number.h"
#include "harlune_core/services/voice_engine/phone_error.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/phone_lines.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json.h"

#include <QLoggingCategory>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcOutbound, "harlune.engine.outbound")

const QString kTable = QStringLiteral("call_tasks");

QString noLineText() {
    return QStringLiteral(
        "Add a phone line first (Phone line): a Twilio number, your own number through your "
        "provider, or a landline.");
}
QString notHereText() {
    return QStringLiteral("Calls are placed from the main computer.");
}
QString testCallsText() {
    return QStringLiteral("Not called: test calls are running, and they never place real calls.");
}
QString notInstalledText() {
    return QStringLiteral("Phone calling isn’t installed yet: Settings → Voice → “Install phone calling”.");
}
QString notStartedText() {
    return QStringLiteral("The phone service didn’t start. See Settings → Voice.");
}

// Whom the task calls, as the owner reads it: its name, else its number.
QString calleeOf(const DbRow& task) {
    const QString name = task.text(QStringLiteral("to_name"));
    return name.isEmpty() ? task.text(QStringLiteral("number")) : name;
}

} // namespace

OutboundCalls::OutboundCalls(Db& db, PhoneLines& lines, OutboundCallsDeps deps)
    : _db(db)
    , _lines(lines)
    , _deps(std::move(deps)) {}

QString OutboundCalls::roomFor(qint64 taskId) {
    return QStringLiteral("pstn-out-%1").arg(taskId);
}

bool OutboundCalls::onMainComputer() const {
    return _deps.voiceEngine && _deps.voiceEngine() && _deps.phone && _deps.phone();
}

// Throws instead of returning null, so dial can use the result directly; placeCall turns the
// exception into the task's failure text.
VoiceEngine& OutboundCalls::voice() const {
    VoiceEngine* voice = _deps.voiceEngine ? _deps.voiceEngine() : nullptr;
    if (!voice)
        throw PhoneError(notHereText());
    return *voice;
}

Phone& OutboundCalls::phone() const {
    Phone* phone = _deps.phone ? _deps.phone() : nullptr;
    if (!phone)
        throw PhoneError(notHereText());
    return *phone;
}

QCoro::Task<void> OutboundCalls::log(QString what) const {
    if (!_deps.log)
        co_return;
    // The activity log is a record: failing to write it changes nothing about the call.
    try {
        co_await _deps.log(what);
    } catch (...) {
        qCWarning(lcOutbound) << "Could not write to the activity log:"
                              << platform::failureMessage(std::current_exception());
    }
}

void OutboundCalls::notify() const {
    if (_deps.notify)
        _deps.notify();
}

QCoro::Task<void> OutboundCalls::placeCall(qint64 taskId) {
    // Two placements of one task would dial the callee twice.
    if (_placing.contains(taskId)) {
        qCInfo(lcOutbound) << "task" << taskId << "is being placed already";
        co_return;
    }
    // Entered before the first suspension, so a second call for the same id finds it; the guard's
    // destructor takes the id out on each way out, exceptions included.
    _placing.insert(taskId);
    struct Placing {
        QSet<qint64>& placing;
        qint64 id;
        ~Placing() { placing.remove(id); }
    } placing{_placing, taskId};

    const QList<DbRow> tasks = _db.query(kTable, DbQuery{QStringLiteral("id = ?"), {taskId}});
    if (tasks.isEmpty())
        co_return;
    const DbRow task = tasks.first();
    const QList<DbRow> lines =
        _db.query(QStringLiteral("lines"),
                  DbQuery{QStringLiteral("provider IN ('twilio', 'fxo', 'sip')"), {}, QStringLiteral("id")});

    std::optional<DbRow> line;
    const QVariant wanted = task.value(QStringLiteral("line_id"));
    for (const DbRow& candidate : lines) {
        if (!wanted.isNull() && candidate.integer(QStringLiteral("id")) == wanted.toLongLong())
            line = candidate;
    }
    if (!line && !lines.isEmpty())
        line = lines.first();
    if (!line) {
        co_await fail(task, noLineText());
        co_return;
    }
    if (!onMainComputer()) {
        co_await fail(task, notHereText());
        co_return;
    }
    if (_deps.testCallsRunning && _deps.testCallsRunning()) {
        co_await fail(task, testCallsText());
        co_return;
    }

    // co_await is not allowed inside a catch handler, so the message is kept here and fail runs
    // after it.
    std::optional<QString> failure;
    try {
        failure = co_await dial(task, *line);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (failure)
        co_await fail(task, *failure);
}

QCoro::Task<std::optional<QString>> OutboundCalls::dial(DbRow task, DbRow line) {
    const qint64 taskId = task.integer(QStringLiteral("id"));
    const qint64 lineId = line.integer(QStringLiteral("id"));
    const QString provider = line.text(QStringLiteral("provider"));
    // The chosen line is written back, so a task without a usable line_id now names the one that
    // dials, and the result of an earlier attempt is cleared.
    _db.update(kTable, taskId,
               DbRow{{QStringLiteral("status"), QStringLiteral("calling")},
                     {QStringLiteral("line_id"), lineId},
                     {QStringLiteral("result"), QVariant()}});
    notify();

    // The line's config with its credentials opened, as the phone service dials with them.
    Json config = _lines.lineConfig(line).cfg;
    // The provider and the line id go into the config because the phone service is not given the
    // line's row.
    config["provider"] = platform::toStdString(provider);
    config["lineId"] = lineId;
    if (provider == QLatin1String("twilio")) {
        std::optional<Json> withTrunk = co_await phone().ensureTwilioTrunk(config);
        if (withTrunk) {
            // Stored before the call, so the trunk is found again; the credentials are sealed at rest.
            _lines.storeConfig(lineId, *withTrunk);
            config = std::move(*withTrunk);
        }
    }
    if (!voice().canPhone()) {
        // Named tasks: GCC 12 mishandles coroutine temporaries inside a conditional expression.
        if (_deps.startVoice)
            co_await _deps.startVoice();
        else
            co_await _lines.startVoice();
    }
    // A start may end without an exception and still leave phoning impossible, so the state is
    // asked again; whether the SIP program is found decides between "didn't start" and "isn't
    // installed".
    if (!voice().canPhone()) {
        const std::optional<QString> program = co_await voice().livekitSipProgram();
        co_return program ? notStartedText() : notInstalledText();
    }

    if (provider == QLatin1String("sip")) {
        std::optional<QString> problem;
        if (_deps.syncOwnNumbers)
            problem = co_await _deps.syncOwnNumbers();
        else
            problem = co_await _lines.syncOwnNumbers();
        // The own number has to be registered with its provider before the call; a problem there
        // ends the attempt with that sentence.
        if (problem)
            co_return problem;
    }
    const QString lineNumber = platform::stringOf(config.value("number", Json("")));
    const QString number = normalisePhoneNumber(task.text(QStringLiteral("number")), lineNumber);
    const QString name = task.text(QStringLiteral("to_name"));
    const QString shownAs = name.isEmpty() ? number : name;
    co_await phone().call(config, shownAs, number, roomFor(taskId));
    // log swallows its own errors, so a call that has been placed is not marked failed because its
    // log line could not be written.
    co_await log(QStringLiteral("Calling ") + calleeOf(task) + QStringLiteral(" from ") + lineNumber);
    co_return std::nullopt;
}

QCoro::Task<void> OutboundCalls::fail(DbRow task, QString reason) {
    // Replaces "calling" if dial had set it. The row is written before the notify, so a listener
    // that reads it then finds the failure and its reason.
    _db.update(
        kTable, task.integer(QStringLiteral("id")),
        DbRow{{QStringLiteral("status"), QStringLiteral("failed")}, {QStringLiteral("result"), reason}});
    co_await log(QStringLiteral("Call to ") + calleeOf(task) + QStringLiteral(" failed: ") + reason);
    notify();
}

} // namespace harlune
