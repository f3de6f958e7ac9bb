#pragma once

#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// The parts of the bill shown, one row each in the order of the bill: the receipt's line and, where staff may
// give money back, the refund button. A new bill changes only the rows whose part changed (a poll answer
// that moves one part redraws that row alone); rows are inserted or removed only where parts came or went.
class PayPartsModel : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(PayPartsModel)
    QML_UNCREATABLE("the parts of the pay-in-person page")

public:
    enum Role {
        PartIdRole = Qt::UserRole + 1,
        KindRole,
        // The receipt line: kind, amount, tip, refunded and state.
        LineRole,
        // A refund may be asked for this part: its button shows.
        RefundableRole,
        RefundLabelRole,
        // "refund-part-" + the part id.
        RefundKeyRole,
        // The most that may be refunded, in pence and as the page writes it.
        RefundMostRole,
        RefundMostTextRole,
    };

    explicit PayPartsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The parts of a new bill in the wording and currency; `showRefunds` offers refunds of paid card and cash
    // parts.
    void show(const std::vector<BillPart>& parts, const QString& wording, const QString& currency,
              bool showRefunds);

private:
    struct Row {
        BillPart part{};
        QString line{};
        bool refundable = false;
        QString refundLabel{};
        QString refundMostText{};

        bool operator==(const Row&) const = default;
    };
    static Row rowOf(const BillPart& part, const QString& wording, const QString& currency, bool showRefunds);
    void emitChanged(qsizetype kept, const std::vector<Row>& rows);

    std::vector<Row> _rows{};
};

} // namespace brenvik
