/*
 * Runs the polls by which this device takes print jobs, prints them and reports how they ended.
 * Timer ticks, a return to the foreground, market changes and a changed printer list all lead to
 * _poke(), which runs stationPoll() on the shared Core. A poll opens the journal, sends the
 * outcomes still owed, refreshes the printer list when it is old, then takes jobs and settles them
 * in turn. The journal is written around each print, so a job that comes back is answered from it.
 * The coroutines hold the Core, not the station, which may be destroyed while they wait.
 */
#include "brenvik_app/src/cloud/printing/print_station.h"

#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/src/cloud/printing/print_journal.h"
#include "brenvik_app/src/cloud/printing/printer_drivers.h"
#include "brenvik_app/src/cloud/printing/printer_problem.h"
#include "harlune_model/print/ticket_bytes.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

namespace brenvik {

Q_LOGGING_CATEGORY(lcPrintStation, "brenvik.printing.station")

namespace {

// The station words its failures in English whatever the viewer's language: screens translate them.
const AppLocalizations& stationEnglish() {
    // Built on first use and kept for the rest of the run, so the returned reference stays valid.
    static const std::shared_ptr<const AppLocalizations> english = AppLocalizationsEnFallback::value();
    return *english;
}

QString stationUnconfirmedSentence() {
    return stationEnglish().printerUnconfirmed();
}

QString stationCouldNotPrint(const QString& reason) {
    return stationEnglish().couldNotPrint(reason);
}

// The name Bar and the reason "no paper" give "Bar: no paper"; an empty name leaves the reason
// alone, without a stray colon.
QString stationFailureText(const QString& printerName, const QString& reason) {
    return printerName.isEmpty() ? reason : printerName + QStringLiteral(": ") + reason;
}

} // namespace

// The station's state, shared with the polls under way so that they never outlive it.
struct PrintStation::Core {
    Prefs prefs;
    std::shared_ptr<PrintApi> api;
    std::shared_ptr<PrinterDrivers> drivers;
    TicketRender render;
    QString journalFolder;
    platform::Clock* clock = nullptr;
    std::unique_ptr<PrintJournal> journal;
    std::vector<harlune::PrinterSetup> printers;
    std::optional<QString> lastError;
    bool awake = true;
    bool busy = false;
    bool disposed = false;
    // Whether this device's print id is known to be on the disk; nothing is taken before it is.
    bool deviceStored = false;
    // Empty until a list first arrives, which makes the first poll load one. usePrinters() sets it
    // too and so puts the next load off.
    std::optional<std::chrono::steady_clock::time_point> loadedAt;
    // Cleared on dispose: a poll under way tells nobody afterwards.
    PrintStation* owner = nullptr;

    Core(Prefs prefsIn)
        : prefs(std::move(prefsIn)) {}

    void notify() {
        if (owner && !disposed)
            owner->notifyListeners();
    }

    QString deviceId() { return prefs.printDevice(); }
    bool stationOn() const { return prefs.printStationOn(); }
    // The namespace is spelled out because PrintStation::servedPrinters() would otherwise hide the
    // free function inside this nested struct.
    QStringList served() { return brenvik::servedPrinters(printers, *drivers, deviceId()); }

    // Opens the journal on the first poll; a job that was under way when this device stopped is
    // settled then: it may have printed, so it is reported failed and never sent again.
    PrintJournal& openJournal() {
        if (journal)
            return *journal;
        auto opened = std::make_unique<PrintJournal>(journalFolder);
        for (const PrintJournal::Interrupted& job : opened->interrupted()) {
            PrintJournal::Outcome outcome;
            outcome.job = job.job;
            outcome.error = stationFailureText(job.printerName, stationUnconfirmedSentence());
            opened->outcome(outcome);
        }
        // Kept only after every interrupted job is settled: if a write above throws, the member
        // stays null and the next call opens the journal afresh.
        journal = std::move(opened);
        return *journal;
    }

    void record(const PrintJournal::Outcome& outcome) {
        try {
            journal->outcome(outcome);
        } catch (const PrintJournalError& error) {
            // Reported now anyway; only a repeat after a crash is lost.
            qCWarning(lcPrintStation) << "A print outcome could not be journaled:" << error.message();
        }
    }

