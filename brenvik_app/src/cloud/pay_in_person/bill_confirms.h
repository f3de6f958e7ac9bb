#pragma once

// The questions before a bill is closed with money unpaid and before a card taken on another machine is
// recorded, and the isolation of amounts inside Persian sentences.
//
// Opening, from C++ (the caller's item gives the window and the wording, "en", "fa" or "faDigits"):
//   std::optional<QString> reason = co_await askShortReason(item, leftText);   // none on Back/dismissal
//   bool approved = co_await confirmCardElsewhere(item, amountText);           // false on Back/dismissal
// `leftText`/`amountText` are display texts such as the page's money of the amount.

#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

class AppLocalizations;

// An amount (or another Latin run) inside a sentence of the wording: in Persian ("fa" and "faDigits") its
// digits become Persian and it stands between U+2066 and U+2069 so the sentence cannot reorder it; otherwise
// the text unchanged.
QString isolateLtrIn(const QString& wording, const QString& text);
QString isolateLtrIn(const AppLocalizations& localizations, const QString& text);

// "Close with {amount} not paid?": the reason as typed (possibly empty) on "Close the bill". The service
// keeps it for the business to see, so it is not checked here.
class ShortReasonDialogState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(ShortReasonDialogState)
    QML_UNCREATABLE("made by askShortReason")
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString line READ line CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* reason READ reason CONSTANT)
    Q_PROPERTY(int reasonLimit READ reasonLimit CONSTANT)
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)

public:
    ShortReasonDialogState(QString leftText, QString wording, QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    QString title() const;
    QString line() const;
    harlune::ui::TextController* reason() { return &_reason; }
    static int reasonLimit() { return 600; }
    QString backLabel() const;
    QString confirmLabel() const;

    // "Close the bill": answers the field's text once.
    Q_INVOKABLE void confirm();
    const std::optional<QString>& result() const { return _result; }

signals:
    void answered();

private:
    QString _leftText;
    QString _wording;
    harlune::ui::TextController _reason;
    std::optional<QString> _result{};
};

// "Card {amount} on another machine?": recording a payment the business's own terminal approved.
class CardElsewhereDialogState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(CardElsewhereDialogState)
    QML_UNCREATABLE("made by confirmCardElsewhere")
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)

public:
    CardElsewhereDialogState(QString amountText, QString wording, QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    QString title() const;
    QString text() const;
    QString backLabel() const;
    QString confirmLabel() const;

    // "It was approved".
    Q_INVOKABLE void confirm();
    bool approved() const { return _approved; }

signals:
    void answered();

private:
    QString _amountText;
    QString _wording;
    bool _approved = false;
};

// None on "Back", a dismissal or without a shown view.
QCoro::Task<std::optional<QString>> askShortReason(QQuickItem* context, QString leftText);
// True only on "It was approved".
QCoro::Task<bool> confirmCardElsewhere(QQuickItem* context, QString amountText);

} // namespace brenvik
