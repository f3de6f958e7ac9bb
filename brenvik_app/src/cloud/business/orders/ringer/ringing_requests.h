#pragma once

#include "brenvik_app/src/cloud/market_requests.h"

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// The requests that wait for the business's answer, as the ringing page lists them, shared by the ringer
// (which replaces them after every check) and its page. Moving the time changes only the countdown roles of
// the rows whose countdown changed; a new list resets the whole model.
class RingingRequests : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the order ringer")
    Q_PROPERTY(int count READ count NOTIFY requestsChanged)

public:
    enum Role {
        RequestIdRole = Qt::UserRole + 1,
        TitleRole,
        ItemsRole,
        NotesRole,
        MoneyRole,
        TimeLeftRole,
        ExpiredRole,
        CanAnswerRole,
    };

    explicit RingingRequests(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_requests.size()); }
    const std::vector<MarketRequest>& requests() const { return _requests; }
    const MarketRequest* find(const QString& id) const;

    // Always tells requestsChanged, even for the same list: every check's listeners run.
    void setRequests(std::vector<MarketRequest> requests);
    // The list without every request of that id.
    void remove(const QString& id);
    void setWording(const QString& wording);
    // Moves the time the countdowns count to.
    void tick(qint64 atMs);
    qint64 nowMs() const { return _nowMs; }
    // Whether the request's deadline lies before the time of the last tick.
    bool expired(const MarketRequest& request) const;
    // An answer for the request is on its way: its buttons are off meanwhile.
    void setAnswering(const QString& id, bool answering);
    bool answering(const QString& id) const { return _answering.contains(id); }

signals:
    void requestsChanged();

private:
    // What a row shows of the time: kept to tell which rows a tick changes.
    struct Countdown {
        QString timeLeft{};
        bool expired = false;
    };
    Countdown countdownOf(const MarketRequest& request) const;
    void recount();

    std::vector<MarketRequest> _requests{};
    std::vector<Countdown> _countdowns{};
    QSet<QString> _answering{};
    QString _wording = QStringLiteral("en");
    qint64 _nowMs = 0;
};

} // namespace brenvik
