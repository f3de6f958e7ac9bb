#pragma once

// How much of a paid part to give back.
//
// Opening, from C++ (the caller's item gives the window and the wording):
//   std::optional<qint64> pence =
//       co_await RefundAmountDialog::show(item, part.kind, mostText, part.refundablePence(), bill.currency);
// `mostText` is the most as the page shows it; the answer lies in 1..most, none on "Back", a dismissal or
// without a shown view.

#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

// The refund field (the most, in pounds with two decimals, at first) and its error.
class RefundAmountDialogState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(RefundAmountDialogState)
    QML_UNCREATABLE("made by RefundAmountDialog::show")
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* amount READ amount CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString help READ help CONSTANT)
    Q_PROPERTY(QString prefix READ prefix CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)

public:
    RefundAmountDialogState(QString kind, QString mostText, qint64 mostPence, QString currency,
                            QString wording, QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    // "Refund this card payment?"; in Persian the kind's Persian word.
    QString title() const;
    harlune::ui::TextController* amount() { return &_amount; }
    QString label() const;
    QString help() const;
    QString prefix() const;
    const QString& error() const { return _error; }
    QString backLabel() const;
    QString confirmLabel() const;

    // "Confirm refund": answers an amount from 1 penny to the most, else shows the error.
    Q_INVOKABLE void confirm();
    const std::optional<qint64>& result() const { return _result; }

signals:
    void answered();

private:
    QString _kind;
    QString _mostText;
    qint64 _mostPence = 0;
    QString _currency;
    QString _wording;
    harlune::ui::TextController _amount;
    QString _error{};
    std::optional<qint64> _result{};
};

struct RefundAmountDialog {
    static QCoro::Task<std::optional<qint64>> show(QQuickItem* context, QString kind, QString mostText,
                                                   qint64 mostPence, QString currency);
};

} // namespace brenvik
