#pragma once

// The customer's mobile number for a payment link.
//
// Opening, from C++ (the caller's item gives the window and the wording):
//   std::optional<QString> to = co_await PayLinkDialog::show(item, amountText, customerPhone);
// `amountText` is what the customer will pay as the page shows it; the answer is "+447" and nine more digits,
// none on "Cancel", a dismissal or without a shown view.

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

// The number field after the "+44 " prefix, where its caret belongs, and its error. The field never holds a
// leading "+44" or "0": each edit drops one, moving the caret back by what was dropped.
class PayLinkDialogState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(PayLinkDialogState)
    QML_UNCREATABLE("made by PayLinkDialog::show")
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString line READ line CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString help READ help CONSTANT)
    Q_PROPERTY(QString prefix READ prefix CONSTANT)
    Q_PROPERTY(QString number READ number NOTIFY changed)
    Q_PROPERTY(int caret READ caret NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString sendLabel READ sendLabel CONSTANT)

public:
    PayLinkDialogState(QString amountText, std::optional<QString> phone, QString wording,
                       QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    QString title() const;
    QString line() const;
    QString label() const;
    QString hint() const;
    QString help() const;
    static QString prefix() { return QStringLiteral("+44 "); }
    const QString& number() const { return _number; }
    int caret() const { return _caret; }
    const QString& error() const { return _error; }
    QString cancelLabel() const;
    QString sendLabel() const;

    // What the person's edit made of the field, with the caret after it; the field then shows number()
    // with its caret at caret(). Clears a shown error.
    Q_INVOKABLE void edit(const QString& text, int caret);
    // "Send" and the enter key: the number as "+447…" when it is a UK mobile, else the error.
    Q_INVOKABLE void send();
    const std::optional<QString>& result() const { return _result; }

signals:
    void answered();

private:
    QString _amountText;
    QString _wording;
    QString _number{};
    int _caret = 0;
    QString _error{};
    std::optional<QString> _result{};
};

struct PayLinkDialog {
    static QCoro::Task<std::optional<QString>> show(QQuickItem* context, QString amountText,
                                                    std::optional<QString> phone);
};

} // namespace brenvik
