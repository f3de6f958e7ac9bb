#pragma once

#include <QByteArray>
#include <QString>

namespace harlune {

// One encoded QR code: a model 2 symbol holding a text's UTF-8 bytes in byte mode, at the smallest
// version that holds them at the asked error-correction level, with the standard's mask choice.
// An immutable value: copies share nothing mutable and may be read from any thread.
class QrSymbol {
public:
    // Encodes text at level 'M' or 'H' (any other level is a programming error: std::invalid_argument).
    // A text too long for the largest symbol at that level, or an empty text, is a QrCardError.
    static QrSymbol encode(const QString& text, char level);

    // Modules on one side, without the quiet zone: 17 + 4 × version.
    int n() const { return 17 + 4 * _version; }
    // 1 to 40.
    int version() const { return _version; }
    // 'M' or 'H', as asked.
    char level() const { return _level; }
    // The module matrix as n × n ASCII characters, '1' dark and '0' light, row by row from the top and
    // left to right within a row: the form card documents carry, ready to become a JSON string.
    const QByteArray& bits() const { return _bits; }
    // True when the module at (row, column) is dark; anything outside the symbol is the light quiet zone.
    bool dark(int row, int column) const;

private:
    QrSymbol(int version, char level, QByteArray bits);

    int _version = 1;
    char _level = 'M';
    QByteArray _bits;
};

} // namespace harlune
