/*
 * Two flat list models that turn market requests into worded values for QML: cards for requests
 * awaiting an answer and plainer rows for those that are past it. Each keeps its own copy of the
 * list and works out a role's value only when a view asks, from the request and the model's state,
 * such as wording, time and busy ids. Setters therefore store the new state first and then signal
 * the affected rows. A new list with the same ids in the same order refreshes rows in place, and
 * any other resets the model.
 */
#include "brenvik_app/src/cloud/ui/market_request_lists.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/ui/market_request_texts.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <limits>

namespace brenvik {
namespace {

// A line's amount, held at the ends of the range when a price or quantity is absurd.
qint64 lineAmount(const MarketItem& item) {
    qint64 amount = 0;
    // The builtin returns true when the product doesn't fit. Signs alone then pick the end, as a
    // zero factor can't overflow: a product of 10^19 is held at the maximum, about 9.22 × 10^18,
    // and one of -10^19 at the minimum.
    if (__builtin_mul_overflow(item.pricePence, item.qty, &amount))
        return (item.pricePence < 0) != (item.qty < 0) ? std::numeric_limits<qint64>::min()
                                                       : std::numeric_limits<qint64>::max();
    return amount;
}

QVariantMap priceRow(const QString& qty, const QString& label, const QString& amount, bool green) {
    return {{QStringLiteral("qty"), qty},
            {QStringLiteral("label"), label},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("green"), green}};
}

// Rows come in a fixed order: items, delivery, offers, points. They are not added up here; the
// card's total is taken from the request itself.
QVariantList priceRows(const QString& wording, const MarketRequest& request) {
    QVariantList rows;
    const QString& currency = request.currency;
    for (const MarketItem& item : request.items) {
        const QString qty = localDigits(wording, QString::number(item.qty)) + QStringLiteral("×  ");
        rows.append(
            priceRow(qty, item.name, market_texts::cardMoney(wording, lineAmount(item), currency), false));
    }
    // A fee of zero gives no row at all, not a row with a zero amount.
    if (request.deliveryFeePence > 0)
        rows.append(priceRow({}, market_texts::text(QStringLiteral("delivery"), wording),
                             market_texts::cardMoney(wording, request.deliveryFeePence, currency), false));
    for (const MarketOffer& offer : request.offers) {
        const QString title =
            offer.title.isEmpty() ? market_texts::text(QStringLiteral("offer"), wording) : offer.title;
        rows.append(priceRow({}, title, market_texts::cardMoney(wording, offer.pence, currency, true), true));
    }
    // The label uses the points spent while the amount uses their money value, and the row depends
    // on that value being above zero.
    if (const qint64 points = request.pointsPence(); points > 0)
        rows.append(priceRow({}, market_texts::pointsLabel(wording, request.pointsUsed),
                             market_texts::cardMoney(wording, points, currency, true), true));
    return rows;
}

bool isBooking(const MarketRequest& request) {
    return request.kind == QLatin1String("booking");
}

bool isCancellation(const MarketRequest& request) {
    return request.kind == QLatin1String("order_cancellation");
}

} // namespace

bool sameRequestIds(const std::vector<MarketRequest>& left, const std::vector<MarketRequest>& right) {
    // Passing both ends makes lists of different length unequal instead of reading past the
    // shorter one. Order counts: ids 1, 2 and 2, 1 differ, while two empty lists are the same.
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](const MarketRequest& a, const MarketRequest& b) { return a.id == b.id; });
}

int MarketRequestCards::rowCount(const QModelIndex& parent) const {
    // Qt asks for the children of a row with a valid parent, and a flat list must answer zero.
    return parent.isValid() ? 0 : int(_requests.size());
}

bool MarketRequestCards::answerable(const MarketRequest& request) const {
    if (_busy.contains(request.id))
        return false;
    if (isCancellation(request) && !request.orderId)
        return false;
    const std::optional<QDateTime> until = request.deadline();
    // The deadline itself still counts: with a limit of 12:00:00 the request can be answered at
    // exactly 12:00:00 and not after it. A request without a deadline never lapses.
    return !until || !(*until < _now);
}

QVariant MarketRequestCards::data(const QModelIndex& index, int role) const {
    // A view may still hold an index from before the list shrank, so the row is checked before it
    // is used on the vector.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const MarketRequest& request = _requests[size_t(index.row())];
    switch (role) {
    case RequestIdRole:
        return request.id;
    case HeadlineRole:
        return market_texts::requestHeadline(_wording, request);
    case PlaceRole:
        return request.placeName;
    case BookingRole:
        return isBooking(request);
    case HasCountdownRole:
        return request.deadline().has_value();
    case CountdownRole:
        return market_texts::countdownText(_wording, request, _now);
    case CountdownToneRole:
        return market_texts::countdownTone(request, _now);
    // Bookings and other requests fill different roles. A booking leaves payment, price rows and
    // fulfilment empty and fills "when"; every other kind, cancellations included, does the
    // reverse.
    case PaymentRole:
        return isBooking(request) ? QString() : paymentWords(_wording, request.paymentText());
    case WhenRole:
        return isBooking(request) ? bookingWhenText(_wording, request) : QString();
    case PriceRowsRole:
        return isBooking(request) ? QVariantList() : priceRows(_wording, request);
    case TotalRole:
        return market_texts::cardMoney(_wording, request.totalPence, request.currency);
    case FulfilmentRole:
        return isBooking(request) ? QString() : market_texts::fulfilmentLine(_wording, request);
    case NotesRole: {
        // Absent and empty notes both give an empty text, so no bare pair of quotation marks
        // appears.
        const QString notes = request.notes.value_or(QString());
        return notes.isEmpty() ? QString() : QChar(0x201C) + notes + QChar(0x201D);
    }
    case DetailsMissingRole:
        // The same test makes answerable() false, so a card reporting missing details can't be
        // answered either.
        return isCancellation(request) && !request.orderId;
    case AcceptLabelRole:
        return market_texts::text(
            isCancellation(request) ? QStringLiteral("reviewApproval") : QStringLiteral("accept"), _wording);
    case AnswerableRole:
        return answerable(request);
    case BusyRole:
        return _busy.contains(request.id);
    case HighlightedRole:
        // An empty id means that nothing is highlighted, and must not match a request whose own id
        // is empty.
        return !_highlightedId.isEmpty() && request.id == _highlightedId;
    default:
        return {};
    }
}

