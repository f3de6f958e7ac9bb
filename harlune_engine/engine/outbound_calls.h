#pragma once

#include "harlune_core/data/db_row.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace harlune {

class Db;
class Phone;
class PhoneLines;
class VoiceEngine;

// What placing calls asks of the rest of the engine. The services are looked up at each use: the engine
// makes them when its host side starts, and only on the main computer.
struct OutboundCallsDeps {
    std::function<VoiceEngine*()> voiceEngine;
    std::function<Phone*()> phone;
    // Scenario test calls are running: no real call may be placed meanwhile.
    std::function<bool()> testCallsRunning;
    // Start the voice stack, and register the own numbers with the SIP gateway (its first problem, or
    // none). Empty: the phone lines' own.
    std::function<QCoro::Task<void>()> startVoice;
    std::function<QCoro::Task<std::optional<QString>>()> syncOwnNumbers;
    // An activity-log line.
    std::function<QCoro::Task<void>(QString what)> log;
    // Tells the engine's listeners that a task changed.
    std::function<void()> notify;
};

// Places the owner's call tasks: dials the task's number from one of the business's lines into the task's
// own media room, where the voice agent holds the call. The task's status tells how far it got ("calling",
// or "failed" with the reason as one sentence); the call's end is recorded elsewhere.
class OutboundCalls {
public:
    OutboundCalls(Db& db, PhoneLines& lines, OutboundCallsDeps deps);

    // The media room of a task's call: "pstn-out-<task id>".
    static QString roomFor(qint64 taskId);

    // Returns once the callee answered, or once the task has been marked failed. An unknown task changes
    // nothing. A task whose placement is still running here is not placed a second time: the call returns
    // at once and the first placement goes on.
    QCoro::Task<void> placeCall(qint64 taskId);
    bool placing(qint64 taskId) const { return _placing.contains(taskId); }

private:
    // The steps after the task is marked "calling"; none when the call was placed, else why it was not.
    QCoro::Task<std::optional<QString>> dial(DbRow task, DbRow line);
    QCoro::Task<void> fail(DbRow task, QString reason);
    bool onMainComputer() const;
    VoiceEngine& voice() const;
    Phone& phone() const;
    QCoro::Task<void> log(QString what) const;
    void notify() const;

    Db& _db;
    PhoneLines& _lines;
    OutboundCallsDeps _deps;
    // Tasks whose placement runs in this process.
    QSet<qint64> _placing;
};

} // namespace harlune
