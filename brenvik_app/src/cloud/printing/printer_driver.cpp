/*
 * Default delivery for drivers: `sending` runs first, and if it throws, nothing is printed.
 */
#include "brenvik_app/src/cloud/printing/printer_driver.h"

namespace brenvik {

QCoro::Task<void> PrinterDriver::deliver(QString address, QByteArray bytes, std::function<void()> sending) {
    sending();
    co_await print(std::move(address), std::move(bytes));
}

} // namespace brenvik

#include "moc_printer_driver.cpp"
