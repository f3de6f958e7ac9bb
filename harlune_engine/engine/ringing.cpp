/*
 * Rings the owner's devices for an incoming call and carries that ring to a settled answer.
 * ringForCall filters the room and reads the line's plan; ringDevices registers a pending answer
 * in LiveCalls, starts the timeout and launches the coroutine that contacts the devices. Timer and
 * devices both settle the ring through LiveCalls::answerRing, and the completed signal then cleans
 * up and fills _settled, which outcome reads. A test ring goes straight to the device hook and
 * touches none of the room state.
 */
#include "harlune_engine/engine/ringing.h"

#include "harlune_engine/engine/engine_log.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_model/phone/line_answer.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"

#include <QPointer>
#include <QRegularExpression>

namespace harlune {

namespace {

using platform::toStdString;

QString firstOf(const QString& a, const QString& b, const QString& fallback) {
    if (!a.isEmpty())
        return a;
    return b.isEmpty() ? fallback : b;
}

} // namespace

Ringing::Ringing(LiveCalls& live, platform::ClockTimers& timers, const platform::Clock& clock,
                 RingingDeps deps, QObject* parent)
    : QObject(parent)
    , _live(live)
    , _timers(timers)
    , _clock(clock)
    , _deps(std::move(deps)) {}

Ringing::~Ringing() = default;

QString Ringing::numberOfRingingRoom(const QString& room) {
    // "pstn-in-7-_+123456_ab" gives "+123456". When the part between the underscores is not 6 to
    // 15 digits, the result is empty and the texts shown later call the number withheld.
    static const QRegularExpression number(QStringLiteral("^pstn-in-\\d+-_(\\+?\\d{6,15})_"));
    const QRegularExpressionMatch match = number.match(room);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString Ringing::ownerName() const {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Trimmed before the split: a leading space would otherwise make the first piece empty.
    const QString name = _deps.userName ? _deps.userName().trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("Owner") : name.split(spaces).first();
}

bool Ringing::remember(const QString& room) {
    if (_rung.contains(room))
        return false;
    _rung.insert(room);
    _rungOrder.push_back(room);
    // The set answers the lookup and the deque keeps the order of arrival. The 501st room pushes
    // out the first together with its settled answer, and that first room would then count as new
    // again.
    while (_rungOrder.size() > std::size_t(maxRungRooms)) {
        const QString oldest = _rungOrder.front();
        _rungOrder.pop_front();
        _rung.remove(oldest);
        _settled.erase(oldest);
    }
    return true;
}

QCoro::Task<std::optional<Json>> Ringing::ringForCall(QString room) {
    static const QRegularExpression incoming(QStringLiteral("^pstn-in-(\\d+)-"));
    const QRegularExpressionMatch match = incoming.match(room);
    if (!match.hasMatch())
        co_return std::nullopt;
    bool known = false;
    const qint64 lineId = match.captured(1).toLongLong(&known);
    if (!known || lineId == 0 || (_deps.scenarioRunning && _deps.scenarioRunning()) ||
        _live.takenOver().count(room) != 0)
        co_return std::nullopt;
    // The room is marked before the first suspension, so a second request made while the line is
    // still being looked up gets none. The mark stays even when no line is found. Rooms turned
    // away by the checks above are not marked and may be tried again.
    if (!remember(room) || !_deps.lineById)
        co_return std::nullopt;
    const std::optional<LineRecord> line = co_await _deps.lineById(lineId);
    if (!line)
        co_return std::nullopt;
    std::optional<Json> plan = LineAnswer::fromJson(line->cfg).ringPlan();
    // Only a whole-number wait rings the devices; any other plan is returned as it is. The ring is
    // registered before the plan goes back, so a later call to outcome finds it.
    if (plan && plan->contains("wait") && (*plan)["wait"].is_number_integer())
        ringDevices(room, *line, (*plan)["wait"].get<int>(), platform::stringOf((*plan)["then"]));
    co_return plan;
}

void Ringing::ringDevices(const QString& room, const LineRecord& line, int wait, const QString& then) {
    std::shared_ptr<PendingRingAnswer> answer = _live.expectRingAnswer(room);
    // An answer left from an earlier ring of this room has to go, because outcome skips the wait
    // and returns at once when it finds one.
    _settled.erase(room);
    const QString number = numberOfRingingRoom(room);
    const auto lineNumber = line.cfg.find("number");
    const QString lineText =
        (line.label + QLatin1Char(' ') +
         (lineNumber == line.cfg.end() || lineNumber->is_null() ? QString()
                                                                : platform::stringOf(*lineNumber)))
            .trimmed();
    // The deadline in clock milliseconds: a wait of 20 ends 20,000 ms from now. Widening before
    // the multiplication keeps a large wait from overflowing int.
    _live.setRinging(room, RingRecord{lineText, number, _clock.nowMs() + qint64(wait) * 1000});
    _live.setCallState(room, QStringLiteral("ringing"), std::nullopt, number);

    const platform::ClockTimers::Id timer = _timers.start(std::chrono::seconds(wait), [this, room, then] {
        _live.answerRing(room, Json{{"go", toStdString(then)}});
    });
    // A completed answer stays complete, so this runs once.
    connect(answer.get(), &PendingRingAnswer::completed, this,
            [this, room, timer, weak = std::weak_ptr(answer)] {
                // The answer is held weakly because the connection belongs to the answer object
                // itself; a shared pointer in this lambda would keep that object alive through its
                // own connection.
                _timers.cancel(timer);
                _live.stopRinging(room);
                if (_deps.withdrawRing)
                    _deps.withdrawRing(room);
                // Copied before any waiter resumes: a waiter takes the answer's value.
                const std::shared_ptr<PendingRingAnswer> settledAnswer = weak.lock();
                const Json value = settledAnswer && settledAnswer->value() ? *settledAnswer->value() : Json();
                if (value.is_object())
                    _settled[room] = value;
                // The call goes back to "listening" only while it is still live and the answer is
                // not "gone"; otherwise its state is left alone.
                const bool gone = value.is_object() && value.value("go", Json()) == Json("gone");
                if (_live.liveCalls().count(room) != 0 && !gone)
                    _live.setCallState(room, QStringLiteral("listening"));
                notify();
            });

    // Started after the pending answer and its handler are in place, so a device that answers at
    // once has something to settle. A failure is only logged: the ring stays open until the timer
    // or another answer ends it.
    platform::startGuarded(this, ringInBackground(room, lineText, number, wait, then), [this](QString error) {
        const QString what = QStringLiteral("Ringing your devices failed: ") + error;
        qCWarning(lcEngine).noquote() << what;
        if (_deps.log)
            platform::startGuarded(this, _deps.log(what));
    });
    notify();
}

QCoro::Task<void> Ringing::ringInBackground(QString room, QString lineText, QString number, int wait,
                                            QString then) {
    // The devices may answer after the engine let go of ringing (a host withdraws its rings as it goes).
    QPointer<Ringing> self(this);
    // GCC 12 mis-destroys a co_await inside a conditional expression: keep it a statement.
    QString name;
    if (_deps.contactName)
        name = co_await _deps.contactName(number);
    // Checked again after each await, since the object and its _deps may have gone during the
    // suspension.
    if (!self)
        co_return;
    if (_deps.toast)
        _deps.toast(firstOf(name, number, QStringLiteral("A call")) + QStringLiteral(" is calling ") +
                    lineText + QStringLiteral(". Answer it in Calls, or let the AI take it."));
    if (_deps.log)
        co_await _deps.log(QStringLiteral("Ringing you: a call from ") +
                           firstOf(name, number, QStringLiteral("a withheld number")) +
                           QStringLiteral(" on ") + lineText);
    if (!self)
        co_return;
    const std::optional<QString> url = _deps.mediaUrl ? _deps.mediaUrl() : std::nullopt;
    // With no way to reach the devices the coroutine just ends. The pending answer and its timer
    // remain, so the ring still finishes with "then".
    if (!_deps.ringDevices || !url || !_deps.mediaToken)
        co_return;
    const QString token =
        co_await _deps.mediaToken(QStringLiteral("person-ring-%1").arg(_clock.nowMs()), ownerName(), room);
    if (!self)
        co_return;
    DeviceRing ring;
    ring.callId = room;
    ring.from = firstOf(name, number, QStringLiteral("Withheld number"));
    ring.line = lineText;
    ring.number = number;
    ring.join = Json{{"url", toStdString(*url)},
                     {"token", toStdString(token)},
                     {"room", toStdString(room)},
                     {"brief", ""},
                     {"from", toStdString(lineText)}};
    ring.timeoutSeconds = wait;
    // "me" hands the call to a person, "decline" applies the plan's "then", and "ai" counts only
    // with a device named. Anything else settles nothing here and leaves the ring to the timer.
    const DeviceAnswer answer = co_await _deps.ringDevices(std::move(ring));
    if (!self)
        co_return;
    // Whatever settled the ring meanwhile wins: answerRing ignores a room with no pending answer.
    if (answer.action == u"me")
        _live.answerRing(room,
                         Json{{"go", "person"},
                              {"by", toStdString(firstOf(answer.device, {}, QStringLiteral("your phone")))}});
    else if (answer.action == u"decline")
        _live.answerRing(room, Json{{"go", toStdString(then)}});
    else if (answer.action == u"ai" && !answer.device.isEmpty())
        _live.answerRing(room, Json{{"go", "ai"}});
}

QCoro::Task<Json> Ringing::outcome(QString room, std::chrono::milliseconds timeout) {
    const auto pending = _live.ringAnswers().find(room);
    if (pending != _live.ringAnswers().end() && _settled.count(room) == 0) {
        // This copy keeps the answer alive during the wait even if LiveCalls drops its own
        // pointer.
        const std::shared_ptr<PendingRingAnswer> answer = pending->second;
        co_await answer->wait(timeout);
    }
    // Looked up afresh instead of using what wait returned. The handler in ringDevices was
    // connected before this waiter, and Qt runs slots in connection order, so _settled is filled
    // first. After a timeout nothing is stored yet: the result is "ai" although the ring itself
    // goes on.
    const auto settled = _settled.find(room);
    co_return settled == _settled.end() ? Json{{"go", "ai"}} : settled->second;
}

QCoro::Task<void> Ringing::testRing() {
    const std::optional<int> devices = _deps.connectedDevices ? _deps.connectedDevices() : std::nullopt;
    if (!devices)
        co_return;
    // None and zero differ: no host server has already returned silently, while zero devices goes
    // on to the toast that asks for one.
    if (*devices > 0)
        _testRingNotice = QStringLiteral("Ringing %1 device%2…").arg(*devices).arg(*devices == 1 ? "" : "s");
    notify();
    if (*devices == 0 || !_deps.ringDevices) {
        if (_deps.toast)
            _deps.toast(QStringLiteral("No paired device is connected. Open %1 on your phone.")
                            .arg(_deps.productName ? _deps.productName() : QString()));
        co_return;
    }
    DeviceRing ring;
    ring.callId = QStringLiteral("test-%1").arg(_clock.nowMs());
    ring.from = QStringLiteral("Test call");
    ring.line = QStringLiteral("Test");
    ring.number = QStringLiteral("+44 20 7946 0000");
    DeviceAnswer answer;
    try {
        answer = co_await _deps.ringDevices(std::move(ring));
    } catch (...) {
        // The notice is cleared on failure too, or it would stay on show after the ring is over.
        // The exception still reaches the caller.
        _testRingNotice.reset();
        notify();
        throw;
    }
    _testRingNotice.reset();
    notify();

    // Actions other than "me" and "decline" are told apart by the device: an empty one means
    // nobody chose, a named one means the choice was made there.
    QString result;
    if (answer.action == u"me")
        result = QStringLiteral("Answered on ") + answer.device;
    else if (answer.action == u"decline")
        result = QStringLiteral("Declined on ") + answer.device;
    else if (answer.device.isEmpty())
        result = QStringLiteral("No answer — Duz would have answered");
    else
        result = QStringLiteral("Duz answered (chosen on ") + answer.device + QStringLiteral(")");
    if (_deps.log)
        co_await _deps.log(QStringLiteral("Test ring: ") + result);
    if (_deps.toast)
        _deps.toast(result);
}

void Ringing::forgetCall(const QString& room) {
    // Only the settled answer goes. The room stays in _rung, so a late request for the ended call
    // does not ring the devices again.
    _settled.erase(room);
}

void Ringing::notify() {
    if (_deps.notify)
        _deps.notify();
}

} // namespace harlune

#include "moc_ringing.cpp"
