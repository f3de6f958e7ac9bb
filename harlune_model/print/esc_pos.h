#pragma once

#include "harlune_model/print/paper.h"
#include "harlune_model/print/ticket.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace harlune {

// Writes the byte stream of ESC/POS receipt printers: text mode prints the ticket layout's rows in the
// printer's own font and code page 437; raster mode sends a ready 1-bit picture in bands. Every job
// starts with initialise and every copy ends with a cut.
class EscPos {
public:
    explicit EscPos(Paper paper)
        : _paper(paper) {}

    const Paper& paper() const { return _paper; }

    // Initialise, then character code table 0 (code page 437).
    void init();
    // The ticket's text-mode rows, each with its alignment, bold and size commands, then a reset to
    // left, not bold, normal size.
    void rows(const Ticket& ticket);
    // A packed 1-bit image (rows of width / 8 bytes, most significant bit leftmost, set bits black) in
    // bands of at most 128 rows. Rows the image lacks go out white.
    void raster(const QByteArray& image, int width, int height);
    // Feed and cut.
    void cut();
    const QByteArray& bytes() const { return _bytes; }

    // The whole text-mode job: initialise once, then the rows and a cut for each copy.
    static QByteArray ticket(const Ticket& ticket, const Paper& paper, int copies);
    // The text in code page 437: ASCII as it is, then the code page's upper half, the spelled-out
    // forms, the folded forms, and "?" for anything else (a surrogate pair is one character). Control
    // characters go out as spaces: the printer would take them as commands.
    static QByteArray encode(const QString& text);
    // The text with the characters code page 437 lacks but has a word for (€ as "EUR", … as "...")
    // written out; a text without any comes back as it is.
    static QString spell(const QString& text);
    // The ASCII word for a character that code page 437 lacks; empty when there is none.
    static QByteArray spelled(char32_t character);
    // The code page 437 byte 128..255 of a character of the code page's upper half.
    static std::optional<quint8> cp437(char32_t character);
    // Typographic punctuation as its ASCII form, then accented letters the code page lacks as their base
    // letter; nothing for any other character.
    static std::optional<quint8> fold(char32_t character);
    // Whether text mode can print every character of the ticket's rows.
    static bool canEncode(const Ticket& ticket);

private:
    Paper _paper;
    QByteArray _bytes{};
};

} // namespace harlune
