#pragma once

// The custom tip of the pay page ("Other").
//
// Opening, from C++ (the caller's item gives the window and the wording):
//   std::optional<qint64> tip = co_await TipAmountDialog::show(item, bill.currency);
// The tip in pence (0 allowed), none on "Cancel", a dismissal or without a shown view.

#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

// The tip field (empty at first) and its error. Typing clears a shown error; "Add" answers once.
class TipAmountDialogState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(TipAmountDialogState)
    QML_UNCREATABLE("made by TipAmountDialog::show")
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* amount READ amount CONSTANT)
    Q_PROPERTY(QString prefix READ prefix CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString addLabel READ addLabel CONSTANT)

public:
    TipAmountDialogState(QString currency, QString wording, QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    QString title() const;
    harlune::ui::TextController* amount() { return &_amount; }
    QString prefix() const;
    const QString& error() const { return _error; }
    QString cancelLabel() const;
    QString addLabel() const;

    // "Add": the typed tip when it reads as an amount (no limit beyond its 7 whole digits), else the error.
    Q_INVOKABLE void add();
    const std::optional<qint64>& result() const { return _result; }

signals:
    void answered();

private:
    QString _currency;
    QString _wording;
    harlune::ui::TextController _amount;
    QString _error{};
    std::optional<qint64> _result{};
};

struct TipAmountDialog {
    static QCoro::Task<std::optional<qint64>> show(QQuickItem* context, QString currency);
};

} // namespace brenvik
