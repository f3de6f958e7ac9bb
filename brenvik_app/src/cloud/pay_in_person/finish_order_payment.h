#pragma once

#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

class QQuickItem;

namespace brenvik {

class ControlApi;

// A payment being recorded: kept with its request id until the service answers, so a retry records it once.
struct PendingBillPayment {
    qint64 amount = 0;
    QString request{};
    // "cash" or "card_elsewhere".
    QString kind{};

    bool operator==(const PendingBillPayment&) const = default;
};

// 403 and 404 tell that nothing was recorded under a payment's request id (no such bill, or not this
// person's): keeping the payment would leave only a retry that can never succeed.
bool paymentRecordedNothing(const std::exception_ptr& failure);

// What the opener of the finish-payment dialog gives it.
struct FinishOrderPaymentOps {
    // The order's bill.
    std::function<QCoro::Task<Bill>()> load{};
    // Records a payment on the bill: kind ("cash" or "card_elsewhere"), pence, request id; the new bill.
    std::function<QCoro::Task<Bill>(Bill, QString, qint64, QString)> pay{};
};

// Asks, before an order with in-person money left moves to a finished status, whether it was paid, and
// records cash or a card taken elsewhere. It answers true when the status change may go on (settled, nothing
// left, or "Not paid yet") and false on "Cancel". One request at a time; a failed payment keeps its amount
// and request id for the retry (unless the service answered 403 or 404: then nothing is recorded under it),
// and meanwhile only that kind can be sent.
class FinishOrderPaymentDialogState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showFinishOrderPayment")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasBill READ hasBill NOTIFY changed)
    Q_PROPERTY(bool retryShown READ retryShown NOTIFY changed)
    Q_PROPERTY(bool canCash READ canCash NOTIFY changed)
    Q_PROPERTY(bool canCard READ canCard NOTIFY changed)
    Q_PROPERTY(bool canNotPaid READ canNotPaid NOTIFY changed)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    // Whether the dialog has its answer, and that answer.
    Q_PROPERTY(bool answered READ answered NOTIFY changed)
    Q_PROPERTY(bool answerValue READ answerValue NOTIFY changed)
    // title, cash, card, unpaid, retryFirst, retry, cancel.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    FinishOrderPaymentDialogState(FinishOrderPaymentOps ops, QString wording, QObject* parent = nullptr);

    bool busy() const { return _busy; }
    const QString& error() const { return _error; }
    bool hasBill() const { return _bill.has_value(); }
    const std::optional<Bill>& bill() const { return _bill; }
    const std::optional<PendingBillPayment>& pendingPayment() const { return _pending; }
    bool pending() const { return _pending.has_value(); }
    bool retryShown() const { return !_bill && !_busy; }
    bool canCash() const;
    bool canCard() const;
    bool canNotPaid() const { return !_busy && !_pending; }
    bool canCancel() const { return !_busy; }
    QVariantMap words() const;
    // What the dialog closed with; none while it is open.
    const std::optional<bool>& answer() const { return _answer; }
    bool answered() const { return _answer.has_value(); }
    bool answerValue() const { return _answer.value_or(false); }

    // Loads the bill (when the dialog opens, and "Retry").
    Q_INVOKABLE void load();
    Q_INVOKABLE void payCash();
    Q_INVOKABLE void payCard();
    Q_INVOKABLE void notPaid();
    Q_INVOKABLE void cancel();
    // The dialog went away without an answer: later results are dropped.
    Q_INVOKABLE void dismiss();

signals:
    // Once, with what the dialog closes with.
    void finished(bool answer);

private:
    QCoro::Task<void> loadBill();
    QCoro::Task<void> pay(QString kind);
    void close(bool answer);
    void fail(std::exception_ptr failure);

    FinishOrderPaymentOps _ops;
    QString _wording;
    std::optional<Bill> _bill{};
    bool _busy = false;
    QString _error{};
    std::optional<PendingBillPayment> _pending{};
    std::optional<bool> _answer{};
    bool _gone = false;
};

// Shows the dialog above `context` (a tap outside does not close it) and answers what it closed with; false
// when it closes without an answer or cannot be shown.
QCoro::Task<bool> showFinishOrderPayment(QQuickItem* context, FinishOrderPaymentOps ops);

// The check before the section home moves `order` (its record: "id", "status", "pay_in_person",
// "finished_statuses", "in_person_left_pence") to `status`: when that finishes an in-person order with money
// left it shows the dialog over the order's bill (cash through PayInPersonBills.cash, anything else through
// cardElsewhere) and answers its answer; otherwise true at once. The status change goes on only on true.
bool orderNeedsFinishPayment(const Json& order, const QString& status);
// The dialog's operations for an order: its bill made by InPersonApi.createBill (the order as
// "runtime_order", no amount), paid through PayInPersonBills.cash for "cash" and cardElsewhere otherwise.
FinishOrderPaymentOps orderFinishPaymentOps(ControlApi& api, QString tenant, std::optional<qint64> app,
                                            qint64 order);
QCoro::Task<bool> finishOrderPayment(QQuickItem* context, ControlApi& api, QString tenant,
                                     std::optional<qint64> app, Json order, QString status);

} // namespace brenvik
