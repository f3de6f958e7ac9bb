#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace harlune {

enum class TicketAlign { left, center, right };
enum class TicketSize { normal, tall, big };
// The kitchen ticket shows what to make and for whom; the full receipt adds the business, the
// customer's contact details, prices, totals and the payment line.
enum class TicketStyle { kitchen, full };

struct TicketText {
    QString text{};
    TicketAlign align = TicketAlign::left;
    bool bold = false;
    TicketSize size = TicketSize::normal;

    bool operator==(const TicketText&) const = default;
};

// A label on the left and a value on the right.
struct TicketPair {
    QString left{};
    QString right{};
    bool bold = false;
    TicketSize size = TicketSize::normal;

    bool operator==(const TicketPair&) const = default;
};

// An ordered item with its options and note.
struct TicketItem {
    qint64 qty = 1;
    QString name{};
    std::optional<QString> price{};
    QStringList notes{};

    bool operator==(const TicketItem&) const = default;
};

struct TicketRule {
    bool heavy = false;

    bool operator==(const TicketRule&) const = default;
};

// An empty line.
struct TicketGap {
    bool operator==(const TicketGap&) const = default;
};

using TicketLine = std::variant<TicketText, TicketPair, TicketItem, TicketRule, TicketGap>;

// A printer-neutral document of lines; printers and previews lay it out for their paper. Its JSON is
// how the print queue hands tickets to printing devices.
struct Ticket {
    QString title{};
    std::vector<TicketLine> lines{};

    // {"title", "lines": [{"t": "text" | "pair" | "item" | "rule" | "gap", ...}]}; a key whose value is
    // the default is left out.
    Json toJson() const;
    // Never fails: lines that are not objects or of no known kind are dropped, and odd values fall back
    // to their defaults.
    static Ticket fromJson(const Json& value);

    bool operator==(const Ticket&) const = default;
};

} // namespace harlune
