#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace harlune {

// Orders matter: the printer is sent the position of an alignment.
enum class TicketAlign { left, center, right };
enum class TicketSize { normal, tall, big };
// The full receipt adds the business, the customer's contact details, prices, totals and the payment
// line to what the kitchen ticket shows (what to make and for whom).
enum class TicketStyle { full, kitchen };

// Names are the JSON forms ("left", "tall", "kitchen", ...); lookups are exact and case-sensitive.
QString ticketAlignName(TicketAlign align);
QString ticketSizeName(TicketSize size);
QString ticketStyleName(TicketStyle style);
std::optional<TicketAlign> ticketAlignNamed(const QString& name);
std::optional<TicketSize> ticketSizeNamed(const QString& name);
std::optional<TicketStyle> ticketStyleNamed(const QString& name);

// A ticket document of the wrong shape: "lines" not an array, an item's "qty" not a number or its
// "notes" not an array.
class TicketReadError : public std::runtime_error {
public:
    explicit TicketReadError(const std::string& what)
        : std::runtime_error(what) {}
};

// A paragraph of text, wrapped to the paper width by the renderers.
struct TicketText {
    QString text{};
    TicketAlign align = TicketAlign::left;
    bool bold = false;
    TicketSize size = TicketSize::normal;

    Json toJson() const;
    bool operator==(const TicketText&) const = default;
};

// A label on the left and a value on the right.
struct TicketPair {
    QString left{};
    QString right{};
    bool bold = false;
    TicketSize size = TicketSize::normal;

    Json toJson() const;
    bool operator==(const TicketPair&) const = default;
};

// An ordered item: quantity and name, the already formatted price, one indented note per entry.
struct TicketItem {
    qint64 qty = 1;
    QString name{};
    std::optional<QString> price{};
    QStringList notes{};

    Json toJson() const;
    bool operator==(const TicketItem&) const = default;
};

struct TicketRule {
    bool heavy = false;

    Json toJson() const;
    bool operator==(const TicketRule&) const = default;
};

// An empty row.
struct TicketGap {
    Json toJson() const;
    bool operator==(const TicketGap&) const = default;
};

using TicketLine = std::variant<TicketText, TicketPair, TicketItem, TicketRule, TicketGap>;

Json ticketLineToJson(const TicketLine& line);
// One line from any JSON value: nothing for a value that is not an object or of no known kind "t";
// odd values fall back to their defaults. Throws TicketReadError for an item whose "qty" is present but
// not a number or whose "notes" is present but not an array.
std::optional<TicketLine> ticketLineFromJson(const Json& value);

// A printer-neutral document of lines; printers and previews lay it out for their paper. Its JSON is
// how the print queue hands tickets to printing devices.
struct Ticket {
    QString title{};
    std::vector<TicketLine> lines{};

    // {"title", "lines": [{"t": "text" | "pair" | "item" | "rule" | "gap", ...}]}; a key whose value is
    // the default is left out.
    Json toJson() const;
    // Lines that give nothing are dropped. Throws TicketReadError when the value is not an object, when
    // "lines" is present, not null and not an array, or when a line does (see ticketLineFromJson).
    static Ticket fromJson(const Json& value);

    bool operator==(const Ticket&) const = default;
};

} // namespace harlune
