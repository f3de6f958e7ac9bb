#pragma once

#include "harlune_model/print/paper.h"
#include "harlune_model/print/ticket.h"

#include <QString>

namespace harlune {

// A complete printable HTML page of the ticket, sized to the receipt roll, for a browser to show or
// print. Every text from the ticket is escaped, so the page carries no markup of the ticket's own.
QString ticketHtml(const Ticket& ticket, const Paper& paper);

} // namespace harlune
