#pragma once

#include "platform/json/json.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;

namespace brenvik {

/**
 * @brief The fitted text of a "text" or "runs" step: the largest tried size at which the text fits its box
 * and line limit, shrinking by 6% a try down to the smallest size, which is taken whatever it gives.
 *
 * Lines are laid out at one fixed font size with the box width scaled to it, so a card breaks its lines the
 * same way on screen, in the PNG and in the PDF.
 */
class QrCardText {
public:
    /** @brief Reads and fits the step; QrCardDrawError for a malformed one. */
    QrCardText(const Json& step, bool runs);
    ~QrCardText();
    QrCardText(const QrCardText&) = delete;
    QrCardText& operator=(const QrCardText&) = delete;

    /** @brief Draws into a canvas in millimetres, clipped to the step's box. */
    void paint(QPainter& canvas) const;

    /** @brief The sizes tried, in order; the last is the size drawn. Empty when there is nothing to draw. */
    const std::vector<double>& triedSizes() const { return _tried; }
    /** @brief Lines drawn, and whether the last ends in "…" because the text needed more. */
    int lineCount() const;
    bool elided() const { return _elided; }
    /** @brief The text drawn, ellipsis included. */
    QString shownText() const;
    /** @brief The family the step asked for: "Georgia" for serif lists, else the interface's "Plex". */
    QString family() const { return _font.family(); }
    QFont::Weight weight() const { return _font.weight(); }

    /** @brief The family a step's "font" text names. */
    static QString familyFor(const QString& font);
    /** @brief One of the nine weights 100 to 900 for a CSS-like weight. */
    static QFont::Weight weightFor(double weight);

private:
    struct Layout;
    std::unique_ptr<Layout> layoutAt(double size, const QString& text,
                                     const QList<QTextLayout::FormatRange>& formats, int lineLimit) const;
    void elide();

    QRectF _box;
    QString _text;
    QList<QTextLayout::FormatRange> _formats;
    QFont _font;
    int _lineLimit = 1;
    double _leading = 1.08;
    double _tracking = 0;
    bool _rtl = false;
    Qt::Alignment _align = Qt::AlignHCenter;
    QString _valign;
    double _size = 0;
    std::vector<double> _tried;
    bool _elided = false;
    std::unique_ptr<Layout> _layout;
};

} // namespace brenvik
