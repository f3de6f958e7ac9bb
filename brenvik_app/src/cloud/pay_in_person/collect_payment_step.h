#pragma once

#include "brenvik_app/src/cloud/pay_in_person/finish_order_payment.h"
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

namespace brenvik {

class ControlApi;

// The money a driver collects at the door: the client and business, the customer's phone, and the opening of
// the order's bill (openOrderBill bound to the delivery's app and order), given the item the step is shown
// in.
struct BillToCollect {
    ControlApi* api = nullptr;
    QString tenant{};
    std::optional<QString> customerPhone{};
    std::function<QCoro::Task<Bill>(QQuickItem*)> open{};
};

// The questions and the full pay page the step opens; unset ones are the product's dialogs above the step's
// item (the full page has none of its own here: the hand-over gives it).
struct CollectStepScreens {
    // "Card {amount} on another machine?": true only when approved.
    std::function<QCoro::Task<bool>(QString)> confirmElsewhere{};
    // The reason for closing with {amount} not paid (possibly empty); none on "Back".
    std::function<QCoro::Task<std::optional<QString>>(QString)> shortReason{};
    // The pay-in-person page of the bill, completing when it is closed.
    std::function<QCoro::Task<void>(Bill)> fullPage{};
};

// The take-payment step of a driver's hand-over (key "collect-step"): opens the order's bill, shows what is
// left, records cash or a card taken on another machine, opens the full pay page for a card, Tap to Pay or a
// different amount, or closes the bill with less paid. When nothing is left to collect it reports one line to
// the hand-over, once. One request at a time; a failed payment keeps its amount and request id so the retry
// records it once, and only that kind can be sent until it succeeds, except after 403 or 404, which recorded
// nothing and would only strand the driver on a retry that cannot succeed.
class CollectPaymentStepState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the hand-over for a bill to collect")
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(bool hasBill READ hasBill NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool more READ more NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // "Collect {left}".
    Q_PROPERTY(QString leftText READ leftText NOTIFY changed)
    // "{paid} of {due} paid already"; empty while nothing is paid.
    Q_PROPERTY(QString paidText READ paidText NOTIFY changed)
    // cash ("Cash {left} received"), card, other, different, elsewhere, short, retry.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    CollectPaymentStepState(BillToCollect bill, std::function<void(QString)> onPaid, QString wording,
                            QObject* parent = nullptr);

    void setScreens(CollectStepScreens screens) { _screens = std::move(screens); }

    const QString& wording() const { return _wording; }
    bool hasBill() const { return _bill.has_value(); }
    const std::optional<Bill>& bill() const { return _bill; }
    bool busy() const { return _busy; }
    bool more() const { return _more; }
    const QString& error() const { return _error; }
    const std::optional<PendingBillPayment>& pendingPayment() const { return _pending; }
    // The line given to the hand-over; none until then.
    const std::optional<QString>& reported() const { return _reported; }
    QString leftText() const;
    QString paidText() const;
    QVariantMap words() const;

    // The step is shown in `view` (null in tests without a view): opens the bill the first time.
    Q_INVOKABLE void show(QQuickItem* view);
    // The step left the screen: answers that come later are dropped.
    Q_INVOKABLE void hide();
    // "Retry" after a failed open.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void cash();
    Q_INVOKABLE void elsewhere();
    Q_INVOKABLE void closeShort();
    // "Card / Tap to Pay" and "Different amount": the full pay page, then the bill again.
    Q_INVOKABLE void fullPage();
    Q_INVOKABLE void toggleMore();

private:
    QCoro::Task<void> open();
    QCoro::Task<void> record(QString kind);
    QCoro::Task<void> askAndRecordElsewhere();
    QCoro::Task<void> askAndClose();
    QCoro::Task<void> showPageThenRefresh();
    // Runs one request: nothing while another runs; its failure becomes the error; its bill is applied.
    QCoro::Task<void> guarded(std::function<QCoro::Task<Bill>()> action,
                              std::function<void(const std::exception_ptr&)> after = {});
    void apply(Bill bill);
    bool shown() const { return _shown; }
    QString leftAmount() const;

    BillToCollect _source;
    std::function<void(QString)> _onPaid;
    QString _wording;
    CollectStepScreens _screens{};
    QPointer<QQuickItem> _view{};
    bool _shown = false;
    bool _opened = false;
    std::optional<Bill> _bill{};
    bool _busy = false;
    bool _more = false;
    QString _error{};
    std::optional<PendingBillPayment> _pending{};
    std::optional<QString> _reported{};
};

} // namespace brenvik
