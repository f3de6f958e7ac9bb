#pragma once

#include "harlune_model/print/printer_link.h"

#include <QString>

#include <optional>

namespace brenvik {

// One printer heard during one search.
struct FoundPrinter {
    harlune::PrinterLink link = harlune::PrinterLink::network;
    // The IPv4 address without a port on the network; the platform's device identifier over Bluetooth.
    QString address{};
    QString name{};
    std::optional<QString> model{};

    // Two found printers with the same key are the same printer.
    QString key() const { return harlune::printerLinkName(link) + QLatin1Char(':') + address; }

    bool operator==(const FoundPrinter&) const = default;
};

} // namespace brenvik
