#pragma once

#include "harlune_model/print/paper.h"
#include "harlune_model/print/ticket.h"
#include "harlune_model/print/ticket_text_painter.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace harlune {

// A ticket as the printer's 1-bit picture: rows of `dots` / 8 bytes, the most significant bit of each
// byte the leftmost dot, a set bit black.
struct TicketRaster {
    QByteArray image{};
    int height = 0;

    bool operator==(const TicketRaster&) const = default;
};

// Options of a text block in a ticket picture.
struct TicketTextOptions {
    TicketAlign align = TicketAlign::left;
    bool bold = false;
    double indent = 0;
    TicketSize size = TicketSize::normal;
};

// The steps of a picture, measured before its image exists and then drawn in order onto it.
using TicketDrawing = std::vector<std::function<void(QPainter&)>>;

// Draws a ticket the way text mode cannot: in the shipped fonts, with right-to-left text and shaped
// Arabic script, one pixel per printer dot across the paper's width. Needs a QGuiApplication.
class TicketPicture {
public:
    explicit TicketPicture(Paper paperSize)
        : paper(paperSize) {}

    Paper paper{};

    // Tallest picture drawn: a ticket longer than this (about five metres of paper) fails with a
    // platform::UserError instead of taking memory without bound.
    static constexpr int kMaxRows = 40000;
    // Longest single text laid out; a longer one fails the same way before any layout work.
    static constexpr int kMaxTextLength = 100000;

    // Draws off the event loop and packs the result.
    QCoro::Task<TicketRaster> raster(Ticket ticket) const;
    // The picture in grey levels, white where nothing is drawn, at its measured height.
    QImage draw(const Ticket& ticket) const;
    // Black where red + green + blue is below 384 (alpha is not looked at); columns past the last whole
    // byte are left out.
    static QByteArray pack(const QImage& image);

    // Adds one ticket line with its top at y to the drawing and returns the height it takes.
    double line(TicketDrawing& drawing, const TicketLine& ticketLine, double y) const;
    // A left and a right text on one band; the left text starts at the edge its direction starts from.
    double pair(TicketDrawing& drawing, const QString& left, const QString& right, bool bold, double y,
                TicketSize size = TicketSize::normal) const;
    // A text block across the paper less the indent, aligned inside that width.
    double text(TicketDrawing& drawing, const QString& text, double y, TicketTextOptions options = {}) const;
    TicketTextPainter painter(const QString& text, bool bold, TicketSize size,
                              TicketAlign align = TicketAlign::left) const;

    // Whether a text counts as right to left: a Hebrew or Arabic-script character before its first
    // Latin letter.
    static bool isRightToLeft(const QString& text);

private:
    static const QRegularExpression _rtl;
};

} // namespace harlune
