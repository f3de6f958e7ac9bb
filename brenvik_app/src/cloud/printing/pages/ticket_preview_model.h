#pragma once

#include "harlune_model/print/paper.h"
#include "harlune_model/print/ticket.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// What the on-screen preview of a ticket draws: a white card about as wide as the paper, and one row per
// line of the ticket, each with its texts, size, weight and alignment worked out here.
class TicketPreviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the printing pages")
    Q_PROPERTY(bool hasTicket READ hasTicket NOTIFY changed)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed)
    Q_PROPERTY(double baseSize READ baseSize NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    // The look of one text of the preview.
    struct TextStyle {
        double size = 12.5;
        int weight = 400;
        bool operator==(const TextStyle&) const = default;
    };

    explicit TicketPreviewModel(QObject* parent = nullptr);

    // The ticket on that paper (80 mm paper when absent); nothing shows without a ticket.
    void show(std::optional<harlune::Ticket> ticket, std::optional<harlune::Paper> paper = std::nullopt);

    bool hasTicket() const { return _ticket.has_value(); }
    double cardWidth() const { return cardWidthOf(_paper); }
    double baseSize() const { return baseSizeOf(_paper); }
    QVariantList rows() const { return _rows; }
    const harlune::Paper& paper() const { return _paper; }

    static double cardWidthOf(const harlune::Paper& paper);
    static double baseSizeOf(const harlune::Paper& paper);
    // The base style, bold (or big) set to weight 700, scaled for tall and big text.
    static TextStyle style(const harlune::Paper& paper, bool bold, harlune::TicketSize size);
    // Each row a map with "kind": "gap" (height), "rule" (thickness), "pair" (left, right, size, weight),
    // "note" (text, size, weight, indent) or "text" (text, size, weight, align: "start", "center", "end").
    static QVariantList rowsOf(const harlune::Ticket& ticket, const harlune::Paper& paper);

signals:
    void changed();

private:
    std::optional<harlune::Ticket> _ticket{};
    harlune::Paper _paper = harlune::Paper::of(80);
    QVariantList _rows{};
};

} // namespace brenvik
