#pragma once

#include "brenvik_app/src/cloud/printing/printer_driver.h"
#include "harlune_model/print/printer_setup.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace brenvik {

// The ways this device reaches receipt printers, in the order print() looks for one.
class PrinterDrivers {
public:
    // The network driver (port 9100, probes of 700 ms), then the Bluetooth LE driver.
    PrinterDrivers();
    explicit PrinterDrivers(std::vector<std::shared_ptr<PrinterDriver>> drivers);

    const std::vector<std::shared_ptr<PrinterDriver>>& drivers() const { return _drivers; }
    // The first driver of that link, or null.
    PrinterDriver* driverFor(harlune::PrinterLink link) const;

    // Every driver's search at once, merged: each printer (by key) once, every driver's problems passed
    // on; ends when all have ended (with no drivers, on the next turn of the event loop).
    std::unique_ptr<PrinterSearchStream> search(std::chrono::milliseconds timeout);
    // Through the first driver of the printer's link; PrinterProblem when there is none. The driver's
    // own problems pass through unchanged.
    QCoro::Task<void> print(harlune::PrinterSetup printer, QByteArray bytes);
    // The same for a job that must print exactly once (PrinterDriver::deliver).
    QCoro::Task<void> deliver(harlune::PrinterSetup printer, QByteArray bytes, std::function<void()> sending);

private:
    std::vector<std::shared_ptr<PrinterDriver>> _drivers;
};

// Whether two printer lists are the same, entry by entry in order, as their JSON texts.
bool samePrinters(const std::vector<harlune::PrinterSetup>& a, const std::vector<harlune::PrinterSetup>& b);

// The ids of the printers this device prints, in list order: those of a link some driver here serves,
// network printers always and the others only when set up from this device (`device` is its id).
QStringList servedPrinters(const std::vector<harlune::PrinterSetup>& printers, const PrinterDrivers& drivers,
                           const QString& deviceId);

} // namespace brenvik