    // What the journal already knows of a job that came back: its outcome, never a second print.
    std::optional<PrintJournal::Outcome> knownOutcome(qint64 job, const QString& printerName) const {
        if (std::optional<PrintJournal::Outcome> pending = journal->pendingOutcome(job))
            return pending;
        if (!journal->wasSent(job))
            return std::nullopt;
        PrintJournal::Outcome outcome;
        outcome.job = job;
        outcome.ok = journal->wasPrinted(job);
        if (!outcome.ok) {
            // The name journaled when the job was sent comes first; the caller's name, empty for
            // an unreadable job, is only the substitute.
            outcome.error = stationFailureText(journal->printerNameOf(job).value_or(printerName),
                                               stationUnconfirmedSentence());
        }
        return outcome;
    }
};

namespace {

using StationCore = PrintStation::Core;

// Sends one outcome; the journal drops it once the engine has it, or once the engine refused it (it
// would refuse it again).
QCoro::Task<bool> stationReportOutcome(std::shared_ptr<StationCore> core, PrintJournal::Outcome outcome) {
    QString device = core->deviceId();
    std::optional<QString> error = outcome.error;
    try {
        co_await core->api->finish(outcome.job, std::move(device), outcome.ok, std::move(error),
                                   outcome.retry);
    } catch (const PrintRefusal& refusal) {
        qCWarning(lcPrintStation) << "The engine refused the outcome of print job" << outcome.job << ":"
                                  << refusal.message();
    } catch (...) {
        qCInfo(lcPrintStation) << "The outcome of print job" << outcome.job << "waits for the next poll:"
                               << platform::failureMessage(std::current_exception());
        // Leaving before reported() keeps the outcome in the journal, which is what lets a later
        // poll send it again.
        co_return false;
    }
    try {
        core->journal->reported(outcome.job);
    } catch (const PrintJournalError& failure) {
        qCWarning(lcPrintStation) << "A reported print job could not be journaled:" << failure.message();
    }
    co_return true;
}

QCoro::Task<void> stationReportUnreported(std::shared_ptr<StationCore> core) {
    for (const PrintJournal::Outcome& outcome : core->journal->unreported()) {
        if (core->disposed)
            co_return;
        // The result is ignored on purpose: an outcome that cannot be sent now does not hold up
        // the ones after it.
        co_await stationReportOutcome(core, outcome);
    }
}

// Settles one job from print to report, and needs an open journal. Failures in rendering or
// delivery become the job's outcome instead of leaving this coroutine, so the poll goes on to its
// next job.
QCoro::Task<void> stationSettleTask(std::shared_ptr<StationCore> core, PrintTask task) {
    const QString name = task.printer.name;
    // This check must come before any printing: it is what keeps a job handed out a second time
    // from coming out twice.
    if (std::optional<PrintJournal::Outcome> known = core->knownOutcome(task.id, name)) {
        PrintJournal::Outcome outcome = *known;
        co_await stationReportOutcome(core, std::move(outcome));
        co_return;
    }
    PrintJournal::Outcome outcome;
    outcome.job = task.id;
    // Shared with the callback below, so that the catch blocks can tell whether the driver had
    // reached the point of sending when it failed.
    auto sent = std::make_shared<bool>(false);
    try {
        harlune::Ticket ticket = task.ticket;
        // A copy, because the delivery below still needs the task's printer after the renderer has
        // consumed this one.
        harlune::PrinterSetup printer = task.printer;
        QByteArray bytes = co_await core->render(std::move(ticket), std::move(printer));
        PrintJournal* journal = core->journal.get();
        std::function<void()> sending = [journal, sent, id = task.id, name] {
            // Journaled before the flag is set and before the first byte leaves. If this write
            // throws, the flag stays false and the failure is worded as one where nothing was
            // sent. After a stop in mid-print, this entry is what shows that the job may have
            // printed.
            journal->sending(id, name);
            *sent = true;
        };
        co_await core->drivers->deliver(task.printer, std::move(bytes), std::move(sending));
        outcome.ok = true;
    } catch (const PrinterProblem& problem) {
        // Bytes that may have left are never sent again, whatever the driver thinks.
        const bool maybe = problem.mayHavePrinted() || *sent;
        const QString unconfirmed = stationUnconfirmedSentence();
        outcome.error = stationFailureText(name, maybe ? unconfirmed : problem.message());
        // A retry is offered only when nothing can have left. A problem before sending keeps its
        // own message with retry true; the same problem once the flag is set becomes the
        // unconfirmed sentence with retry false.
        outcome.retry = !maybe;
    } catch (...) {
        // Rendering errors end here too, before anything was sent, and are worded as "could not
        // print" with the error's own message.
        const QString reason = *sent
                                   ? stationUnconfirmedSentence()
                                   : stationCouldNotPrint(platform::failureMessage(std::current_exception()));
        outcome.error = stationFailureText(name, reason);
    }
    if (outcome.ok) {
        try {
            // Written before the report, so that if the job comes back, knownOutcome() answers
            // with a success. A failed write is only logged, since the paper is already out.
            core->journal->printed(task.id);
        } catch (const PrintJournalError& error) {
            qCWarning(lcPrintStation) << "A printed job could not be journaled:" << error.message();
        }
        core->lastError.reset();
    } else {
        core->lastError = outcome.error;
        // A failure goes into the journal before it is reported, so it is still there to be sent
        // if the engine cannot be reached.
        core->record(outcome);
    }
    PrintJournal::Outcome reported = outcome;
    co_await stationReportOutcome(core, std::move(reported));
    core->notify();
}

QCoro::Task<void> stationFailUnreadable(std::shared_ptr<StationCore> core, UnreadableJob job) {
    std::optional<PrintJournal::Outcome> outcome = core->knownOutcome(job.id, QString());
    // Only a job the journal does not know gets a new failure here. A known one is reported as it
    // stands, and the last error is left alone.
    if (!outcome) {
        // The values are the job, not printed, the failure text and no retry.
        outcome = PrintJournal::Outcome{job.id, false, stationCouldNotPrint(job.problem), false};
        core->lastError = outcome->error;
        core->record(*outcome);
    }
    PrintJournal::Outcome reported = *outcome;
    co_await stationReportOutcome(core, std::move(reported));
    core->notify();
}

QCoro::Task<void> stationPollSteps(std::shared_ptr<StationCore> core) {
    core->openJournal();
    // Owed outcomes go out before new jobs are taken, and even when this device serves no printer.
    co_await stationReportUnreported(core);
    const auto now = core->clock->steadyNow();
    // With a period of 60 s, a list loaded exactly 60 s ago is still used and one loaded 61 s ago
    // is fetched again. If the fetch throws, the poll ends here and the old list and its time are
    // kept.
    if (!core->loadedAt || now - *core->loadedAt > PrintStation::refreshPeriod) {
        PrintSetup setup = co_await core->api->setup();
        core->printers = std::move(setup.printers);
        core->loadedAt = core->clock->steadyNow();
    }
    // Worked out after the wait above, since the list may just have been replaced. The station may
    // also have been disposed meanwhile, so that is checked again before jobs are taken.
    const QStringList served = core->served();
    if (served.isEmpty() || core->disposed)
        co_return;
    // Waited for once per Core; if it throws, the flag stays false and the next poll tries again
    // before taking anything.
    if (!core->deviceStored) {
        co_await core->prefs.printDeviceStored();
        core->deviceStored = true;
    }
    const QString device = core->deviceId();
    TakenJobs taken = co_await core->api->take(device, served);
    for (UnreadableJob& job : taken.unreadable) {
        // Checked between jobs, not within one: a job already being settled is carried through to
        // its report even after dispose.
        if (core->disposed)
            co_return;
        co_await stationFailUnreadable(core, std::move(job));
    }
    for (PrintTask& task : taken.tasks) {
        if (core->disposed)
            co_return;
        co_await stationSettleTask(core, std::move(task));
    }
}

QCoro::Task<void> stationPoll(std::shared_ptr<StationCore> core) {
    if (core->disposed || core->busy || !core->awake || !core->stationOn())
        co_return;
    // Set before the first wait, so a poke that arrives while this poll is suspended returns at
    // once. Both catch blocks swallow the error so that the flag is cleared below; left set, it
    // would stop every later poll.
    core->busy = true;
    try {
        co_await stationPollSteps(core);
    } catch (const std::exception& error) {
        qCInfo(lcPrintStation) << "A print poll ended early:" << error.what();
    } catch (...) {
        qCInfo(lcPrintStation) << "A print poll ended early";
    }
    core->busy = false;
}

} // namespace

PrintStation::PrintStation(Prefs prefs, PrintStationParts parts, QObject* parent)
    : platform::Notifier(parent)
    , _core(std::make_shared<Core>(std::move(prefs))) {
    _core->api = parts.api ? std::move(parts.api) : PrintApi::make(nullptr);
    _core->drivers = parts.drivers ? std::move(parts.drivers) : std::make_shared<PrinterDrivers>();
    _core->render = parts.render ? std::move(parts.render) : TicketRender(&harlune::ticketBytes);
    _core->journalFolder = std::move(parts.journalFolder);
    _core->clock = parts.clock ? parts.clock : &platform::systemClock();
    // A plain back pointer for notify(); dispose() clears it before the station goes away.
    _core->owner = this;
    _timer = parts.timer ? std::move(parts.timer) : std::make_unique<QtStationTimer>();
    _lifecycle = parts.lifecycle ? std::move(parts.lifecycle) : std::make_unique<QtAppLifecycle>();
    _marketRequestsChanged = parts.marketRequestsChanged;
}

PrintStation::~PrintStation() {
    dispose();
}

void PrintStation::start() {
    if (_disposed)
        return;
    // The flags here and below make a second start() harmless: nothing is registered twice, and
    // the call merely asks for another poll.
    if (!_timerRunning) {
        _timerRunning = true;
        _timer->start(tickPeriod, [this] { platform::startGuarded(this, _poke()); });
    }
    if (!_listening) {
        _listening = true;
        _lifecycle->listen([this](bool resumed) {
            // Read only when a poll begins, so going to the background stops new polls but not the
            // one under way.
            _core->awake = resumed;
            if (resumed)
                platform::startGuarded(this, _poke());
        });
    }
    // Zero stands for no listener registered, here and in dispose().
    if (_marketRequestsChanged && _marketListener == 0)
        _marketListener =
            _marketRequestsChanged->addListener([this] { platform::startGuarded(this, _poke()); });
    platform::startGuarded(this, _poke());
}

QCoro::Task<void> PrintStation::_poke() {
    // Passing the shared pointer by value keeps the Core alive until the poll ends, whatever
    // happens to the station.
    return stationPoll(_core);
}

QCoro::Task<void> PrintStation::printTask(PrintTask task) {
    std::shared_ptr<Core> core = _core;
    // Pages may print before any poll has run, and settling a job uses the journal without
    // checking for it.
    core->openJournal();
    co_await stationSettleTask(core, std::move(task));
}

void PrintStation::usePrinters(std::vector<harlune::PrinterSetup> printers) {
    if (_disposed)
        return;
    // Stamped even when the list turns out to be the same, because a page has just confirmed it
    // and the next load can wait.
    _core->loadedAt = _core->clock->steadyNow();
    if (samePrinters(printers, _core->printers))
        return;
    _core->printers = std::move(printers);
    notifyListeners();
    platform::startGuarded(this, _poke());
}

void PrintStation::dispose() {
    if (_disposed)
        return;
    _disposed = true;
    _timer->stop();
    _timerRunning = false;
    _lifecycle->stop();
    _listening = false;
    if (_marketRequestsChanged && _marketListener != 0)
        _marketRequestsChanged->removeListener(_marketListener);
    _marketListener = 0;
    // Tells a poll under way to stop before its next job; with the owner cleared as well, it no
    // longer calls into this object.
    _core->disposed = true;
    _core->owner = nullptr;
    platform::Notifier::dispose();
}

QString PrintStation::deviceId() {
    return _core->deviceId();
}

bool PrintStation::stationOn() const {
    return _core->stationOn();
}

QStringList PrintStation::servedPrinters() {
    return _core->served();
}

PrintApi& PrintStation::api() const {
    return *_core->api;
}

PrinterDrivers& PrintStation::drivers() const {
    return *_core->drivers;
}

const std::vector<harlune::PrinterSetup>& PrintStation::printers() const {
    return _core->printers;
}

std::optional<QString> PrintStation::lastError() const {
    return _core->lastError;
}

bool PrintStation::awake() const {
    return _core->awake;
}

bool PrintStation::busy() const {
    return _core->busy;
}

} // namespace brenvik

#include "moc_print_station.cpp"
