#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace platform {
class ClockTimers;
}

namespace brenvik {

// One send of a doorstep report that the driver stopped waiting for: it may still reach the engine.
struct DoorstepAttempt {
    // False when the report could not even start.
    bool started = false;
    bool done = false;
    bool reached = false;
};

// Doorstep reports that did not reach the business's engine while the driver waited, sent again in the
// background for as long as the application runs: first 15 s after, then each wait doubled up to 5 minutes.
// A report leaves once it reached the engine, or when its engine client has gone (then it could reach
// nothing). One send at a time per report; the note's text is never logged.
class DoorstepRetries : public QObject {
    Q_OBJECT
public:
    using Report = std::function<QCoro::Task<void>(QString note)>;

    static constexpr std::chrono::milliseconds kFirstWait{15'000};
    static constexpr std::chrono::milliseconds kLongestWait{300'000};
    static constexpr std::chrono::milliseconds kAttemptLimit{10'000};

    // The waits run on `timers` (and their clock).
    explicit DoorstepRetries(platform::ClockTimers& timers, QObject* parent = nullptr,
                             std::chrono::milliseconds attemptLimit = kAttemptLimit);
    ~DoorstepRetries() override;

    // Where reports are kept. Replaceable (tests give their own over a manual clock); by default one for the
    // life of the application over the system clock.
    static std::function<DoorstepRetries&()> current;

    // Keeps the report to send again. `earlier` is the send still under way when the driver stopped waiting
    // (none when it failed): once it has reached the engine the report leaves; while it runs the report
    // waits one more round, then is sent again (the earlier send counts as lost). `alive` tells whether the
    // report's engine client is still there (none: always).
    void keep(Report report, QString note, std::function<bool()> alive = {},
              std::shared_ptr<DoorstepAttempt> earlier = nullptr);
    // Reports waiting to be sent again.
    int waiting() const { return static_cast<int>(_reports.size()); }

signals:
    // A kept report was tried again, or left because it had arrived or could no longer arrive.
    void tried();

private:
    struct Kept {
        Report report;
        QString note;
        std::function<bool()> alive;
        std::shared_ptr<DoorstepAttempt> earlier;
        bool waitedForEarlier = false;
        std::chrono::milliseconds wait{kFirstWait};
    };

    void schedule(quint64 id);
    QCoro::Task<void> retry(quint64 id);

    platform::ClockTimers& _timers;
    std::chrono::milliseconds _attemptLimit;
    std::map<quint64, Kept> _reports;
    quint64 _next = 1;
};

// Runs one send of the report into `attempt` (done, and reached when it did not fail); never fails. `report`
// is the callable the send came from, kept alive as long as the send runs (a coroutine lambda's captures
// live in it).
QCoro::Task<void> runDoorstepAttempt(QCoro::Task<void> sending, std::shared_ptr<DoorstepAttempt> attempt,
                                     std::shared_ptr<const DoorstepRetries::Report> report);

} // namespace brenvik
