/*
 * Lays out the text of one card step and paints it into its box. The constructor gathers the text
 * with its colour ranges, sets up the font and tries sizes from the largest down until the lines
 * fit; if the smallest size still needs too many lines, the last one is cut with an ellipsis.
 * Layouts use a fixed pixel font and a box width scaled to match, and painting scales the result
 * back to millimetres. Without a positive size there is no layout, and the text counts no lines
 * and paints nothing.
 */
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_text.h"

#include "brenvik_app/src/cloud/business/qr_designer/qr_card_picture.h"
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_steps.h"
#include "harlune_ui/theme/hl_theme.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

using qr_card_steps::fieldOf;
using qr_card_steps::flagOf;
using qr_card_steps::textOf;

// Every layout is made at this font size, the box width scaled to it: whole pixels for the font, and the
// same line breaks at every canvas scale.
constexpr int kTextLayoutPixels = 64;
// Text widths are kept in 26.6 fixed point by the layout engine.
constexpr double kTextMaxLayoutWidth = 1e7;
constexpr int kTextMaxLines = 100000;
// A "min" far below "max" would otherwise make thousands of layouts of a text that never fits.
constexpr double kTextSmallestShare = 1e-3;
const QString kTextEllipsis = QStringLiteral("\u2026");

} // namespace

struct QrCardText::Layout {
    QTextLayout text;
    // Counts the lines placed within the limit; the extra line that sets needsMore is not
    // included.
    int lines = 0;
    bool needsMore = false;
};

QrCardText::QrCardText(const Json& step, bool runs) {
    _box = qr_card_steps::boxOf(step);
    // Spans are appended in order, so their ranges follow each other without gaps or overlap.
    // Clipping the formats in elide relies on that order.
    const auto addSpan = [this](const QString& text, const QColor& colour) {
        if (text.isEmpty())
            return;
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(_text.size());
        range.length = static_cast<int>(text.size());
        range.format.setForeground(colour);
        _formats.append(range);
        _text += text;
    };
    const auto colourAt = [](const Json& map) {
        const Json* colour = fieldOf(map, "colour");
        return QrCardPicture::colour(colour ? *colour : Json());
    };
    if (runs) {
        const Json* list = fieldOf(step, "runs");
        if (list && !list->is_array())
            throw QrCardDrawError(QStringLiteral("The coloured text of this card is not a list."));
        if (list) {
            for (const Json& run : *list) {
                if (!run.is_object())
                    throw QrCardDrawError(
                        QStringLiteral("A part of the coloured text of this card is not an object."));
                addSpan(textOf(fieldOf(run, "text")), colourAt(run));
            }
        }
    } else {
        addSpan(textOf(fieldOf(step, "text")), colourAt(step));
    }

    _leading = QrCardPicture::numberOf(step, "leading", 1.08);
    _tracking = QrCardPicture::numberOf(step, "tracking", 0);
    _font.setFamily(familyFor(textOf(fieldOf(step, "font"))));
    _font.setPixelSize(kTextLayoutPixels);
    _font.setWeight(weightFor(QrCardPicture::numberOf(step, "weight", 400)));
    _font.setItalic(flagOf(step, "italic"));
    // Tracking is a share of the font size: 0.05 becomes 3.2 pixels at 64.
    _font.setLetterSpacing(QFont::AbsoluteSpacing, _tracking * kTextLayoutPixels);
    _font.setHintingPreference(QFont::PreferNoHinting);
    _rtl = flagOf(step, "rtl");
    const QString align = textOf(fieldOf(step, "align"));
    // AlignAbsolute stops Qt from swapping left and right for right-to-left text.
    if (align == QLatin1String("left"))
        _align = Qt::AlignLeft | Qt::AlignAbsolute;
    else if (align == QLatin1String("right"))
        _align = Qt::AlignRight | Qt::AlignAbsolute;
    _valign = textOf(fieldOf(step, "valign"));
    const double lines = QrCardPicture::numberOf(step, "lines", 1);
    // Clamped before the cast, so 0 and negative counts mean one line, 2.9 means two, and a huge
    // number cannot overflow.
    _lineLimit = static_cast<int>(std::clamp(std::trunc(lines), 1.0, static_cast<double>(kTextMaxLines)));

    const double size = QrCardPicture::numberOf(step, "size", 5);
    const double largest = QrCardPicture::numberOf(step, "max", size);
    const double smallest =
        std::max(QrCardPicture::numberOf(step, "min", 0.6 * largest), largest * kTextSmallestShare);
    if (!(largest > 0))
        return;
    // Each try is 6% smaller and the last lands exactly on the smallest size, which ends the loop:
    // from 10 down to 6 it goes 10, 9.4, 8.836 and so on to 6. The smallest is taken even if it
    // does not fit. A "min" above "max" accepts the first try.
    for (double s = largest;; s = std::max(smallest, 0.94 * s)) {
        _tried.push_back(s);
        std::unique_ptr<Layout> layout = layoutAt(s, _text, _formats, _lineLimit);
        const bool fits = !layout->needsMore && layout->lines * _leading * s <= _box.height();
        if (s <= smallest || fits) {
            _layout = std::move(layout);
            _size = s;
            break;
        }
        // The rejected layout goes here, before the next one is made.
    }
    // Too many lines are cut here; text that is merely too tall is left to the clip in paint.
    if (_layout->needsMore)
        elide();
}

