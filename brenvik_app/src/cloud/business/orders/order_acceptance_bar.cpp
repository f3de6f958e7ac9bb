#include "brenvik_app/src/cloud/business/orders/order_acceptance_bar.h"

#include "brenvik_app/src/cloud/business/orders/decline_reason.h"
#include "brenvik_app/src/cloud/business/orders/order_badges.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QPointer>
#include <QQuickItem>
#include <QtDebug>

#include <exception>
#include <utility>

namespace brenvik {

OrderAcceptanceBarState::OrderAcceptanceBarState(QObject* parent)
    : platform::Notifier(parent)
    , _askReason(askDeclineReason) {}

void OrderAcceptanceBarState::setRowKey(const QString& rowKey) {
    if (_rowKey == rowKey)
        return;
    _rowKey = rowKey;
    rebuild();
}

void OrderAcceptanceBarState::setAcceptance(const QVariant& acceptance) {
    _acceptanceValue = acceptance;
    try {
        _acceptance = OrderAcceptance::fromJson(jsonFromQml(acceptance));
    } catch (const std::exception&) {
        // A status of the wrong kind: nothing to answer rather than a broken row.
        _acceptance = OrderAcceptance::none();
    }
    rebuild();
}

void OrderAcceptanceBarState::setBooking(bool booking) {
    if (_booking == booking)
        return;
    _booking = booking;
    notifyListeners();
}

void OrderAcceptanceBarState::setBusy(bool busy) {
    if (_busy == busy)
        return;
    _busy = busy;
    notifyListeners();
}

void OrderAcceptanceBarState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    rebuild();
}

bool OrderAcceptanceBarState::canDecline() const {
    return _acceptance.ownMarket || _acceptance.declineStatus.has_value();
}

QString OrderAcceptanceBarState::refundNote() const {
    if (!waiting() || canDecline())
        return {};
    return inWording(_wording,
                     QStringLiteral("پرداخت آنلاین انجام شده: برای رد کردن، آن را در «مدیریت سفارش» "
                                    "بازپرداخت کنید."),
                     QStringLiteral("Paid online: to turn it down, refund it in Manage order."));
}

QString OrderAcceptanceBarState::acceptLabel() const {
    return inWording(_wording, QStringLiteral("پذیرفتن"), QStringLiteral("Accept"));
}

QString OrderAcceptanceBarState::declineLabel() const {
    return inWording(_wording, QStringLiteral("رد کردن"), QStringLiteral("Decline"));
}

QString OrderAcceptanceBarState::declineTitle() const {
    if (_booking)
        return inWording(_wording, QStringLiteral("این رزرو رد شود؟"),
                         QStringLiteral("Decline this booking?"));
    return inWording(_wording, QStringLiteral("این سفارش رد شود؟"), QStringLiteral("Decline this order?"));
}

QString OrderAcceptanceBarState::declineText() const {
    if (_acceptance.cardHeld)
        return inWording(
            _wording,
            QStringLiteral(
                "از مشتری پولی گرفته نمی‌شود: مبلغ مسدودشده روی "
                "کارتش "
                "آزاد "
                "می‌شود."),
            QStringLiteral("The customer isn’t charged: the hold on their card is released."));
    return inWording(
        _wording,
        QStringLiteral(
            "به مشتری گفته می‌شود که نمی‌توانید آن را بپذیرید."),
        QStringLiteral("The customer is told you can’t take it."));
}

void OrderAcceptanceBarState::rebuild() {
    std::vector<OrderBadge> badges;
    if (shown()) {
        badges.push_back({shownStatusWord(_wording, _acceptance.label),
                          waiting() ? QStringLiteral("amber") : QStringLiteral("blue"),
                          QStringLiteral("acceptance-label-") + _rowKey});
        if (_acceptance.cardHeld && _acceptance.label.toLower() != u"card held")
            badges.push_back({orderStatusWord(_wording, QStringLiteral("Card held")), QStringLiteral("blue"),
                              QStringLiteral("acceptance-card-held-") + _rowKey});
    }
    _badges = badgesVariant(badges);
    notifyListeners();
}

void OrderAcceptanceBarState::setDeciding(bool deciding) {
    _deciding = deciding;
    notifyListeners();
}

void OrderAcceptanceBarState::accept() {
    QCoro::connect(accepting(), this, [] {});
}

void OrderAcceptanceBarState::decline(QQuickItem* context) {
    QCoro::connect(declining(context), this, [] {});
}

QCoro::Task<void> OrderAcceptanceBarState::accepting() {
    if (!waiting() || !buttonsEnabled())
        co_return;
    auto sending = send(true, std::nullopt);
    co_await std::move(sending);
}

QCoro::Task<void> OrderAcceptanceBarState::declining(QQuickItem* context) {
    if (!waiting() || !canDecline() || !buttonsEnabled())
        co_return;
    const QPointer<OrderAcceptanceBarState> self(this);
    setDeciding(true);
    auto asking = _askReason(context, declineText(), _booking, declineTitle());
    const std::optional<QString> reason = co_await std::move(asking);
    if (!self)
        co_return;
    setDeciding(false);
    if (!reason)
        co_return;
    auto sending = send(false, reason);
    co_await std::move(sending);
}

QCoro::Task<void> OrderAcceptanceBarState::send(bool accepted, std::optional<QString> reason) {
    if (!_decider) {
        emit decided(accepted, reason.value_or(QString()));
        co_return;
    }
    const QPointer<OrderAcceptanceBarState> self(this);
    setDeciding(true);
    // The caller shows its own failures; the bar only stops waiting for it.
    try {
        auto deciding = _decider(accepted, std::move(reason));
        co_await std::move(deciding);
    } catch (const std::exception& failure) {
        qWarning() << "order decision failed:" << failure.what();
    }
    if (self)
        self->setDeciding(false);
}

} // namespace brenvik

#include "moc_order_acceptance_bar.cpp"
