#pragma once

#include "harlune_model/print/printer_setup.h"
#include "harlune_model/print/ticket.h"

#include <QByteArray>
#include <QCoroTask>

namespace harlune {

// The exact bytes that print a ticket on a printer: text mode where code page 437 carries every
// character, else the ticket's picture in raster mode (Persian, Arabic, Hebrew); both modes print the
// printer's number of copies, each followed by a cut. Pictures need a QGuiApplication.
QCoro::Task<QByteArray> ticketBytes(Ticket ticket, PrinterSetup printer);

} // namespace harlune
