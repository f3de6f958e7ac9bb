#pragma once

#include "harlune_model/print/paper.h"
#include "harlune_model/print/printer_link.h"
#include "harlune_model/print/ticket.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace harlune {

// A network printer's address split into host and port.
struct PrinterHostPort {
    QString host{};
    int port = 9100;

    bool operator==(const PrinterHostPort&) const = default;
};

// One configured receipt printer, as kept in the site setting "printers". Reading an entry validates
// it completely, so whoever holds a PrinterSetup may trust every field.
struct PrinterSetup {
    QString id{};
    QString name{};
    PrinterLink link = PrinterLink::network;
    // Trimmed; passes the address rule of the link.
    QString address{};
    // Paper width in millimetres, 40..120.
    int paper = 80;
    // JSON "auto" (a keyword in C++): prints accepted orders by itself.
    bool autoPrint = true;
    // 1..3.
    int copies = 1;
    TicketStyle style = TicketStyle::full;
    // The print device through which a Bluetooth or Bluetooth LE printer prints; always present for
    // those links.
    std::optional<QString> device{};
    std::optional<QString> deviceName{};
    // The printer model as a search found it.
    std::optional<QString> model{};

    // Any JSON value; nothing when it is not a valid entry (never throws).
    static std::optional<PrinterSetup> fromJson(const Json& value);
    // Keys in order "id", "name", "link", "address", "paper", then "auto", "copies", "style",
    // "device", "device_name" and "model" only where they differ from their defaults.
    Json toJson() const;
    Paper paperSize() const;

    // A number (cut to its integer part) or a text such as "58" or "58 mm"; nothing unless 40..120.
    static std::optional<int> paperMm(const Json& value);
    // The text form of the value without control characters, angle brackets and double quotes,
    // trimmed and cut to limit UTF-16 units; missing or null gives an empty text.
    static QString cleanText(const Json& value, int limit);
    // Whether the trimmed address passes the rule of the link: a MAC address for classic Bluetooth,
    // the platform's identifier for Bluetooth LE, and for the network a private IPv4 address or a
    // ".local" name with port 515 or 9100..9109 (9100 when none is given).
    static bool addressFits(PrinterLink link, const QString& address);
    // Two to twelve lower-case letters and digits.
    static bool idFits(const QString& id);
    // Only the host-and-port form of a network address, without the port set and the private-range
    // test; nothing when it does not parse or the port is outside 1..65535.
    static std::optional<PrinterHostPort> splitHostPort(const QString& address);

    // The normalised text of the "printers" setting: its valid entries, first of each id, at most 6.
    // Nothing when the text is not JSON, not an array, or holds no valid printer.
    static std::optional<QString> cleanList(const QString& text);
    // The text for the "printers" setting; nothing when no printer remains.
    static std::optional<QString> encodeList(const std::vector<PrinterSetup>& printers);

    static constexpr int maxPrinters = 6;

    bool operator==(const PrinterSetup&) const = default;
};

} // namespace harlune
