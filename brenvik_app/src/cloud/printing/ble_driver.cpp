/*
 * Finds Bluetooth LE receipt printers with a scan and prints by writing a job to one of them in
 * small chunks. search() returns its stream while a coroutine of its own turns scan updates into
 * printers on it, until the scan stops or goes quiet or the stream is dropped. print() is one
 * awaited chain: adapter on, connect, discover services, choose a characteristic, write, pause,
 * disconnect. Both keep the BleCentral and the timers by shared pointer, so they may outlive the
 * driver. Waits share one pattern: a signal or deadline wakes a Wakeup, and the loop then checks
 * its condition again.
 */
#include "brenvik_app/src/cloud/printing/ble_driver.h"

#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/src/cloud/printing/printer_problem.h"
#include "brenvik_app/src/cloud/printing/qt_ble_central.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <deque>
#include <exception>

namespace brenvik {

namespace {

using namespace std::chrono_literals;

// The driver's sentences, always from the English wording: screens translate them.
struct BleDriverWords {
    static const AppLocalizations& english() { return *AppLocalizationsEnFallback::value(); }
    static QString offToPrint() { return english().bluetoothOffToPrint(); }
    static QString noAnswer() { return english().bluetoothPrinterNoAnswer(); }
    static QString notPrinter() { return english().bluetoothNotPrinter(); }
    static QString stopped() { return english().bluetoothPrinterStopped(); }
    static QString offToFind() { return english().bluetoothOffToFind(); }
    // Stored with a found printer as its model; the printer kinds read "printer" in it.
    static QString printerModel() { return QStringLiteral("Bluetooth printer"); }
};

constexpr auto bleAdapterWait = 4s;
constexpr auto bleConnectTimeout = 12s;
constexpr auto blePrintedPause = 600ms;
// Added to the scan's own duration, so that a scan ending on time is seen before the quiet
// deadline passes.
constexpr auto bleSearchQuietExtra = 1s;

// Resumes on a later turn of the event loop, so that whoever started the work can connect to it first.
QCoro::Task<void> bleNextTurn() {
    platform::Wakeup wakeup;
    // `wakeup` is also the context object, so the queued call is dropped if this coroutine is
    // destroyed before it runs.
    QMetaObject::invokeMethod(
        &wakeup, [&wakeup] { wakeup.wake(); }, Qt::QueuedConnection);
    co_await wakeup.wait();
}

// The shared pointer is taken by value so that the coroutine's frame owns it across the wait; a
// reference could dangle once the caller moves on.
QCoro::Task<void> blePause(std::shared_ptr<PrintTimers> timers, std::chrono::milliseconds delay) {
    platform::Wakeup wakeup;
    timers->start(delay, &wakeup, [&wakeup] { wakeup.wake(); });
    co_await wakeup.wait();
}

QCoro::Task<bool> bleAdapterOn(std::shared_ptr<BleCentral> central, std::shared_ptr<PrintTimers> timers) {
    // A state already known is final here, so an adapter that is still `turningOn` counts as not
    // on.
    if (central->adapterState() != BleAdapterState::unknown)
        co_return central->adapterState() == BleAdapterState::on;
    platform::Wakeup wakeup;
    QObject::connect(central.get(), &BleCentral::adapterStateChanged, &wakeup, [&wakeup] { wakeup.wake(); });
    const Deadline deadline(*timers, bleAdapterWait, wakeup);
    while (central->adapterState() == BleAdapterState::unknown && !deadline.passed())
        co_await wakeup.wait();
    // An adapter still `unknown` after the 4 s also counts as not on.
    co_return central->adapterState() == BleAdapterState::on;
}

bool bleIsPrinterService(const QString& uuid) {
    const QStringList& services = BleDriver::printerServices();
    return std::any_of(services.begin(), services.end(), [&](const QString& service) {
        return service.compare(uuid, Qt::CaseInsensitive) == 0;
    });
}

bool bleIsWritable(const BleCharacteristic& characteristic) {
    return characteristic.write || characteristic.writeWithoutResponse;
}

std::optional<BleCharacteristic> bleFirstWritable(const BleService& service) {
    for (const BleCharacteristic& characteristic : service.characteristics) {
        if (bleIsWritable(characteristic))
            return characteristic;
    }
    return std::nullopt;
}

// The printers of one scan update not reported yet; remembers the ones it returns.
QList<FoundPrinter> newBlePrinters(const QList<BleScanResult>& results, const BleCentral& central,
                                   QSet<QString>& reported) {
    QList<FoundPrinter> printers;
    for (const BleScanResult& result : results) {
        QString name = result.advertisedName;
        if (name.isEmpty())
            name = central.platformName(result.id);
        // Reported later, once a name is heard.
        if (name.isEmpty() || reported.contains(result.id))
            continue;
        // An update carries the whole list heard so far, so ids are remembered to report a device
        // once. Its name and model are settled at that moment; services heard later don't change
        // them.
        reported.insert(result.id);
        FoundPrinter printer{harlune::PrinterLink::ble, result.id, name, std::nullopt};
        // A device without a known printer service is still listed, with no model. It may yet
        // print through the any-service fallback of printCharacteristic.
        if (std::any_of(result.serviceUuids.begin(), result.serviceUuids.end(), bleIsPrinterService))
            printer.model = BleDriverWords::printerModel();
        printers.append(printer);
    }
    return printers;
}

QCoro::Task<void> runBleSearch(std::shared_ptr<BleCentral> central, std::shared_ptr<PrintTimers> timers,
                               QPointer<PrinterSearchStream> stream, std::chrono::milliseconds timeout) {
    // The stream belongs to the caller and may be destroyed during any wait, so the QPointer is
    // tested again after each one before it is used.
    co_await bleNextTurn();
    if (!stream)
        co_return;
    const bool supported = co_await central->isSupported();
    if (!stream)
        co_return;
    if (!supported) {
        // No Bluetooth support ends the search with no printers and no failure, unlike an adapter
        // that is off.
        stream->end();
        co_return;
    }
    const bool on = co_await bleAdapterOn(central, timers);
    if (!stream)
        co_return;
    if (!on) {
        stream->fail(BleDriverWords::offToFind());
        stream->end();
        co_return;
    }

    platform::Wakeup wakeup;
    std::deque<QList<BleScanResult>> updates;
    // Connected before startScan so that updates arriving while it is awaited are queued, not
    // lost. The slot just stores them; printers are reported from the loop below.
    QObject::connect(central.get(), &BleCentral::scanResultsChanged, &wakeup,
                     [&](const QList<BleScanResult>& results) {
                         updates.push_back(results);
                         wakeup.wake();
                     });
    // Wakes the loop when the caller drops the stream, so the scan is stopped then and not at the
    // next update or deadline.
    QObject::connect(stream.data(), &QObject::destroyed, &wakeup, [&wakeup] { wakeup.wake(); });
    // Restarted by every update: the search also ends when the scan goes quiet.
    auto quiet = std::make_unique<Deadline>(*timers, timeout + bleSearchQuietExtra, wakeup);

    // A failed start doesn't return early: it is reported, the loop is skipped through `scanOver`,
    // and the scan is still stopped and the stream ended below.
    std::exception_ptr startFailure;
    try {
        co_await central->startScan(timeout);
    } catch (...) {
        startFailure = std::current_exception();
    }
    if (startFailure && stream)
        stream->fail(platform::failureMessage(startFailure));

    QSet<QString> reported;
    bool scanOver = bool(startFailure);
    while (stream && !scanOver && !quiet->passed()) {
        while (!updates.empty() && stream && !scanOver) {
            const QList<BleScanResult> results = std::move(updates.front());
            updates.pop_front();
            // With a timeout of 10 s, the search gives up 11 s after the latest update handled.
            quiet = std::make_unique<Deadline>(*timers, timeout + bleSearchQuietExtra, wakeup);
            for (const FoundPrinter& printer : newBlePrinters(results, *central, reported)) {
                // A listener may drop the stream on any printer.
                if (!stream)
                    break;
                stream->add(printer);
            }
            // A stopping scan sends an update as well, so its end is noticed here without a signal
            // of its own.
            scanOver = !central->isScanning();
        }
        if (stream && !scanOver && !quiet->passed())
            co_await wakeup.wait();
    }

    quiet.reset();
    // Runs on every way out of the loop, so a dropped stream or a quiet scan doesn't leave the
    // adapter scanning.
    try {
        co_await central->stopScan();
    } catch (...) {
        // Nothing more to stop.
    }
    if (stream)
        stream->end();
}

} // namespace

BleDriver::BleDriver()
    : BleDriver(makeQtBleCentral(), std::make_shared<EventLoopPrintTimers>()) {}

BleDriver::BleDriver(std::shared_ptr<BleCentral> central, std::shared_ptr<PrintTimers> timers)
    : _central(std::move(central))
    , _timers(std::move(timers)) {}

const QStringList& BleDriver::printerServices() {
    static const QStringList services{
        QStringLiteral("000018f0-0000-1000-8000-00805f9b34fb"),
        QStringLiteral("e7810a71-73ae-499d-8c15-faa9aef0c3f2"),
        QStringLiteral("49535343-fe7d-4ae5-8fa9-9fafd205e455"),
        QStringLiteral("0000ff00-0000-1000-8000-00805f9b34fb"),
        QStringLiteral("0000ae30-0000-1000-8000-00805f9b34fb"),
        QStringLiteral("0000fee7-0000-1000-8000-00805f9b34fb"),
    };
    return services;
}

std::optional<BleCharacteristic> BleDriver::printCharacteristic(const QList<BleService>& services) {
    // The outer loop follows the preference list, not the device's order: a device that lists
    // 0000ff00 before 000018f0 still prints through 000018f0. A preferred service with nothing
    // writable is passed over.
    for (const QString& wanted : printerServices()) {
        const auto service = std::find_if(services.begin(), services.end(), [&](const BleService& candidate) {
            return candidate.uuid.compare(wanted, Qt::CaseInsensitive) == 0;
        });
        if (service == services.end())
            continue;
        if (auto characteristic = bleFirstWritable(*service))
            return characteristic;
    }
    for (const BleService& service : services) {
        if (auto characteristic = bleFirstWritable(service))
            return characteristic;
    }
    return std::nullopt;
}

int BleDriver::chunkSize(bool withoutResponse, int mtu) {
    // Three bytes of the MTU go to the write's own header. An MTU of 185 gives 180 without
    // response and 182 with; 517 gives 180 and 500; 23 gives 20, which is also the floor.
    return std::max(20, std::min(withoutResponse ? 180 : 500, mtu - 3));
}

QCoro::Task<bool> BleDriver::isOn() {
    co_return co_await bleAdapterOn(_central, _timers);
}

std::unique_ptr<PrinterSearchStream> BleDriver::search(std::chrono::milliseconds timeout) {
    auto stream = std::make_unique<PrinterSearchStream>();
    // The coroutine gets its own shared pointers but a weak one to the stream, so dropping the
    // stream is how a caller cancels the search.
    platform::startGuarded(nullptr, runBleSearch(_central, _timers, QPointer(stream.get()), timeout));
    return stream;
}

QCoro::Task<void> BleDriver::print(QString address, QByteArray bytes) {
    // Held here so that the driver may go while a print runs.
    std::shared_ptr<BleCentral> central = _central;
    std::shared_ptr<PrintTimers> timers = _timers;
    const bool on = co_await bleAdapterOn(central, timers);
    if (!on)
        throw PrinterProblem(BleDriverWords::offToPrint());

    // A failed connection throws below before anything is discovered or written, so that problem
    // never claims a partial print.
    bool connected = false;
    try {
        co_await central->connectDevice(address, bleConnectTimeout);
        connected = true;
    } catch (...) {
        // Whatever the platform said, the printer did not answer.
    }
    if (!connected)
        throw PrinterProblem(BleDriverWords::noAnswer());

    // From the first write on, the printer may have got part of the job.
    bool writing = false;
    // C++ doesn't allow co_await in a catch handler, so the failure is kept here and thrown after
    // the disconnection has been awaited.
    std::exception_ptr failure;
    try {
        const QList<BleService> services = co_await central->discoverServices(address);
        const std::optional<BleCharacteristic> characteristic = printCharacteristic(services);
        if (!characteristic)
            throw PrinterProblem(BleDriverWords::notPrinter());
        // When a characteristic offers both kinds of write, the one without response is used, with
        // its smaller chunk limit.
        const bool withoutResponse = characteristic->writeWithoutResponse;
        const int chunk = chunkSize(withoutResponse, central->mtu(address));
        // A job of 400 bytes at a chunk of 180 goes out as 180, 180 and 40. An empty job writes
        // nothing and still succeeds.
        for (qsizetype offset = 0; offset < bytes.size(); offset += chunk) {
            QByteArray part = bytes.mid(offset, chunk);
            // Set before the write, because a write that fails may already have delivered its
            // bytes.
            writing = true;
            co_await central->write(address, *characteristic, std::move(part), withoutResponse);
        }
        // A write without response completes with no word from the printer, so the link is held a
        // little longer before it is closed.
        co_await blePause(timers, blePrintedPause);
    } catch (const PrinterProblem& problem) {
        // Built anew so that the may-have-printed flag also covers the writes made here, while a
        // flag the problem already carried is kept.
        failure =
            std::make_exception_ptr(PrinterProblem(problem.message(), writing || problem.mayHavePrinted()));
    } catch (...) {
        failure = std::make_exception_ptr(PrinterProblem(BleDriverWords::stopped(), writing));
    }

    try {
        co_await central->disconnectDevice(address);
    } catch (...) {
        // The print's outcome stands whatever the disconnection says.
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace brenvik
