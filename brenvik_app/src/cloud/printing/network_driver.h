#pragma once

#include "brenvik_app/src/cloud/printing/dns_sd.h"
#include "brenvik_app/src/cloud/printing/interface_addresses.h"
#include "brenvik_app/src/cloud/printing/print_timers.h"
#include "brenvik_app/src/cloud/printing/printer_connection.h"
#include "brenvik_app/src/cloud/printing/printer_driver.h"

#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace brenvik {

// Receipt printers on the shop's network: printed over a raw TCP connection (port 9100 unless the
// address names another), found by an mDNS browse and by a sweep of this device's private /24 subnets.
class NetworkDriver : public PrinterDriver {
public:
    // What the driver reaches the world through; tests replace any of them.
    struct Seams {
        std::shared_ptr<PrinterConnector> connector;
        std::shared_ptr<PrintTimers> timers;
        std::shared_ptr<InterfaceAddresses> addresses;
        DnsSdClients dnsSd;
    };
    // TCP sockets, the event loop's timers, the system's interfaces and Avahi.
    static Seams systemSeams();

    static constexpr std::chrono::milliseconds connectTimeout{5'000};
    static constexpr std::chrono::milliseconds flushTimeout{20'000};
    static constexpr std::chrono::milliseconds closeTimeout{3'000};
    // deliver(): how long the printer may take to answer the paper sensor request, and to confirm the
    // whole job once it has it.
    static constexpr std::chrono::milliseconds statusTimeout{2'000};
    static constexpr std::chrono::milliseconds confirmTimeout{60'000};
    static constexpr int sweepWorkers = 48;
    static constexpr int maxSweepHosts = 508;

    explicit NetworkDriver(int port = 9100,
                           std::chrono::milliseconds probeTimeout = std::chrono::milliseconds(700));
    NetworkDriver(int port, std::chrono::milliseconds probeTimeout, Seams seams);

    // The port the search looks for.
    int port() const { return _port; }
    // How long one sweep probe waits for a connection.
    std::chrono::milliseconds probeTimeout() const { return _probeTimeout; }

    harlune::PrinterLink link() const override { return harlune::PrinterLink::network; }

    std::unique_ptr<PrinterSearchStream> search(std::chrono::milliseconds timeout) override;
    QCoro::Task<void> print(QString address, QByteArray bytes) override;
    // Asks the paper sensor first (paper out: nothing is sent), then sends the job followed by a
    // process-ID request and completes once the printer answers it, which it does only after printing
    // everything before it. A printer that answers no status request counts as done once the bytes are
    // flushed and the connection closed cleanly.
    QCoro::Task<void> deliver(QString address, QByteArray bytes, std::function<void()> sending) override;

    // The hosts a search sweeps: every other host of each private /24 this device is on, in interface
    // order, at most maxSweepHosts.
    static QStringList subnetHosts(const QList<QHostAddress>& addresses);
    // The instance name of a service's full domain name ("Front\ Desk._pdl-datastream._tcp.local"),
    // without the DNS-SD escapes; the whole name when the type is not in it.
    static QString instanceName(const QString& domain, const QString& serviceType);
    // The title of the web page a host serves on port 80, or none.
    QCoro::Task<std::optional<QString>> pageTitle(QString host);
    // The first title of 2 to 60 characters in a page, trimmed; none when there is none or it is blank.
    static std::optional<QString> titleOf(const QString& page);

private:
    int _port = 9100;
    std::chrono::milliseconds _probeTimeout{700};
    Seams _seams;
    quint32 _nextProcessId = 0;
};

} // namespace brenvik
