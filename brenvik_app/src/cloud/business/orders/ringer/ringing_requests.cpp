#include "brenvik_app/src/cloud/business/orders/ringer/ringing_requests.h"

#include "brenvik_app/src/cloud/business/orders/ringer/ringer_words.h"

#include <algorithm>
#include <utility>

namespace brenvik {

RingingRequests::RingingRequests(QObject* parent)
    : QAbstractListModel(parent) {}

int RingingRequests::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant RingingRequests::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const MarketRequest& request = _requests[std::size_t(index.row())];
    const Countdown& countdown = _countdowns[std::size_t(index.row())];
    switch (role) {
    case RequestIdRole:
        return request.id;
    case TitleRole:
        return ringer_words::requestTitle(request, _wording);
    case ItemsRole:
        return ringer_words::itemsLine(request);
    case NotesRole:
        return request.kind == u"order_change" ? request.notes.value_or(QString()) : QString();
    case MoneyRole:
        return ringer_words::moneyLine(request, _wording);
    case TimeLeftRole:
        return countdown.timeLeft;
    case ExpiredRole:
        return countdown.expired;
    case CanAnswerRole:
        return !countdown.expired && !_answering.contains(request.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> RingingRequests::roleNames() const {
    return {{RequestIdRole, "requestId"}, {TitleRole, "title"},        {ItemsRole, "items"},
            {NotesRole, "notes"},         {MoneyRole, "money"},        {TimeLeftRole, "timeLeft"},
            {ExpiredRole, "expired"},     {CanAnswerRole, "canAnswer"}};
}

const MarketRequest* RingingRequests::find(const QString& id) const {
    const auto found = std::find_if(_requests.begin(), _requests.end(),
                                    [&id](const MarketRequest& r) { return r.id == id; });
    return found == _requests.end() ? nullptr : &*found;
}

void RingingRequests::setRequests(std::vector<MarketRequest> requests) {
    beginResetModel();
    _requests = std::move(requests);
    recount();
    endResetModel();
    emit requestsChanged();
}

void RingingRequests::remove(const QString& id) {
    std::vector<MarketRequest> kept;
    for (const MarketRequest& request : _requests) {
        if (request.id != id)
            kept.push_back(request);
    }
    setRequests(std::move(kept));
}

void RingingRequests::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    beginResetModel();
    _wording = wording;
    recount();
    endResetModel();
}

bool RingingRequests::expired(const MarketRequest& request) const {
    return request.expiresAt && request.expiresAt->toMSecsSinceEpoch() < _nowMs;
}

RingingRequests::Countdown RingingRequests::countdownOf(const MarketRequest& request) const {
    return {ringer_words::timeLeft(request.expiresAt, _nowMs, _wording), expired(request)};
}

void RingingRequests::recount() {
    _countdowns.clear();
    _countdowns.reserve(_requests.size());
    for (const MarketRequest& request : _requests)
        _countdowns.push_back(countdownOf(request));
}

void RingingRequests::tick(qint64 atMs) {
    _nowMs = atMs;
    static const QList<int> countdownRoles{TimeLeftRole, ExpiredRole, CanAnswerRole};
    for (std::size_t row = 0; row < _requests.size(); ++row) {
        Countdown next = countdownOf(_requests[row]);
        Countdown& shown = _countdowns[row];
        if (next.timeLeft == shown.timeLeft && next.expired == shown.expired)
            continue;
        shown = std::move(next);
        const QModelIndex at = index(int(row));
        emit dataChanged(at, at, countdownRoles);
    }
}

void RingingRequests::setAnswering(const QString& id, bool answering) {
    if (answering == _answering.contains(id))
        return;
    if (answering)
        _answering.insert(id);
    else
        _answering.remove(id);
    for (std::size_t row = 0; row < _requests.size(); ++row) {
        if (_requests[row].id != id)
            continue;
        const QModelIndex at = index(int(row));
        emit dataChanged(at, at, {CanAnswerRole});
    }
}

} // namespace brenvik

#include "moc_ringing_requests.cpp"
