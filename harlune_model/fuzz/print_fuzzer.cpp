// Feeds arbitrary bytes to the printing readers and writers: a ticket or printer list from the engine or a
// site's settings, and a printer's byte stream read back. None may crash; tickets may only refuse with
// TicketReadError, and what reads must write, lay out and encode.
#include "harlune_model/llm/loose_json.h"
#include "harlune_model/print/esc_pos.h"
#include "harlune_model/print/paper.h"
#include "harlune_model/print/printer_setup.h"
#include "harlune_model/print/testing/esc_pos_decoder.h"
#include "harlune_model/print/ticket.h"
#include "harlune_model/print/ticket_html.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    const Json json = harlune::looseJson(text).value_or(Json(platform::toStdString(text)));

    try {
        const harlune::Ticket ticket = harlune::Ticket::fromJson(json);
        if (harlune::Ticket::fromJson(ticket.toJson()) != ticket)
            __builtin_trap(); // what was read must read back the same
        for (const int mm : {40, 58, 80, 120}) {
            const harlune::Paper paper = harlune::Paper::of(mm);
            harlune::ticketHtml(ticket, paper);
            if (harlune::EscPos::canEncode(ticket))
                harlune::EscPos::ticket(ticket, paper, 2);
        }
    } catch (const harlune::TicketReadError&) {
    }

    if (const std::optional<harlune::PrinterSetup> printer = harlune::PrinterSetup::fromJson(json))
        if (harlune::PrinterSetup::fromJson(printer->toJson()) != printer)
            __builtin_trap();
    harlune::PrinterSetup::cleanList(text);

    // The same bytes as a printer would receive them, whole and split in two.
    harlune::testing::EscPosDecoder whole;
    whole.feed(bytes);
    harlune::testing::EscPosDecoder split;
    split.feed(bytes.left(bytes.size() / 2));
    split.feed(bytes.mid(bytes.size() / 2));
    return 0;
}
