#pragma once

#include "harlune_model/print/ticket.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace harlune::testing {

// One printed text row, with the look the printer had when the row's line feed came.
struct DecodedRow {
    QString text{};
    TicketAlign align = TicketAlign::left;
    bool bold = false;
    TicketSize size = TicketSize::normal;

    bool operator==(const DecodedRow&) const = default;
};

// One copy as a printer would have printed it: everything since the previous cut (or the start of the
// stream) up to and including a cut.
struct DecodedTicket {
    // Initialise commands (ESC @) seen in this copy: a job of several copies has 1 in its first and 0 in
    // the others.
    int initialises = 0;
    std::vector<DecodedRow> rows{};
    // The raster bands of the copy joined top to bottom: rows of `rasterWidth` / 8 bytes, the most
    // significant bit the leftmost dot, a set bit black. Empty when the copy had no raster band.
    QByteArray raster{};
    int rasterWidth = 0; // dots
    int rasterHeight = 0;
    std::vector<int> bandHeights{};

    QStringList texts() const;
    // Whether the dot at (x, y) is black; false outside the picture.
    bool black(int x, int y) const;
    // The dots of column x, top to bottom (true = black).
    std::vector<bool> column(int x) const;
    // The picture as a 1-bit image (black = colour 1), null when there is none.
    QImage image() const;
    bool savePng(const QString& path) const;

    bool operator==(const DecodedTicket&) const = default;
};

struct EscPosDecodeError {
    qint64 offset = 0; // stream offset of the first byte of the rejected command or byte
    QString reason{};
};

// Reads back the byte stream the ESC/POS encoder writes, as a receipt printer would, for tests and
// printer stand-ins. It accepts only what the encoder emits: ESC @, ESC t 0, ESC a 0..2, ESC E 0/1,
// GS ! 0/1/0x11, LF, printable bytes (code page 437), GS v 0 with mode 0 and its band, GS V 66 3.
// Anything else stops the decoder with an error. Input may arrive split at any byte.
class EscPosDecoder {
public:
    // Bounds that keep hostile input from growing memory without limit.
    static constexpr int kMaxBandBytesPerRow = 4096;
    static constexpr int kMaxBandRows = 128;
    static constexpr int kMaxRowBytes = 4096;
    static constexpr int kMaxRowsPerCopy = 100000;
    static constexpr qint64 kMaxRasterBytesPerCopy = 32 * 1024 * 1024;

    // Decodes the next piece of the stream and returns the copies that its cuts finished, in order.
    // After an error it decodes nothing more and returns nothing.
    std::vector<DecodedTicket> feed(const QByteArray& bytes);

    const std::optional<EscPosDecodeError>& error() const { return _error; }
    // Bytes held of a command that has not fully arrived yet (a raster band counts its header and the
    // band bytes that have come).
    qint64 pendingBytes() const;
    // Whether anything has been decoded since the previous cut (or the start) that no cut has finished.
    bool copyOpen() const;
    // Whether the stream began with an initialise.
    bool startedWithInitialise() const { return _startedWithInit; }
    // Stream offset of the next byte to decode.
    qint64 offset() const { return _offset; }

private:
    void command(std::vector<DecodedTicket>& out);
    void endRow();
    void fail(qint64 offset, const QString& reason);

    QByteArray _pending{};
    qint64 _offset = 0;
    qint64 _commandAt = 0;
    qint64 _bandLeft = 0;
    qint64 _bandSize = 0;
    std::optional<EscPosDecodeError> _error{};
    bool _startedWithInit = false;

    TicketAlign _align = TicketAlign::left;
    bool _bold = false;
    TicketSize _size = TicketSize::normal;
    QByteArray _line{};
    DecodedTicket _copy{};
};

} // namespace harlune::testing
