#pragma once

#include "brenvik_app/src/cloud/printing/ble_central.h"
#include "brenvik_app/src/cloud/printing/print_timers.h"
#include "brenvik_app/src/cloud/printing/printer_driver.h"

#include <memory>
#include <optional>

namespace brenvik {

// Receipt printers that take print data over Bluetooth LE: found with a scan, printed by writing the
// bytes to a writable characteristic in chunks that fit the link. A printer's address is the platform's
// device identifier.
class BleDriver : public PrinterDriver {
public:
    // Over this device's Bluetooth (Qt Bluetooth) and the event loop's timers.
    BleDriver();
    BleDriver(std::shared_ptr<BleCentral> central, std::shared_ptr<PrintTimers> timers);

    // The GATT services receipt printers take print data on, most preferred first.
    static const QStringList& printerServices();

    // The characteristic print data goes to, or none: the first writable one of the most preferred
    // printer service present, else the first writable one of any service.
    static std::optional<BleCharacteristic> printCharacteristic(const QList<BleService>& services);

    // The bytes of one write for that kind of write and MTU.
    static int chunkSize(bool withoutResponse, int mtu);

    harlune::PrinterLink link() const override { return harlune::PrinterLink::ble; }

    // Whether the adapter is on, waiting at most 4 s for it to say.
    QCoro::Task<bool> isOn();

    std::unique_ptr<PrinterSearchStream> search(std::chrono::milliseconds timeout) override;
    QCoro::Task<void> print(QString address, QByteArray bytes) override;

private:
    std::shared_ptr<BleCentral> _central;
    std::shared_ptr<PrintTimers> _timers;
};

} // namespace brenvik
