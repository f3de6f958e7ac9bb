#pragma once

#include "harlune_model/print/ticket.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QTextLayout;

namespace harlune {

// One text of a ticket picture, laid out in the ticket font: measured first, so the picture knows its
// height before it has an image, and then drawn as it was measured.
class TicketTextPainter {
public:
    // `align` is relative to the text's direction: left is its start, right its end.
    TicketTextPainter(const QString& text, bool bold, TicketSize size, TicketAlign align, bool rightToLeft);
    TicketTextPainter(TicketTextPainter&&) noexcept;
    TicketTextPainter& operator=(TicketTextPainter&&) noexcept;
    ~TicketTextPainter();

    // Lays the text out as wide as its longest line but within minWidth..maxWidth; longer lines wrap
    // (between words where they can, else anywhere). Alignment acts inside the resulting width.
    void layout(double minWidth, double maxWidth);

    double width() const { return _width; }
    double height() const { return _height; }
    bool rightToLeft() const { return _rightToLeft; }

    // Draws the laid-out text in black with its top-left corner at `at`.
    void paint(QPainter& painter, QPointF at) const;

    // The font size in pixels (one pixel per printer dot) for a ticket size.
    static double fontSize(TicketSize size);
    // The families of the fonts the picture ships with, Arabic script first; loads them on first use.
    // Needs a QGuiApplication.
    static QStringList families();

private:
    double lineUp(double lineWidth);

    std::unique_ptr<QTextLayout> _layout;
    double _lineHeight = 0;
    bool _rightToLeft = false;
    double _width = 0;
    double _height = 0;
};

} // namespace harlune
