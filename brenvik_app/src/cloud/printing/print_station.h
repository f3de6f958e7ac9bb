#pragma once

#include "brenvik_app/src/cloud/printing/print_api.h"
#include "brenvik_app/src/cloud/printing/station_seams.h"
#include "brenvik_app/src/prefs.h"
#include "harlune_model/print/printer_setup.h"
#include "harlune_model/print/ticket.h"
#include "platform/async/clock.h"
#include "platform/core/notifier.h"

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

class PrinterDrivers;
class PrintJournal;

// Turns a ticket into the bytes of one printer.
using TicketRender = std::function<QCoro::Task<QByteArray>(harlune::Ticket, harlune::PrinterSetup)>;

// What a station is made of; what is left empty takes the product's default.
struct PrintStationParts {
    std::shared_ptr<PrintApi> api{};
    // The default drivers when empty.
    std::shared_ptr<PrinterDrivers> drivers{};
    // ticketBytes when empty.
    TicketRender render{};
    // The folder of this device's print journal for the business's engine (job ids are the engine's):
    // one folder per business.
    QString journalFolder{};
    platform::Clock* clock = nullptr;
    std::unique_ptr<StationTimer> timer{};
    std::unique_ptr<AppLifecycle> lifecycle{};
    // The app-wide counter bumped whenever a market request or an order is answered or changed.
    platform::Notifier* marketRequestsChanged = nullptr;
};

// This device as the printing station of a business: every 5 seconds, at once when orders change and
// when the application comes back to the foreground, it takes the jobs of the printers it serves,
// prints them one after the other and reports each outcome. Through its journal a job comes out at most
// once: a job that may have gone out unconfirmed is reported failed, never resent by itself, and an
// outcome is reported again at the start of every poll until the engine has it.
class PrintStation : public platform::Notifier {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds tickPeriod{5'000};
    static constexpr std::chrono::milliseconds refreshPeriod{60'000};

    PrintStation(Prefs prefs, PrintStationParts parts, QObject* parent = nullptr);
    ~PrintStation() override;

    void start();
    // One poll; returns at once while a poll runs, while the application is in the background, while
    // the station switch is off and after dispose. Pages call it to wake the station.
    QCoro::Task<void> _poke();
    // Prints one taken job and reports it.
    QCoro::Task<void> printTask(PrintTask task);
    // Adopts a printer list a page has just loaded or saved.
    void usePrinters(std::vector<harlune::PrinterSetup> printers);
    void dispose();

    QString deviceId();
    bool stationOn() const;
    QStringList servedPrinters();

    PrintApi& api() const;
    PrinterDrivers& drivers() const;
    const std::vector<harlune::PrinterSetup>& printers() const;
    // The failure text of the last failed print, in English; cleared by a successful print.
    std::optional<QString> lastError() const;
    bool awake() const;
    bool busy() const;

    struct Core;

private:
    std::shared_ptr<Core> _core;
    std::unique_ptr<StationTimer> _timer;
    std::unique_ptr<AppLifecycle> _lifecycle;
    bool _timerRunning = false;
    bool _listening = false;
    platform::Notifier* _marketRequestsChanged = nullptr;
    platform::Notifier::ListenerId _marketListener = 0;
    bool _disposed = false;
};

} // namespace brenvik
