/*
 * Picks one of two ways to print a ticket; in picture mode the ticket is drawn and packed once,
 * and each copy repeats the same raster.
 */
#include "harlune_model/print/ticket_bytes.h"

#include "harlune_model/print/esc_pos.h"
#include "harlune_model/print/ticket_picture.h"

#include <utility>

namespace harlune {

QCoro::Task<QByteArray> ticketBytes(Ticket ticket, PrinterSetup printer) {
    const Paper paper = printer.paperSize();
    if (EscPos::canEncode(ticket))
        co_return EscPos::ticket(ticket, paper, printer.copies);

    const TicketPicture picture(paper);
    // The text path has returned by now, so the ticket can be moved.
    QCoro::Task<TicketRaster> drawing = picture.raster(std::move(ticket));
    const TicketRaster raster = co_await std::move(drawing);
    EscPos out(paper);
    out.init();
    for (int copy = 0; copy < printer.copies; ++copy) {
        out.raster(raster.image, paper.dots, raster.height);
        out.cut();
    }
    co_return out.bytes();
}

} // namespace harlune
