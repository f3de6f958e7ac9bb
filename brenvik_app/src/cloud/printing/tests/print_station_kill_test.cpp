#include "brenvik_app/src/cloud/printing/driver_sentences.h"
#include "brenvik_app/src/cloud/printing/print_journal.h"
#include "harlune_model/print/testing/printer_standin.h"
#include "platform/http/http_client.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>

namespace brenvik::testing::print_station_kill_test {
namespace {

using harlune::testing::PrinterStandIn;
using platform::testing::runTask;

using platform::testing::runEventsUntil;

// Woken every millisecond: the time places the next kill.
void runEventsFor(std::chrono::milliseconds time) {
    QElapsedTimer since;
    since.start();
    // The extra second is only a backstop; the elapsed time normally ends the wait.
    runEventsUntil([&] { return since.elapsed() >= time.count(); }, time + std::chrono::seconds(1),
                   std::chrono::milliseconds(1));
}

// One of the two worker programs, started again after every kill; its output kept for the failure report.
class Worker {
public:
    Worker(QString program, QStringList arguments, QByteArray readyLine)
        : _program(std::move(program))
        , _arguments(std::move(arguments))
        , _readyLine(std::move(readyLine)) {}

    // A failed ASSERT returns from the test at once, so the program is ended here and does not
    // outlive it.
    ~Worker() {
        if (_child && _child->running()) {
            _child->sendSignal(SIGKILL);
            runTask(_child->waitForExit());
        }
    }

    // Starts the program and waits for its ready line.
    bool start() {
        _child = std::make_unique<platform::ChildProcess>();
        // Set before the start, so that no early output is missed.
        _child->setOutputHandler([this](platform::OutputChannel, const QByteArray& piece) {
            _output += piece;
            _current += piece;
        });
        // An earlier run's ready line must not count for this one. _output is not cleared, as it
        // collects all runs for the report.
        _current.clear();
        platform::ProcessCommand command;
        command.program = _program;
        command.arguments = _arguments;
        runTask(_child->start(command));
        // The wait also ends when the program dies, hence the second look at running(): a program
        // that has exited is not ready, whatever it printed.
        return runEventsUntil([this] { return _current.contains(_readyLine) || !_child->running(); },
                              std::chrono::seconds(10)) &&
               _child->running();
    }
    // SIGKILL, from a timer too: the wait for the end comes later (reap()).
    void kill() {
        // The program can still pass for running after the signal, until its exit is noticed.
        // _killed keeps a second call from counting the same kill twice.
        if (_child && _child->running() && !_killed) {
            _child->sendSignal(SIGKILL);
            _killed = true;
            ++kills;
        }
    }
    // Waits for the end of a killed program.
    void reap() {
        if (_child && _killed)
            runTask(_child->waitForExit());
        // start() leaves this flag alone, so reap() has to come before a restart; otherwise the
        // next kill() would do nothing.
        _killed = false;
    }
    bool running() const { return _child && _child->running(); }
    const QByteArray& output() const { return _output; }

    // Counts signals sent, not calls of kill(). The test's last bound uses the station's number.
    int kills = 0;

private:
    QString _program;
    QStringList _arguments;
    QByteArray _readyLine;
    std::unique_ptr<platform::ChildProcess> _child;
    bool _killed = false;
    QByteArray _output;
    QByteArray _current;
};

// Talks to the engine worker over HTTP. The engine may be dead at any moment, so a failed request
// is an ordinary result here and not a test failure.
class EngineLink {
public:
    explicit EngineLink(quint16 port)
        : _base(QStringLiteral("http://127.0.0.1:%1").arg(port)) {}

