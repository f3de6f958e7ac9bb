/*
 * Holds the drivers of this device and picks one by a printer's link. Printing and delivery go to
 * the first driver that matches, while a search runs on all of them and merges what they find into
 * one stream. The functions at the end compare printer lists and choose the printers this device
 * serves, again by asking which links have a driver.
 */
#include "brenvik_app/src/cloud/printing/printer_drivers.h"

#include "brenvik_app/src/cloud/printing/ble_driver.h"
#include "brenvik_app/src/cloud/printing/driver_sentences.h"
#include "brenvik_app/src/cloud/printing/network_driver.h"
#include "brenvik_app/src/cloud/printing/printer_problem.h"

#include <QSet>

namespace brenvik {

namespace {

std::vector<std::shared_ptr<PrinterDriver>> defaultPrinterDrivers() {
    return {std::make_shared<NetworkDriver>(9100, std::chrono::milliseconds(700)),
            std::make_shared<BleDriver>()};
}

PrinterDriver& requireDriver(const PrinterDrivers& drivers, harlune::PrinterLink link) {
    PrinterDriver* driver = drivers.driverFor(link);
    if (!driver)
        throw PrinterProblem(driver_sentences::kindUnreachable());
    return *driver;
}

} // namespace

PrinterDrivers::PrinterDrivers()
    : PrinterDrivers(defaultPrinterDrivers()) {}

PrinterDrivers::PrinterDrivers(std::vector<std::shared_ptr<PrinterDriver>> drivers)
    : _drivers(std::move(drivers)) {}

PrinterDriver* PrinterDrivers::driverFor(harlune::PrinterLink link) const {
    for (const auto& driver : _drivers) {
        if (driver && driver->link() == link)
            return driver.get();
    }
    return nullptr;
}

std::unique_ptr<PrinterSearchStream> PrinterDrivers::search(std::chrono::milliseconds timeout) {
    auto merged = std::make_unique<PrinterSearchStream>();
    PrinterSearchStream* out = merged.get();
    // Shared by the handlers of all drivers, so a printer heard by two of them is passed on once.
    auto seen = std::make_shared<QSet<QString>>();
    auto running = std::make_shared<int>(0);
    for (const auto& driver : _drivers) {
        if (!driver)
            continue;
        std::unique_ptr<PrinterSearchStream> one = driver->search(timeout);
        if (!one)
            continue;
        // Owned by the merged stream: dropping it cancels every driver's search.
        PrinterSearchStream* part = one.release();
        part->setParent(out);
        QObject::connect(part, &PrinterSearchStream::found, out, [out, seen](const FoundPrinter& printer) {
            const QString key = printer.key();
            if (seen->contains(key))
                return;
            seen->insert(key);
            out->add(printer);
        });
        QObject::connect(part, &PrinterSearchStream::problem, out, &PrinterSearchStream::fail);
        // Such a search will not announce its end again; counting it would keep the merged stream
        // open for good.
        if (part->hasEnded())
            continue;
        ++*running;
        // With two searches running, the first end takes the count from 2 to 1 and the second to
        // 0, which ends the merged stream.
        QObject::connect(part, &PrinterSearchStream::ended, out, [out, running] {
            if (--*running == 0)
                out->end();
        });
    }
    // Queued rather than called here, so the caller has time to connect to ended() first.
    if (*running == 0)
        QMetaObject::invokeMethod(out, &PrinterSearchStream::end, Qt::QueuedConnection);
    return merged;
}

QCoro::Task<void> PrinterDrivers::print(harlune::PrinterSetup printer, QByteArray bytes) {
    PrinterDriver& driver = requireDriver(*this, printer.link);
    co_await driver.print(printer.address, std::move(bytes));
}

QCoro::Task<void> PrinterDrivers::deliver(harlune::PrinterSetup printer, QByteArray bytes,
                                          std::function<void()> sending) {
    // A missing driver throws before `sending` can run, so the job counts as not sent.
    PrinterDriver& driver = requireDriver(*this, printer.link);
    co_await driver.deliver(printer.address, std::move(bytes), std::move(sending));
}

bool samePrinters(const std::vector<harlune::PrinterSetup>& a, const std::vector<harlune::PrinterSetup>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].toJson().dump() != b[i].toJson().dump())
            return false;
    }
    return true;
}

QStringList servedPrinters(const std::vector<harlune::PrinterSetup>& printers, const PrinterDrivers& drivers,
                           const QString& deviceId) {
    QStringList served;
    for (const harlune::PrinterSetup& printer : printers) {
        // A repeated id is listed once, at its first place.
        if (!drivers.driverFor(printer.link) || served.contains(printer.id))
            continue;
        // For device d1, a network printer and a Bluetooth one set up on d1 are served, and one
        // set up on d2 is not. The check for an empty id keeps a printer without a device from
        // matching a device without an id.
        if (printer.link == harlune::PrinterLink::network ||
            (!deviceId.isEmpty() && printer.device == deviceId))
            served.append(printer.id);
    }
    return served;
}

} // namespace brenvik
