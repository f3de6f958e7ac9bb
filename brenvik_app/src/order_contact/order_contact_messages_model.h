#pragma once

#include "platform/json/json.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// The cards of an order's message thread, one row per message object in the order the service sent them.
// A new answer that keeps the rows' keys updates the rows in place and appends the new ones; anything else
// resets the list.
class OrderContactMessagesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the order messages page")

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        SenderRole,
        BodyRole,
        // "2 × Spelt loaf", one per proposed item.
        ItemLinesRole,
        // "New total: … · Difference: …"; empty without a proposal.
        TotalLineRole,
        AcceptedShownRole,
        AcceptShownRole,
        AcceptLabelRole,
        AcceptKeyRole,
        AcceptEnabledRole,
        MessageIdRole,
    };

    struct Row {
        QString key{};
        QString sender{};
        QString body{};
        QStringList itemLines{};
        QString totalLine{};
        bool acceptedShown = false;
        bool acceptShown = false;
        QString acceptLabel{};
        QString acceptKey{};
        qint64 messageId = 0;
        bool operator==(const Row&) const = default;
    };

    explicit OrderContactMessagesModel(QObject* parent = nullptr);

    // The rows of the messages (a list of anything: objects only are shown) in the wording; accept buttons
    // only in the guest view.
    static std::vector<Row> rowsOf(const Json& messages, const QString& wording, bool guestView);

    void setRows(std::vector<Row> rows);
    // Contact is open and no action runs.
    void setAcceptEnabled(bool enabled);
    bool acceptEnabled() const { return _acceptEnabled; }
    const std::vector<Row>& rows() const { return _rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Row> _rows{};
    bool _acceptEnabled = false;
};

} // namespace brenvik
