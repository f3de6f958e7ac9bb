/*
 * Plays the printer's part for a byte stream, strictly enough to expose any command outside the
 * accepted set. feed sends each byte to one of three places: the open raster band, the pending
 * command, or the current text line. endRow turns the line into a row with the look then in force,
 * and a cut in command moves the collected copy to the caller. Alignment, bold and size outlast
 * rows and cuts until a command changes them or ESC @ resets them. The first error stops decoding
 * for good.
 */
#include "harlune_model/print/testing/esc_pos_decoder.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace harlune::testing {

namespace {

constexpr char kDecoderEsc = 0x1B;
constexpr char kDecoderGs = 0x1D;

// The characters of bytes 128..255 as the platform's code page 437 converter reads them, so the
// decoder does not share the encoder's table. The converter reads 0xE6 as the Greek mu; the code
// page's own chart has the micro sign there.
const std::array<char16_t, 128>& decoderUpperHalf() {
    // Built once, on first use. If the converter is unavailable or does not give exactly 128
    // characters, the entries become U+FFFD, apart from the micro sign set below, so a comparison
    // of texts fails visibly.
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> out{};
        QByteArray bytes;
        for (int b = 128; b < 256; ++b)
            bytes.append(char(b));
        QStringDecoder decoder("IBM437");
        const QString text = decoder(bytes);
        for (int i = 0; i < 128; ++i)
            out[std::size_t(i)] = decoder.isValid() && text.size() == 128 ? text.at(i).unicode() : u'\uFFFD';
        out[0xE6 - 128] = 0x00B5;
        return out;
    }();
    return table;
}

QString decoderHex(quint8 byte) {
    return QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

} // namespace

QStringList DecodedTicket::texts() const {
    QStringList out;
    for (const DecodedRow& row : rows)
        out << row.text;
    return out;
}

// In a picture 16 dots wide, dot (10, 2) is in byte 2 * 2 + 1 = 5 under mask 0x80 >> 2 = 0x20. The
// bounds test also covers a copy without raster, whose width and height are 0.
bool DecodedTicket::black(int x, int y) const {
    if (x < 0 || y < 0 || x >= rasterWidth || y >= rasterHeight)
        return false;
    const qsizetype at = qsizetype(y) * (rasterWidth / 8) + x / 8;
    return (quint8(raster.at(at)) & (0x80 >> (x % 8))) != 0;
}

std::vector<bool> DecodedTicket::column(int x) const {
    std::vector<bool> out;
    out.reserve(std::size_t(std::max(0, rasterHeight)));
    for (int y = 0; y < rasterHeight; ++y)
        out.push_back(black(x, y));
    return out;
}

// Rows are copied singly because QImage pads each scan line to a multiple of 4 bytes while the
// raster is packed: 72 dots take 9 bytes there and 12 in the image.
QImage DecodedTicket::image() const {
    if (rasterWidth <= 0 || rasterHeight <= 0)
        return QImage();
    QImage out(rasterWidth, rasterHeight, QImage::Format_Mono);
    out.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const int perRow = rasterWidth / 8;
    for (int y = 0; y < rasterHeight; ++y)
        std::copy_n(raster.constData() + qsizetype(y) * perRow, perRow,
                    reinterpret_cast<char*>(out.scanLine(y)));
    return out;
}

bool DecodedTicket::savePng(const QString& path) const {
    const QImage picture = image();
    return !picture.isNull() && picture.save(path, "PNG");
}

// A command that has only partly arrived does not count here; pendingBytes reports it.
bool EscPosDecoder::copyOpen() const {
    return !_copy.rows.empty() || _copy.rasterHeight > 0 || _copy.initialises > 0 || !_line.isEmpty() ||
           _bandLeft > 0;
}

// The header has left _pending by the time band bytes arrive, so its 8 bytes are added back. For a
// band of 6144 bytes with 100 received, _bandLeft is 6044 and the result is 8 + 6144 - 6044 = 108.
qint64 EscPosDecoder::pendingBytes() const {
    constexpr qint64 header = 8;
    return _pending.size() + (_bandLeft > 0 ? header + _bandSize - _bandLeft : 0);
}