QrCardText::~QrCardText() = default;

QString QrCardText::familyFor(const QString& font) {
    static const QRegularExpression serif(QStringLiteral("serif|Georgia|Cormorant|Fraunces"),
                                          QRegularExpression::CaseInsensitiveOption);
    // "sans-serif" also contains "serif", so it has to be ruled out: "Georgia, sans-serif" gets
    // the plex family.
    if (serif.match(font).hasMatch() && !font.contains(QLatin1String("sans-serif")))
        return QStringLiteral("Georgia");
    return harlune::ui::families::plex;
}

QFont::Weight QrCardText::weightFor(double weight) {
    // Rounds down to whole hundreds between 100 and 900: 450 gives index 3 and weight 400, 50
    // gives 100, 1000 gives 900.
    const double index = std::clamp(std::floor(weight / 100) - 1, 0.0, 8.0);
    return static_cast<QFont::Weight>(100 * (static_cast<int>(index) + 1));
}

std::unique_ptr<QrCardText::Layout> QrCardText::layoutAt(double size, const QString& text,
                                                         const QList<QTextLayout::FormatRange>& formats,
                                                         int lineLimit) const {
    auto layout = std::make_unique<Layout>();
    layout->text.setText(text);
    layout->text.setFont(_font);
    layout->text.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(_rtl ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(_align);
    option.setUseDesignMetrics(true);
    layout->text.setTextOption(option);
    // The box is scaled instead of the font: 50 mm at size 5 becomes 50 × 64 / 5 = 640 pixels. A
    // result that is not finite takes the largest width.
    double width = _box.width() * kTextLayoutPixels / size;
    width = std::isfinite(width) ? std::clamp(width, 0.0, kTextMaxLayoutWidth) : kTextMaxLayoutWidth;
    const double lineHeight = _leading * kTextLayoutPixels;
    layout->text.beginLayout();
    // Only one line beyond the limit is ever made: enough to know the text needs more.
    for (;;) {
        QTextLine line = layout->text.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the height is read, as it decides which text falls on the
        // line.
        line.setLineWidth(width);
        if (layout->lines == lineLimit) {
            layout->needsMore = true;
            break;
        }
        // Each line's glyphs sit in the middle of its line height.
        line.setPosition(QPointF(0, layout->lines * lineHeight + (lineHeight - line.height()) / 2));
        ++layout->lines;
    }
    layout->text.endLayout();
    return layout;
}

// Needs a layout with needsMore set, which guarantees that the last permitted line exists.
void QrCardText::elide() {
    const QTextLine last = _layout->text.lineAt(_lineLimit - 1);
    const int start = last.textStart();
    const QString line = _text.mid(start, last.textLength());
    // Cut points between whole characters of the last shown line, so no pair or cluster is split.
    std::vector<int> cuts{0};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary())
        cuts.push_back(static_cast<int>(at));
    // Drops spaces before the ellipsis but does not reach back into earlier lines.
    const auto candidate = [&](int cut) {
        QString kept = _text.left(start + cut);
        while (kept.size() > start && kept.back().isSpace())
            kept.chop(1);
        return kept;
    };
    // Cuts the colour ranges to the kept text and gives the ellipsis the format of the last range
    // that survives.
    const auto formatsFor = [&](const QString& kept) {
        QList<QTextLayout::FormatRange> clipped;
        QTextCharFormat ellipsisFormat = _formats.isEmpty() ? QTextCharFormat() : _formats.front().format;
        for (const QTextLayout::FormatRange& range : _formats) {
            const int end = std::min<int>(range.start + range.length, static_cast<int>(kept.size()));
            if (range.start < end) {
                clipped.append({range.start, end - range.start, range.format});
                ellipsisFormat = range.format;
            }
        }
        clipped.append({static_cast<int>(kept.size()), 1, ellipsisFormat});
        return clipped;
    };
    const auto fitsOneLine = [&](int cut) {
        const QString kept = candidate(cut);
        const QString tail = kept.mid(start) + kTextEllipsis;
        QList<QTextLayout::FormatRange> tailFormats;
        for (QTextLayout::FormatRange range : formatsFor(kept)) {
            // Moves the ranges to the start of the tail. A range at 10 of length 8 with the line
            // starting at 14 becomes -4, then loses 4 of its length and starts at 0; the length
            // must be corrected before the start is reset.
            range.start -= start;
            if (range.start + range.length > 0) {
                range.length += std::min(range.start, 0);
                range.start = std::max(range.start, 0);
                tailFormats.append(range);
            }
        }
        const std::unique_ptr<Layout> layout = layoutAt(_size, tail, tailFormats, 1);
        return !layout->needsMore;
    };
    // Binary search for the longest cut whose line still fits with the ellipsis. Rounding the
    // middle up makes the search advance when two candidates remain. Cut 0 is the fallback and is
    // taken without a test.
    std::size_t low = 0;
    std::size_t high = cuts.size() - 1;
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (fitsOneLine(cuts[middle]))
            low = middle;
        else
            high = middle - 1;
    }
    const QString kept = candidate(cuts[low]);
    const QList<QTextLayout::FormatRange> formats = formatsFor(kept);
    _layout = layoutAt(_size, kept + kTextEllipsis, formats, _lineLimit);
    _elided = true;
}

