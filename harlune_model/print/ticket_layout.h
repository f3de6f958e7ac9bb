#pragma once

#include "harlune_model/print/paper.h"
#include "harlune_model/print/ticket.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace harlune {

// One monospaced row of a ticket in the printer's text mode.
struct TicketRow {
    QString text{};
    TicketAlign align = TicketAlign::left;
    bool bold = false;
    TicketSize size = TicketSize::normal;

    bool operator==(const TicketRow&) const = default;
};

// Lays a ticket out in rows of at most the paper's characters: rules drawn with characters, items with
// the price at the right edge and indented notes, left/right pairs and word-wrapped text. Lengths are
// UTF-16 code units.
struct TicketLayout {
    Paper paper{};
    // Applied to every ticket text before it is measured (the printer's spelled-out forms); none keeps
    // the texts as they are.
    std::function<QString(const QString&)> spell{};

    std::vector<TicketRow> layout(const Ticket& ticket) const;
    std::vector<TicketRow> rows(const TicketLine& line) const;
    // Characters per row: half for big text, which prints double width.
    int widthFor(TicketSize size) const;
    QString fix(const QString& text) const;

    // Word wrap: paragraphs at line feeds (carriage returns removed), words at runs of white space,
    // words longer than the width cut into pieces of the width; an empty paragraph gives one empty
    // line. A width below 1 wraps at 1, so a row never gets stuck.
    static QStringList wrap(const QString& text, int width);
    // The left text, at least one space, and the right text ending at the width when there is room.
    static QString join(const QString& left, const QString& right, int width);
    // The right text on the last row of the wrapped left text when it fits there with a space, else
    // on rows of its own, right-aligned.
    static QStringList pairRows(const QString& left, const QString& right, int width);
};

} // namespace harlune
