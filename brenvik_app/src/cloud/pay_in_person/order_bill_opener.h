#pragma once

#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

class ControlApi;

// What the person in front of the screen answers when the service cannot make an order's bill alone.
class OrderBillQuestions {
public:
    virtual ~OrderBillQuestions() = default;
    // Whether the order was already paid on the platform it came from: "paid", "unpaid", or none when
    // dismissed. `message` is the service's own question (English).
    virtual QCoro::Task<std::optional<QString>> platformPayment(QString message) = 0;
    // What the customer owes when the order has no total, in pence; none when closed without one.
    virtual QCoro::Task<std::optional<qint64>> amountToCollect() = 0;
    // The screen that asks is still shown: answers that come later are not acted on.
    virtual bool shown() const = 0;
};

// The questions as the two dialogs above a shown item, in its wording.
class DialogOrderBillQuestions : public OrderBillQuestions {
public:
    explicit DialogOrderBillQuestions(QQuickItem* context);

    QCoro::Task<std::optional<QString>> platformPayment(QString message) override;
    QCoro::Task<std::optional<qint64>> amountToCollect() override;
    bool shown() const override;

private:
    QPointer<QQuickItem> _context;
};

// Opens (creates or finds) the in-person bill of an order. When the service answers
// "platform_payment_unknown" or "amount_required"/"amount_unconfirmed" it asks the matching question, at most
// once each, and tries again with the answer. A declined question, a second refusal of the same kind and
// every other failure end in the service's own ApiException, so the caller shows the service's sentence.
QCoro::Task<Bill> openOrderBill(OrderBillQuestions& questions, ControlApi& api, QString tenant,
                                std::optional<qint64> app, qint64 order);
// The same, asking through the dialogs above `context`.
QCoro::Task<Bill> openOrderBill(QQuickItem* context, ControlApi& api, QString tenant,
                                std::optional<qint64> app, qint64 order);

// The amount-to-collect dialog: the typed amount (only the characters amount fields take) and the tick that
// the customer owes it. "Collect" is offered only while both hold; it answers the pence.
class AmountToCollectDialogState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // What the field shows: the typed text with every character an amount cannot hold dropped.
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY changed)
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    Q_PROPERTY(bool canCollect READ canCollect NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit AmountToCollectDialogState(QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const QString& amount() const { return _amount; }
    void setAmount(const QString& text);
    bool confirmed() const { return _confirmed; }
    void setConfirmed(bool confirmed);
    // At least 1 penny with at most 5 whole digits: £99,999.99 is the most.
    std::optional<qint64> pence() const;
    bool valid() const { return pence().has_value(); }
    bool canCollect() const { return _confirmed && valid(); }
    QVariantMap words() const;

    // The pence to close with, or an invalid value while "Collect" is not offered.
    Q_INVOKABLE QVariant collect() const;

private:
    QString _wording = QStringLiteral("en");
    QString _amount{};
    bool _confirmed = false;
};

// The texts of the paid-already question: in English the service's message, in Persian a fixed question.
QVariantMap platformPaymentWords(const QString& message, const QString& wording);

} // namespace brenvik