QHash<int, QByteArray> MarketRequestCards::roleNames() const {
    // QML delegates reach the roles by these names, so renaming one here means changing the
    // delegates that use it.
    return {{RequestIdRole, "requestId"},
            {HeadlineRole, "headline"},
            {PlaceRole, "placeName"},
            {BookingRole, "booking"},
            {HasCountdownRole, "hasCountdown"},
            {CountdownRole, "countdown"},
            {CountdownToneRole, "countdownTone"},
            {PaymentRole, "payment"},
            {WhenRole, "when"},
            {PriceRowsRole, "priceRows"},
            {TotalRole, "total"},
            {FulfilmentRole, "fulfilment"},
            {NotesRole, "notes"},
            {DetailsMissingRole, "detailsMissing"},
            {AcceptLabelRole, "acceptLabel"},
            {AnswerableRole, "answerable"},
            {BusyRole, "busy"},
            {HighlightedRole, "highlighted"}};
}

void MarketRequestCards::setRequests(std::vector<MarketRequest> requests) {
    if (sameRequestIds(_requests, requests)) {
        _requests = std::move(requests);
        // Equal ids say nothing about the contents: a status or price may have changed, so every
        // role is announced. Without a reset, views can keep their delegates and scroll position.
        refreshAll();
        return;
    }
    // The vector must be replaced between these two calls, so that views let go of the old rows
    // before the count changes.
    beginResetModel();
    _requests = std::move(requests);
    endResetModel();
}

void MarketRequestCards::setNow(const QDateTime& now) {
    _now = now;
    // Answerable is included because a passing deadline also ends the chance to reply. The time is
    // stored first, since views may read the roles again during the signal.
    if (!_requests.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {CountdownRole, CountdownToneRole, AnswerableRole});
}

void MarketRequestCards::setBusy(const QSet<QString>& busy) {
    // The old set is kept so that only rows whose state flipped are announced. Ids without a row
    // here are stored and cause no signal.
    const QSet<QString> before = std::exchange(_busy, busy);
    for (int row = 0; row < rowCount(); ++row) {
        const QString& id = _requests[size_t(row)].id;
        if (before.contains(id) != _busy.contains(id))
            emit dataChanged(index(row), index(row), {BusyRole, AnswerableRole});
    }
}

void MarketRequestCards::setHighlightedId(const QString& id) {
    if (id == _highlightedId)
        return;
    _highlightedId = id;
    // Two rows may change, the one losing the highlight and the one gaining it, so the whole list
    // is refreshed.
    refreshAll();
}

void MarketRequestCards::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    refreshAll();
}

void MarketRequestCards::refreshAll() {
    // An empty list has no first or last row to name. Leaving out the role list tells views that
    // all roles may have changed.
    if (!_requests.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

MarketRequestRows::MarketRequestRows(bool showOutcome, QObject* parent)
    : QAbstractListModel(parent)
    , _showOutcome(showOutcome) {}

int MarketRequestRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_requests.size());
}

QVariant MarketRequestRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const MarketRequest& request = _requests[size_t(index.row())];
    switch (role) {
    case RequestIdRole:
        return request.id;
    case HeadlineRole:
        return market_texts::requestHeadline(_wording, request);
    case DetailRole:
        return market_texts::earlierDetail(_wording, request);
    case OutcomeRole:
        // The label is blank in a model built without outcomes, but the tone below is given either
        // way.
        return _showOutcome ? market_texts::outcomeLabel(_wording, request) : QString();
    case OutcomeToneRole:
        return market_texts::outcomeTone(request);
    case CanStartPreparingRole:
        // All three must hold: cancellation enabled for the order, not a booking, and a status of
        // exactly "accepted".
        return request.orderCancellationEnabled && !isBooking(request) &&
               request.status == QLatin1String("accepted");
    default:
        return {};
    }
}

QHash<int, QByteArray> MarketRequestRows::roleNames() const {
    return {{RequestIdRole, "requestId"},     {HeadlineRole, "headline"},
            {DetailRole, "detail"},           {OutcomeRole, "outcome"},
            {OutcomeToneRole, "outcomeTone"}, {CanStartPreparingRole, "canStartPreparing"}};
}

void MarketRequestRows::setRequests(std::vector<MarketRequest> requests) {
    // As with the cards, matching ids keep the rows and refresh their contents. An empty list
    // replacing an empty one signals nothing.
    if (sameRequestIds(_requests, requests)) {
        _requests = std::move(requests);
        if (!_requests.empty())
            emit dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    beginResetModel();
    _requests = std::move(requests);
    endResetModel();
}

void MarketRequestRows::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // Headline, detail and outcome are worded when read, so stored rows need no change, only a
    // signal to read them again.
    if (!_requests.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

} // namespace brenvik

#include "moc_market_request_lists.cpp"