void EscPosDecoder::fail(qint64 offset, const QString& reason) {
    if (!_error)
        _error = EscPosDecodeError{.offset = offset, .reason = reason};
}

// Copies cut before an error in the same piece are still returned; later calls return an empty
// list.
std::vector<DecodedTicket> EscPosDecoder::feed(const QByteArray& bytes) {
    std::vector<DecodedTicket> out;
    qsizetype at = 0;
    while (!_error && at < bytes.size()) {
        // Band data must be taken before any byte is interpreted, since picture bytes may equal
        // ESC, GS or a line feed.
        if (_bandLeft > 0) {
            const qsizetype take = std::min<qsizetype>(_bandLeft, bytes.size() - at);
            _copy.raster.append(bytes.constData() + at, take);
            _bandLeft -= take;
            at += take;
            _offset += take;
            continue;
        }
        const quint8 byte = quint8(bytes.at(at));
        ++at;
        if (!_pending.isEmpty()) {
            _pending.append(char(byte));
            command(out);
        } else if (byte == quint8(kDecoderEsc) || byte == quint8(kDecoderGs)) {
            // _offset has not moved yet, so this is the position of the ESC or GS itself, which a
            // later error in the command reports.
            _commandAt = _offset;
            _pending.append(char(byte));
        } else if (byte == '\n') {
            endRow();
        } else if ((byte >= 0x20 && byte < 0x7F) || byte >= 0x80) {
            if (_line.size() >= kMaxRowBytes)
                fail(_offset, QStringLiteral("text row longer than %1 bytes").arg(kMaxRowBytes));
            else
                _line.append(char(byte));
        } else {
            fail(_offset, QStringLiteral("control byte %1").arg(decoderHex(byte)));
        }
        // After an error the offset stays on the byte that caused it.
        if (!_error)
            ++_offset;
    }
    if (_error)
        _pending.clear();
    return out;
}

// A line feed with no text before it still adds an empty row.
void EscPosDecoder::endRow() {
    if (_copy.rows.size() >= std::size_t(kMaxRowsPerCopy)) {
        fail(_offset, QStringLiteral("more than %1 rows in one copy").arg(kMaxRowsPerCopy));
        return;
    }
    const auto& upper = decoderUpperHalf();
    QString text;
    text.reserve(_line.size());
    for (char c : std::as_const(_line)) {
        const quint8 b = quint8(c);
        text += b < 128 ? QChar(char16_t(b)) : QChar(upper[b - 128]);
    }
    _copy.rows.push_back(DecodedRow{.text = text, .align = _align, .bold = _bold, .size = _size});
    _line.clear();
}