int QrCardText::lineCount() const {
    return _layout ? _layout->lines : 0;
}

QString QrCardText::shownText() const {
    if (!_layout)
        return {};
    const QString all = _layout->text.text();
    if (_layout->lines == 0)
        return {};
    // Stops at the last counted line, so text beyond the limit is left out; after eliding, the
    // ellipsis is part of the result.
    const QTextLine last = _layout->text.lineAt(_layout->lines - 1);
    return all.left(last.textStart() + last.textLength());
}

void QrCardText::paint(QPainter& canvas) const {
    if (!_layout || _layout->lines == 0)
        return;
    const double blockHeight = _layout->lines * _leading * _size;
    double top = _box.top() + (_box.height() - blockHeight) / 2;
    if (_valign == QLatin1String("top"))
        top = _box.top();
    else if (_valign == QLatin1String("bottom"))
        top = _box.bottom() - blockHeight;
    // The clip comes before the move and the scaling because the box is in millimetres. At size 5
    // one layout pixel is then 5 / 64 mm.
    canvas.setClipRect(_box, Qt::IntersectClip);
    canvas.translate(_box.left(), top);
    const double unit = _size / kTextLayoutPixels;
    canvas.scale(unit, unit);
    // Drawn line by line so that the extra line beyond the limit, which the layout may hold, stays
    // hidden.
    for (int i = 0; i < _layout->lines; ++i)
        _layout->text.lineAt(i).draw(&canvas, QPointF(0, 0));
}

} // namespace brenvik
