#pragma once

#include "brenvik_app/src/cloud/market_requests.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// The same requests, by id, in the same order.
bool sameRequestIds(const std::vector<MarketRequest>& left, const std::vector<MarketRequest>& right);

// The requests that can still be answered, one card each. Every text is worded here; the clock moves only
// the countdown roles.
class MarketRequestCards : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        RequestIdRole = Qt::UserRole + 1,
        HeadlineRole,
        PlaceRole,
        BookingRole,
        HasCountdownRole,
        CountdownRole,
        CountdownToneRole,
        PaymentRole,
        WhenRole,
        // One map per line of the price list: "qty", "label", "amount", "green".
        PriceRowsRole,
        TotalRole,
        FulfilmentRole,
        NotesRole,
        DetailsMissingRole,
        AcceptLabelRole,
        // Not busy, not lapsed, and for a cancellation with its order.
        AnswerableRole,
        BusyRole,
        HighlightedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<MarketRequest>& requests() const { return _requests; }
    // The same requests in the same order only refresh the rows; any other list replaces them.
    void setRequests(std::vector<MarketRequest> requests);
    // Moves the countdowns to a new time.
    void setNow(const QDateTime& now);
    void setBusy(const QSet<QString>& busy);
    void setHighlightedId(const QString& id);
    void setWording(const QString& wording);

private:
    void refreshAll();
    bool answerable(const MarketRequest& request) const;

    std::vector<MarketRequest> _requests{};
    QDateTime _now{};
    QSet<QString> _busy{};
    QString _highlightedId{};
    QString _wording = QStringLiteral("en");
};

// Today's requests that can no longer be answered, one row each: the missed orders, or the others with how
// they ended.
class MarketRequestRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        RequestIdRole = Qt::UserRole + 1,
        HeadlineRole,
        DetailRole,
        OutcomeRole,
        OutcomeToneRole,
        CanStartPreparingRole,
    };

    MarketRequestRows(bool showOutcome, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<MarketRequest>& requests() const { return _requests; }
    void setRequests(std::vector<MarketRequest> requests);
    void setWording(const QString& wording);

private:
    std::vector<MarketRequest> _requests{};
    QString _wording = QStringLiteral("en");
    bool _showOutcome = false;
};

} // namespace brenvik
