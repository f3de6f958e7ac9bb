#pragma once

#include "harlune_model/print/ticket.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace harlune {

class AppData;

// An order's daily number: its stored "_no", else the "order_no" of its view, when a whole number.
std::optional<qint64> orderNumberOf(const Json& order);

// Turns one order of a site into a ticket: the kitchen ticket of what to make and for whom, or the
// customer's full receipt. The orders table was designed by the language model, so the fields the ticket
// needs are found by their ids and types, and every other filled-in field prints as a plain pair so that
// nothing the customer entered is lost. Made per ticket.
class OrderTickets {
public:
    explicit OrderTickets(AppData& data)
        : _data(data) {}

    // The ticket of an order, or none when the table or the order is not there.
    QCoro::Task<std::optional<Ticket>> ticket(QString table, qint64 id, TicketStyle style);

    // A kitchen member always prints kitchen tickets; everyone else the printer's style.
    static TicketStyle styleFor(const std::optional<QString>& section, TicketStyle style);

    // A date or date-and-time as "7 Mar" or "7 Mar 18:05"; any other value as its trimmed text.
    static QString when(const Json& value);

    // The label of the record a link value names in the target table, "An item no longer on the menu"
    // when that record is gone or unnamed; a value that names no record prints as it is.
    QCoro::Task<QString> linkName(QString table, Json value);

private:
    struct Fields;

    // Amounts print in the site's currency with exactly two decimals.
    QString money(qint64 pence) const;
    std::optional<QString> paymentLine(const Json& order, const Fields& fields,
                                       const std::optional<QString>& label) const;
    QCoro::Task<std::vector<TicketLine>> itemLines(QString table, Json order, Fields fields, bool full);
    QCoro::Task<std::vector<TicketLine>> totalLines(QString table, Json order, Fields fields);
    QCoro::Task<std::vector<TicketLine>> extraPairs(Json order, Fields fields, bool full);

    AppData& _data;
};

} // namespace harlune
