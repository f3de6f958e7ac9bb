#pragma once

#include "brenvik_app/src/cloud/printing/network_driver.h"
#include "brenvik_app/src/cloud/printing/printer_driver.h"

#include <QString>

namespace brenvik::testing {

// The real network driver, sending to the stand-in's loopback address instead of the shop's: set-ups
// only take private or .local addresses.
class StandInNetworkDriver : public PrinterDriver {
public:
    explicit StandInNetworkDriver(QString address)
        : _address(std::move(address)) {}

    harlune::PrinterLink link() const override { return harlune::PrinterLink::network; }
    std::unique_ptr<PrinterSearchStream> search(std::chrono::milliseconds timeout) override {
        return _network.search(timeout);
    }
    QCoro::Task<void> print(QString, QByteArray bytes) override {
        QString address = _address;
        co_await _network.print(std::move(address), std::move(bytes));
    }
    QCoro::Task<void> deliver(QString, QByteArray bytes, std::function<void()> sending) override {
        QString address = _address;
        co_await _network.deliver(std::move(address), std::move(bytes), std::move(sending));
    }

private:
    QString _address;
    NetworkDriver _network;
};

} // namespace brenvik::testing
