/*
 * Turns ticket lines into rows of characters: layout walks the lines, rows chooses the form of
 * each, and the static helpers wrap, join and pad. Alignment, boldness and size travel beside a
 * row's text; only pairs, the first row of an item and indents are placed with spaces.
 */
#include "harlune_model/print/ticket_layout.h"

#include <algorithm>

namespace harlune {

namespace {

// Spaces between two texts: fills the row, but at least one and at most the width.
QString layoutGapOf(qsizetype wanted, int width) {
    return QString(std::max<qsizetype>(1, std::min<qsizetype>(wanted, width)), QLatin1Char(' '));
}

// White space as the system's other programs count it: the Unicode spaces and U+FEFF.
bool layoutBlank(QChar ch) {
    return ch.isSpace() || ch.unicode() == 0xFEFF;
}

// Fills rows greedily: current is the row being built, written out when the next word does not
// fit. At width 5, "ab cdefghij k" gives "ab", "cdefg" and "hij k". The width must be at least 1,
// or cutting a long word would not advance.
void wrapParagraph(QStringView paragraph, int width, QStringList& out) {
    QString current;
    qsizetype at = 0;
    const qsizetype end = paragraph.size();
    while (at < end) {
        while (at < end && layoutBlank(paragraph.at(at)))
            ++at;
        if (at == end)
            break;
        qsizetype wordEnd = at;
        while (wordEnd < end && !layoutBlank(paragraph.at(wordEnd)))
            ++wordEnd;
        // Pieces of a long word are cut by moving the start, never by copying the rest.
        qsizetype wordStart = at;
        // Strictly longer, so a rest of 1 to width characters always remains as the word that
        // later words can join.
        while (wordEnd - wordStart > width) {
            if (!current.isEmpty()) {
                out << current;
                current.clear();
            }
            out << paragraph.mid(wordStart, width).toString();
            wordStart += width;
        }
        const QStringView word = paragraph.mid(wordStart, wordEnd - wordStart);
        if (!current.isEmpty() && width >= current.size() + word.size() + 1) {
            current += QLatin1Char(' ');
            current += word;
        } else {
            if (!current.isEmpty())
                out << current;
            current = word.toString();
        }
        at = wordEnd;
    }
    // Written even when empty. Each paragraph thus gives at least one row, and wrap never returns
    // an empty list, which pairRows needs to take the last row.
    out << current;
}

} // namespace

QString TicketLayout::fix(const QString& text) const {
    return spell ? spell(text) : text;
}

int TicketLayout::widthFor(TicketSize size) const {
    return size == TicketSize::big ? paper.chars / 2 : paper.chars;
}

QStringList TicketLayout::wrap(const QString& text, int width) {
    const int columns = std::max(1, width);
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    QStringList out;
    const QStringView all(plain);
    qsizetype start = 0;
    while (true) {
        const qsizetype feed = all.indexOf(QLatin1Char('\n'), start);
        wrapParagraph(all.mid(start, (feed < 0 ? all.size() : feed) - start), columns, out);
        // Tested after wrapping, so the piece behind the last line feed counts too: "a" and a line
        // feed give two rows, the second empty.
        if (feed < 0)
            break;
        start = feed + 1;
    }
    return out;
}

QString TicketLayout::join(const QString& left, const QString& right, int width) {
    // At width 12, "Tea" and "2.50" get 5 spaces between them. Texts too long for the width are
    // not cut; the row grows past it.
    return left + layoutGapOf(width - left.size() - right.size(), std::max(1, width)) + right;
}

QStringList TicketLayout::pairRows(const QString& left, const QString& right, int width) {
    if (width >= left.size() + right.size() + 1)
        return {join(left, right, width)};
    QStringList rows = wrap(left, width);
    const QString last = rows.takeLast();
    // At width 10, "Green tea pot" wraps to "Green tea" and "pot". The value "12.00" needs 5 + 3 +
    // 1 = 9 columns and joins "pot"; "12345.00" needs 12 and gets its own row.
    if (width < right.size() + last.size() + 1) {
        rows << last;
        const int columns = std::max(1, width);
        for (const QString& line : wrap(right, width))
            rows << line.rightJustified(columns, QLatin1Char(' '));
    } else {
        rows << join(last, right, width);
    }
    return rows;
}

std::vector<TicketRow> TicketLayout::rows(const TicketLine& line) const {
    const int w = paper.chars;
    std::vector<TicketRow> out;
    if (std::holds_alternative<TicketGap>(line)) {
        out.push_back(TicketRow{});
    } else if (const auto* rule = std::get_if<TicketRule>(&line)) {
        out.push_back(TicketRow{.text = QString(w, rule->heavy ? QLatin1Char('=') : QLatin1Char('-'))});
    } else if (const auto* pair = std::get_if<TicketPair>(&line)) {
        for (const QString& text : pairRows(fix(pair->left), fix(pair->right), widthFor(pair->size)))
            out.push_back(TicketRow{.text = text, .bold = pair->bold, .size = pair->size});
    } else if (const auto* text = std::get_if<TicketText>(&line)) {
        for (const QString& row : wrap(fix(text->text), widthFor(text->size)))
            out.push_back(
                TicketRow{.text = row, .align = text->align, .bold = text->bold, .size = text->size});
    } else if (const auto* item = std::get_if<TicketItem>(&line)) {
        const QString prefix = QString::number(item->qty) + QStringLiteral(" x ");
        const qsizetype p = prefix.size();
        const QString price = fix(item->price.value_or(QString()));
        const qsizetype l = price.size();
        // Columns left for the name beside the price and its space: 32 characters, "2 x " and
        // "12.50" leave 32 - 4 - 6 = 22. With 7 or fewer, the price moves to a row below and the
        // name takes all the width after the prefix.
        const qsizetype room = w - p - (l > 0 ? l + 1 : 0);
        const bool priceBeside = l > 0 && room > 7;
        const QStringList names = wrap(fix(item->name), int(room > 7 ? room : w - p));
        const QString indent(p, QLatin1Char(' '));
        bool first = true;
        for (const QString& name : names) {
            QString row = (first ? prefix : indent) + name;
            // The name was wrapped to room, so at least one space fits here and the price ends
            // exactly at the right edge.
            if (first && priceBeside)
                row += layoutGapOf(w - row.size() - l, w) + price;
            out.push_back(TicketRow{.text = row, .bold = true});
            first = false;
        }
        if (l > 0 && !priceBeside)
            out.push_back(TicketRow{.text = price, .align = TicketAlign::right, .bold = true});
        // The 2 is the dash and its space, which every wrapped row of a note repeats.
        for (const QString& note : item->notes)
            for (const QString& row : wrap(fix(note), int(w - p - 2)))
                out.push_back(TicketRow{.text = indent + QStringLiteral("- ") + row});
    }
    return out;
}

std::vector<TicketRow> TicketLayout::layout(const Ticket& ticket) const {
    std::vector<TicketRow> out;
    for (const TicketLine& line : ticket.lines) {
        std::vector<TicketRow> some = rows(line);
        out.insert(out.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    return out;
}

} // namespace harlune
