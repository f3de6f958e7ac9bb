#pragma once

// Changing the amount due on a bill.
//
// Opening, from C++ (the caller's item gives the window and the wording):
//   std::optional<BillAmountChange> change = co_await ChangeBillAmountDialog::show(
//       item, bill.duePence, bill.paidPence,
//       [](const QString& text) { return PaymentAmount::parsePence(text); }, bill.currency);
// The new amount, with the reason as its note when it is lower than the current amount; none on "Cancel", a
// dismissal or without a shown view.

#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace brenvik {

// What the dialog saved: the new amount due and, when it is lower, why.
struct BillAmountChange {
    qint64 amount = 0;
    std::optional<QString> note{};

    bool operator==(const BillAmountChange&) const = default;
};

// Reads a typed amount as pence, or none.
using BillAmountReader = std::function<std::optional<qint64>(const QString&)>;

// The amount field (the current amount in pounds at first), the reason field, shown while the typed amount is
// lower than the current one, and their errors; typing in a field clears its own error.
class ChangeBillAmountDialogState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(ChangeBillAmountDialogState)
    QML_UNCREATABLE("made by ChangeBillAmountDialog::show")
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* amount READ amount CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* reason READ reason CONSTANT)
    Q_PROPERTY(QString amountLabel READ amountLabel CONSTANT)
    Q_PROPERTY(QString reasonLabel READ reasonLabel CONSTANT)
    Q_PROPERTY(int reasonLimit READ reasonLimit CONSTANT)
    // The reason field counts its characters only in Persian.
    Q_PROPERTY(bool reasonCounted READ reasonCounted CONSTANT)
    Q_PROPERTY(QString prefix READ prefix CONSTANT)
    Q_PROPERTY(bool asksReason READ asksReason NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString reasonError READ reasonError NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString saveLabel READ saveLabel CONSTANT)

public:
    // The most a bill may ask: 1,000,000 pence.
    static constexpr qint64 mostPence = 1'000'000;

    ChangeBillAmountDialogState(qint64 currentPence, qint64 smallestPence, BillAmountReader reader,
                                QString currency, QString wording, QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    QString title() const;
    harlune::ui::TextController* amount() { return &_amount; }
    harlune::ui::TextController* reason() { return &_reason; }
    QString amountLabel() const;
    QString reasonLabel() const;
    static int reasonLimit() { return 600; }
    bool reasonCounted() const;
    QString prefix() const;
    // The typed amount is below the current one; an amount that cannot be read counts as the current one.
    bool asksReason() const;
    const QString& amountError() const { return _amountError; }
    const QString& reasonError() const { return _reasonError; }
    QString cancelLabel() const;
    QString saveLabel() const;

    // "Save" and the enter key in either field.
    Q_INVOKABLE void save();
    const std::optional<BillAmountChange>& result() const { return _result; }

signals:
    void answered();

private:
    QString rangeError() const;

    qint64 _currentPence = 0;
    qint64 _smallestPence = 0;
    BillAmountReader _reader;
    QString _currency;
    QString _wording;
    harlune::ui::TextController _amount;
    harlune::ui::TextController _reason;
    QString _amountError{};
    QString _reasonError{};
    std::optional<BillAmountChange> _result{};
};

struct ChangeBillAmountDialog {
    static QCoro::Task<std::optional<BillAmountChange>> show(QQuickItem* context, qint64 currentPence,
                                                             qint64 smallestPence, BillAmountReader reader,
                                                             QString currency);
};

} // namespace brenvik
