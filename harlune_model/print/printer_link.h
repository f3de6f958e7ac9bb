#pragma once

#include <QString>

#include <optional>

namespace harlune {

// How a receipt printer is reached: on the shop's network, over Bluetooth LE, or over classic
// Bluetooth from the one device it is paired with.
enum class PrinterLink { network, ble, bluetooth };

inline QString printerLinkName(PrinterLink link) {
    switch (link) {
    case PrinterLink::ble:
        return QStringLiteral("ble");
    case PrinterLink::bluetooth:
        return QStringLiteral("bluetooth");
    case PrinterLink::network:
        break;
    }
    return QStringLiteral("network");
}

// Exact names only.
inline std::optional<PrinterLink> printerLinkNamed(const QString& name) {
    if (name == QLatin1String("network"))
        return PrinterLink::network;
    if (name == QLatin1String("ble"))
        return PrinterLink::ble;
    if (name == QLatin1String("bluetooth"))
        return PrinterLink::bluetooth;
    return std::nullopt;
}

} // namespace harlune
