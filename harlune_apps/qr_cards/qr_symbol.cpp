#include "harlune_apps/qr_cards/qr_symbol.h"

#include "harlune_apps/qr_cards/qr_card_error.h"

#include <qrencode.h>

#include <cerrno>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace harlune {

namespace {

struct QrSymbolCodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
using QrSymbolCode = std::unique_ptr<QRcode, QrSymbolCodeFree>;

// The most bytes any model 2 symbol holds in byte mode (version 40 at level L). Longer texts are refused
// before the encoder copies and measures them, so a huge paste costs nothing.
constexpr qsizetype kQrSymbolMostBytes = 2953;

QString qrSymbolTooLong() {
    return QStringLiteral("That link is too long for a QR code: shorten it and try again.");
}

} // namespace

QrSymbol::QrSymbol(int version, char level, QByteArray bits)
    : _version(version)
    , _level(level)
    , _bits(std::move(bits)) {}

QrSymbol QrSymbol::encode(const QString& text, char level) {
    QRecLevel ecl = QR_ECLEVEL_M;
    if (level == 'M') {
        ecl = QR_ECLEVEL_M;
    } else if (level == 'H') {
        ecl = QR_ECLEVEL_H;
    } else {
        throw std::invalid_argument("QR codes are made at level M or H");
    }
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty()) {
        // The encoder refuses empty data; a card with nothing to scan is a mistake to show, not to print.
        throw QrCardError(QStringLiteral("There is no link to put in the QR code: add one and try again."));
    }
    if (bytes.size() > kQrSymbolMostBytes) {
        throw QrCardError(qrSymbolTooLong());
    }
    errno = 0;
    // Version 0 asks for the smallest version that holds the data; the data call is byte mode throughout
    // and reentrant, so encodings may run on several threads at once.
    QrSymbolCode code(QRcode_encodeData(static_cast<int>(bytes.size()),
                                        reinterpret_cast<const unsigned char*>(bytes.constData()), 0, ecl));
    if (!code) {
        const int failure = errno;
        if (failure == ERANGE) {
            throw QrCardError(qrSymbolTooLong());
        }
        if (failure == ENOMEM) {
            throw std::bad_alloc();
        }
        throw std::runtime_error("the QR encoder failed");
    }
    const int side = code->width;
    if (code->version < 1 || code->version > 40 || side != 17 + 4 * code->version) {
        throw std::runtime_error("the QR encoder returned a symbol of an unexpected size");
    }
    QByteArray bits(qsizetype(side) * side, '0');
    for (qsizetype i = 0; i < bits.size(); ++i) {
        // The lowest bit of each encoder byte is the module's colour; the other bits describe its role.
        if (code->data[i] & 1) {
            bits[i] = '1';
        }
    }
    return QrSymbol(code->version, level, std::move(bits));
}

bool QrSymbol::dark(int row, int column) const {
    const int side = n();
    if (row < 0 || column < 0 || row >= side || column >= side) {
        return false;
    }
    return _bits.at(qsizetype(row) * side + column) == '1';
}

} // namespace harlune