    // The new job's id once the engine has committed it; nothing when no answer came.
    std::optional<qint64> enqueue(const QString& name) {
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = QUrl(_base + QStringLiteral("/enqueue"));
        request.body =
            QByteArray::fromStdString(platform::dumpJson(Json{{"name", platform::toStdString(name)}}));
        // Shorter than the five seconds given to runTask, so the request gives up by itself first.
        request.timeout = std::chrono::seconds(3);
        try {
            const Json answer = runTask(_client.sendJson(std::move(request)), std::chrono::seconds(5));
            return answer.at("job").get<qint64>();
        } catch (const std::exception&) {
            // No answer does not mean no job: the engine can be killed after the commit and before
            // the reply.
            return std::nullopt;
        }
    }
    // Job id to state and error.
    std::map<qint64, std::pair<QString, QString>> jobs() {
        platform::http::ClientRequest request;
        request.url = QUrl(_base + QStringLiteral("/jobs"));
        request.timeout = std::chrono::seconds(3);
        std::map<qint64, std::pair<QString, QString>> states;
        try {
            const Json answer = runTask(_client.sendJson(std::move(request)), std::chrono::seconds(5));
            for (const Json& job : answer)
                states[job.at("id").get<qint64>()] = {platform::stringOf(job.value("state", Json())),
                                                      platform::stringOf(job.value("error", Json()))};
        } catch (const std::exception&) {
        }
        // Empty when the engine did not answer. The caller treats a job missing here as not
        // finished yet.
        return states;
    }

private:
    QString _base;
    platform::http::HttpClient _client;
};

// The tickets the stand-in printed, by the order's name on them.
std::map<QString, int> ticketsByName(const PrinterStandIn& printer) {
    std::map<QString, int> counts;
    for (const harlune::testing::DecodedTicket& ticket : printer.printed()) {
        QString name;
        for (const QString& row : ticket.texts()) {
            if (row.trimmed().startsWith(QStringLiteral("Guest ")))
                name = row.trimmed();
        }
        // A ticket without a guest row is counted under the empty name, which the test then
        // reports as a ticket of no order.
        ++counts[name];
    }
    return counts;
}

// Engine and station killed at seeded moments while they print, the printer faulted now and then:
// every job the engine acknowledged ends as exactly one ticket, or failed saying it may have printed
// when the station may have sent it without the printer confirming it; never two tickets, never lost.
TEST(PrintStationKill, EveryAcknowledgedJobPrintsOnceOrFailsAsMaybePrinted) {
    // Declared first and so removed last, after the workers that use files in it have been ended.
    QTemporaryDir dir;
    PrinterStandIn printer;
    // Chosen once, because the station gets the engine's address as an argument and must find it
    // there after every restart.
    const quint16 port = platform::testing::freePort();
    EngineLink engineLink(port);
    const QString journal = dir.filePath(QStringLiteral("journal"));
    Worker engine(platform::testing::buildPath(QStringLiteral(PRINT_ENGINE_WORKER_PATH)),
                  {dir.filePath(QStringLiteral("engine.db")), QString::number(port)}, "listening");
    Worker station(platform::testing::buildPath(QStringLiteral(PRINT_STATION_WORKER_PATH)),
                   {QStringLiteral("http://127.0.0.1:%1").arg(port), journal,
                    dir.filePath(QStringLiteral("prefs.json")), printer.address()},
                   "ready");
    ASSERT_TRUE(engine.start()) << engine.output().toStdString();
    ASSERT_TRUE(station.start()) << station.output().toStdString();

    // The fixed seed repeats the choices, not the timing: where a kill lands still depends on how
    // fast the programs run.
    std::mt19937 random(20251219);
    const auto between = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::map<qint64, QString> acknowledged;
    // Every name that was tried, acknowledged or not. A job whose answer was lost may still print,
    // and its ticket is a rightful one.
    std::set<QString> named;
    int resetConnections = 0;
    const int rounds = 15;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        // A printer fault for part of the round.
        const int fault = between(0, 5);
        const int faultFor = between(100, 600);
        const int connectionsBefore = printer.connections();
        // 1 to 4 choose a fault; 0 and 5 leave the printer healthy for the round.
        if (fault == 1) {
            printer.goAway();
            QTimer::singleShot(faultFor, &printer, [&printer] { printer.comeBack(); });
        } else if (fault == 2) {
            printer.setPaper(false);
            QTimer::singleShot(faultFor, &printer, [&printer] { printer.setPaper(true); });
        } else if (fault == 3) {
            printer.runOutOfPaperAfter(between(20, 400));
            QTimer::singleShot(faultFor, &printer, [&printer] { printer.setPaper(true); });
        } else if (fault == 4) {
            printer.setFault(PrinterStandIn::Fault::reset, between(1, 300));
            QTimer::singleShot(faultFor, &printer,
                               [&printer] { printer.setFault(PrinterStandIn::Fault::none); });
        }
        // Kills at a seeded moment of the round: the engine, the station or both.
        const int victims = between(0, 2);
        bool killed = false;
        // The delay starts before the orders are sent, so the kill can fall in the middle of an
        // enqueue. The lambda holds references to this round's variables, which is why the round
        // waits for killed before it goes on.
        QTimer::singleShot(between(0, 500), &printer, [&] {
            if (victims != 1)
                engine.kill();
            if (victims != 0)
                station.kill();
            killed = true;
        });
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("Guest %1-%2").arg(round).arg(i);
            named.insert(name);
            // Only jobs with an answer are held to the promise of one ticket or a stated failure.
            if (const std::optional<qint64> job = engineLink.enqueue(name))
                acknowledged[*job] = name;
        }
        ASSERT_TRUE(runEventsUntil([&] { return killed; }, std::chrono::seconds(2)));
        runEventsFor(std::chrono::milliseconds(faultFor));
        // A reset connection can leave a ticket unconfirmed without any kill, so these connections
        // are counted for the bound at the end.
        if (fault == 4)
            resetConnections += printer.connections() - connectionsBefore;
        // The fault's timer ends at about the same moment as the wait above, so the printer is put
        // right here in any case.
        printer.setFault(PrinterStandIn::Fault::none);
        printer.setPaper(true);
        if (!printer.listening()) {
            ASSERT_TRUE(printer.comeBack());
        }
        // Reaped before running() is asked, so that a killed program is really gone and gets
        // restarted.
        engine.reap();
        station.reap();
        if (!engine.running()) {
            ASSERT_TRUE(engine.start()) << engine.output().toStdString();
        }
        if (!station.running()) {
            ASSERT_TRUE(station.start()) << station.output().toStdString();
        }
    }