// Called after each byte added to _pending. A return that leaves _pending alone means the command
// needs more bytes; done and bad both empty it, so that the next byte starts afresh.
void EscPosDecoder::command(std::vector<DecodedTicket>& out) {
    // A reference, so c is empty once done has run. Arguments needed later must be copied out
    // before that.
    const QByteArray& c = _pending;
    const auto bad = [this](const QString& reason) {
        fail(_commandAt, reason);
        _pending.clear();
    };
    const auto done = [this] { _pending.clear(); };
    const auto at = [&c](int i) { return quint8(c.at(i)); };
    if (c.size() < 2)
        return;
    const bool esc = c.at(0) == kDecoderEsc;
    const quint8 name = at(1);
    const QString label = QStringLiteral("%1 %2").arg(
        esc ? QStringLiteral("ESC") : QStringLiteral("GS"),
        QChar(char16_t(name)).isPrint() && name < 0x7F ? QString(QChar(char16_t(name))) : decoderHex(name));
    if (esc) {
        if (name == '@') {
            if (!_line.isEmpty())
                return bad(QStringLiteral("initialise after text without a line feed"));
            // Only a command whose ESC is the very first byte of the stream has offset 0.
            if (_commandAt == 0)
                _startedWithInit = true;
            done();
            ++_copy.initialises;
            _align = TicketAlign::left;
            _bold = false;
            _size = TicketSize::normal;
            return;
        }
        // Refused at the second byte, since the length of an unknown command cannot be known.
        if (name != 't' && name != 'a' && name != 'E')
            return bad(QStringLiteral("unknown command %1").arg(label));
        if (c.size() < 3)
            return;
        const quint8 n = at(2);
        if (name == 't') {
            if (n != 0)
                return bad(QStringLiteral("%1 selects code table %2, not 0").arg(label).arg(n));
        } else if (name == 'a') {
            if (n > 2)
                return bad(QStringLiteral("%1 with alignment %2").arg(label).arg(n));
            // The cast needs the values of TicketAlign to follow the command's order: left,
            // centre, right.
            _align = TicketAlign(n);
        } else {
            if (n > 1)
                return bad(QStringLiteral("%1 with bold %2").arg(label).arg(n));
            _bold = n == 1;
        }
        return done();
    }
    if (name == '!') {
        if (c.size() < 3)
            return;
        const quint8 n = at(2);
        if (n != 0 && n != 1 && n != 0x11)
            return bad(QStringLiteral("%1 with size %2").arg(label, decoderHex(n)));
        // The low half of the byte scales the height and the high half the width, so 1 is double
        // height and 0x11 is double in both directions.
        _size = n == 0x11 ? TicketSize::big : n == 1 ? TicketSize::tall : TicketSize::normal;
        return done();
    }
    if (name == 'V') {
        // Each argument is checked as soon as it arrives, so a wrong mode fails without waiting
        // for the feed byte.
        if (c.size() >= 3 && at(2) != 66)
            return bad(QStringLiteral("%1 with mode %2, not 66").arg(label).arg(at(2)));
        if (c.size() >= 4 && at(3) != 3)
            return bad(QStringLiteral("%1 66 with feed %2, not 3").arg(label).arg(at(3)));
        if (c.size() < 4)
            return;
        if (!_line.isEmpty())
            return bad(QStringLiteral("cut after text without a line feed"));
        done();
        out.push_back(std::move(_copy));
        // A moved-from copy has no dependable content, so the next copy starts from a fresh value.
        _copy = DecodedTicket{};
        return;
    }
    if (name == 'v') {
        if (c.size() >= 3 && at(2) != 0x30)
            return bad(QStringLiteral("%1 %2 is not a raster band").arg(label, decoderHex(at(2))));
        if (c.size() >= 4 && at(3) != 0)
            return bad(QStringLiteral("raster band with mode %1, not 0").arg(at(3)));
        if (c.size() < 8)
            return;
        // Both numbers come low byte first: 48, 0, 128, 0 means 48 bytes per row (384 dots) and
        // 128 rows, hence 6144 bytes of band data.
        const int perRow = at(4) | (at(5) << 8);
        const int rows = at(6) | (at(7) << 8);
        if (perRow == 0 || rows == 0)
            return bad(QStringLiteral("empty raster band"));
        if (perRow > kMaxBandBytesPerRow)
            return bad(QStringLiteral("raster band of %1 bytes per row").arg(perRow));
        if (rows > kMaxBandRows)
            return bad(QStringLiteral("raster band of %1 rows").arg(rows));
        // The joined raster has a single row length, so bands of different widths could not be
        // indexed together.
        if (_copy.rasterHeight > 0 && perRow * 8 != _copy.rasterWidth)
            return bad(QStringLiteral("raster band %1 dots wide after bands %2 wide")
                           .arg(perRow * 8)
                           .arg(_copy.rasterWidth));
        const qint64 size = qint64(perRow) * rows;
        // Tested on the announced size, before any of the band's data is stored.
        if (_copy.raster.size() + size > kMaxRasterBytesPerCopy)
            return bad(
                QStringLiteral("raster of more than %1 bytes in one copy").arg(kMaxRasterBytesPerCopy));
        if (!_line.isEmpty())
            return bad(QStringLiteral("raster band after text without a line feed"));
        done();
        // The height grows before the data arrives. Until _bandLeft is back to 0 the raster is
        // shorter than its dimensions say, but no cut can be read in that time, so returned copies
        // are complete.
        _copy.rasterWidth = perRow * 8;
        _copy.rasterHeight += rows;
        _copy.bandHeights.push_back(rows);
        _bandLeft = size;
        _bandSize = size;
        return;
    }
    bad(QStringLiteral("unknown command %1").arg(label));
}

} // namespace harlune::testing
