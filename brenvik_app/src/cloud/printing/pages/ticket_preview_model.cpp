/*
 * Turns a ticket and a paper width into the plain maps that the on-screen preview draws. show()
 * stores both, works out the rows once and then signals the change; the getters read that stored
 * state. The sizes, styles and rows come from static functions that depend on their arguments
 * alone, so they can be used without a model object.
 */
#include "brenvik_app/src/cloud/printing/pages/ticket_preview_model.h"

#include <QVariantMap>

#include <type_traits>

namespace brenvik {

namespace {

using harlune::TicketSize;

// The keys shared by rows that carry text; callers add their own keys to the returned map.
QVariantMap previewText(const QString& kind, const TicketPreviewModel::TextStyle& style) {
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("size"), style.size},
            {QStringLiteral("weight"), style.weight}};
}

QString previewAlign(harlune::TicketAlign align) {
    switch (align) {
    case harlune::TicketAlign::center:
        return QStringLiteral("center");
    case harlune::TicketAlign::right:
        return QStringLiteral("end");
    // Left leaves the switch and gets "start". There is no default, so a compiler that checks enum
    // switches can point out a newly added alignment.
    case harlune::TicketAlign::left:
        break;
    }
    return QStringLiteral("start");
}

} // namespace

TicketPreviewModel::TicketPreviewModel(QObject* parent)
    : QObject(parent) {}

// The rows need the paper, so it is set before they are worked out. The signal comes last, so that
// a binding which reads back at once sees ticket, paper and rows that belong together.
void TicketPreviewModel::show(std::optional<harlune::Ticket> ticket, std::optional<harlune::Paper> paper) {
    _ticket = std::move(ticket);
    _paper = paper.value_or(harlune::Paper::of(80));
    _rows = _ticket ? rowsOf(*_ticket, _paper) : QVariantList();
    emit changed();
}

double TicketPreviewModel::cardWidthOf(const harlune::Paper& paper) {
    return paper.mm * 3.6;
}

double TicketPreviewModel::baseSizeOf(const harlune::Paper& paper) {
    // Exactly 60 mm still counts as narrow and gets 11.5.
    return paper.mm > 60 ? 12.5 : 11.5;
}

TicketPreviewModel::TextStyle TicketPreviewModel::style(const harlune::Paper& paper, bool bold,
                                                        TicketSize size) {
    const double scale = size == TicketSize::big ? 1.8 : size == TicketSize::tall ? 1.35 : 1.0;
    // Big text is heavy whatever the bold flag says; tall text on 80 mm paper without bold is
    // 16.875 at weight 400.
    return {baseSizeOf(paper) * scale, bold || size == TicketSize::big ? 700 : 400};
}

QVariantList TicketPreviewModel::rowsOf(const harlune::Ticket& ticket, const harlune::Paper& paper) {
    // Notes and items depend on the paper alone, so their two styles are worked out once for the
    // whole ticket.
    const TextStyle base = style(paper, false, TicketSize::normal);
    const TextStyle itemStyle = style(paper, true, TicketSize::normal);
    QVariantList rows;
    for (const harlune::TicketLine& line : ticket.lines) {
        // The branches are chosen at compile time because the line types have different fields.
        // The last branch takes what is left and reads text, align, bold and size, so a new kind
        // of line without these won't compile until it gets its own branch.
        std::visit(
            [&](const auto& l) {
                using Line = std::decay_t<decltype(l)>;
                if constexpr (std::is_same_v<Line, harlune::TicketGap>) {
                    rows << QVariantMap{{QStringLiteral("kind"), QStringLiteral("gap")},
                                        {QStringLiteral("height"), 12}};
                } else if constexpr (std::is_same_v<Line, harlune::TicketRule>) {
                    rows << QVariantMap{{QStringLiteral("kind"), QStringLiteral("rule")},
                                        {QStringLiteral("thickness"), l.heavy ? 2 : 1}};
                } else if constexpr (std::is_same_v<Line, harlune::TicketItem>) {
                    QVariantMap row = previewText(QStringLiteral("pair"), itemStyle);
                    // Quantity 2 and "Lamb wrap" give "2 x Lamb wrap".
                    row[QStringLiteral("left")] = QString::number(l.qty) + QStringLiteral(" x ") + l.name;
                    // The key is set even without a price, so the view finds a text on the right
                    // of each item.
                    row[QStringLiteral("right")] = l.price.value_or(QString());
                    rows << row;
                    // Notes become separate rows straight after their item, so one item with two
                    // notes adds three rows.
                    for (const QString& note : l.notes) {
                        QVariantMap noteRow = previewText(QStringLiteral("note"), base);
                        noteRow[QStringLiteral("text")] = QStringLiteral("- ") + note;
                        noteRow[QStringLiteral("indent")] = 26;
                        rows << noteRow;
                    }
                } else if constexpr (std::is_same_v<Line, harlune::TicketPair>) {
                    QVariantMap row = previewText(QStringLiteral("pair"), style(paper, l.bold, l.size));
                    row[QStringLiteral("left")] = l.left;
                    row[QStringLiteral("right")] = l.right;
                    rows << row;
                } else {
                    QVariantMap row = previewText(QStringLiteral("text"), style(paper, l.bold, l.size));
                    row[QStringLiteral("text")] = l.text;
                    row[QStringLiteral("align")] = previewAlign(l.align);
                    rows << row;
                }
            },
            line);
    }
    return rows;
}

} // namespace brenvik

#include "moc_ticket_preview_model.cpp"
