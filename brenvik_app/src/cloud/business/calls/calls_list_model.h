#pragma once

#include "brenvik_app/src/cloud/business/engine/calls_api.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>

namespace brenvik {

// The loaded calls as the list's lines show them. Pages are appended as inserted rows and a fresh first
// page replaces the rows by removing and inserting, so views keep their delegates and never see a reset.
// Every line is read against one "now", taken when the rows last changed.
class CallsListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        CallIdRole = Qt::UserRole + 1,
        KeyRole,
        TitleRole,
        SubtitleRole,
        WhenRole,
        DurationRole,
        OutcomeRole,
        IconRole,
        ToneRole,
        LabelRole,
    };

    explicit CallsListModel(QObject* parent = nullptr);

    void setWording(const QString& wording);
    void setNow(const QDateTime& now);

    void replace(QList<CallRow> rows);
    void append(QList<CallRow> rows);

    const QList<CallRow>& rows() const { return _rows; }
    const QDateTime& now() const { return _now; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<CallRow> _rows;
    QString _wording = QStringLiteral("en");
    QDateTime _now;
};

// One line's texts, as the list shows them.
QString callLineSubtitle(const CallRow& row, const QString& wording);
// The duration in local digits, kept left to right; empty for a call of no length.
QString callLineDuration(const CallRow& row, const QString& wording);

} // namespace brenvik