    // A healthy printer and both programs up: every acknowledged job comes to an end.
    std::map<qint64, std::pair<QString, QString>> states;
    const bool settled = runEventsUntil(
        [&] {
            // The last reading stays in states and is used by the checks below, when the engine is
            // no longer there to ask.
            states = engineLink.jobs();
            for (const auto& [job, name] : acknowledged) {
                const QString state = states.count(job) ? states[job].first : QString();
                if (state != QLatin1String("printed") && state != QLatin1String("failed"))
                    return false;
            }
            return true;
        },
        std::chrono::seconds(20));
    // Both programs are stopped before the result is asserted, and before this process opens the
    // station's journal.
    station.kill();
    station.reap();
    engine.kill();
    engine.reap();
    ASSERT_TRUE(settled) << station.output().toStdString();

    const std::map<QString, int> tickets = ticketsByName(printer);
    PrintJournal stationJournal(journal);
    const QString maybePrinted = QStringLiteral("Kitchen: ") + driver_sentences::unconfirmed();
    int maybe = 0;
    // At least 16 of the 45 orders must have been acknowledged, or the checks in the loop would
    // prove little.
    EXPECT_GT(acknowledged.size(), size_t(rounds));
    for (const auto& [job, name] : acknowledged) {
        SCOPED_TRACE(name.toStdString());
        const auto& [state, error] = states[job];
        const int printed = tickets.count(name) ? tickets.at(name) : 0;
        if (state == QLatin1String("printed")) {
            EXPECT_EQ(printed, 1);
        } else {
            // The wait above lets only printed and failed through, so this job failed. The one
            // reason accepted is the unconfirmed print, with either no ticket or one.
            EXPECT_EQ(error, maybePrinted);
            EXPECT_LE(printed, 1);
            EXPECT_TRUE(stationJournal.wasSent(job) && !stationJournal.wasPrinted(job))
                << "only a job sent without the printer confirming it may have printed";
            ++maybe;
        }
    }
    // Covers the jobs the loop above does not see: an order whose answer was lost must not print
    // twice either.
    for (const auto& [name, count] : tickets) {
        EXPECT_TRUE(named.count(name)) << "a ticket of no order: " << name.toStdString();
        EXPECT_EQ(count, 1) << name.toStdString() << " printed more than once";
    }
    // Each doubtful job needs a cause, either a station kill or a connection in a reset round.
    // With 9 such kills and 4 such connections, at most 13 jobs may be in doubt. Engine kills are
    // left out, since they do not excuse an unconfirmed ticket.
    EXPECT_LE(maybe, station.kills + resetConnections);
    std::printf("%d jobs acknowledged, %d tickets, %d may have printed; %d engine and %d station kills\n",
                int(acknowledged.size()), printer.tickets(), maybe, engine.kills, station.kills);
    EXPECT_FALSE(printer.decodeError().has_value());
}

} // namespace
} // namespace brenvik::testing::print_station_kill_test
