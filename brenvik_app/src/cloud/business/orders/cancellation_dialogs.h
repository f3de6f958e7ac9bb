#pragma once

#include "brenvik_app/src/cloud/market_requests.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

// A refund typed by staff: one to eight digits, optionally "." or "٫" and one or two digits (Latin, Persian
// or Arabic-Indic digits, mixed freely), after trimming; at most 2147483647 pence. None otherwise.
std::optional<qint64> parseRefundPence(const QString& text);

// The money text of a refund in the cancellation dialogs: "GBP 12.50" in English; the exact amount with
// its symbol, as an order line shows it, in Persian.
QString refundMoneyText(const QString& wording, qint64 pence, const QString& currency);

// What the refund field's label names the currency by: its symbol in Persian ("£", "$", "€", else the code
// in capitals), the code in capitals in English.
QString refundCurrencyLabel(const QString& wording, const QString& currency);

// The refund dialog's state: the refund and reason fields, their checks, and the choice it answers with
// once, through answered().
class CancellationDecisionState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(CancellationDecisionState)
    QML_UNCREATABLE("made by cancellationDecisionDialog")
    Q_PROPERTY(harlune::ui::TextController* refund READ refund CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* reason READ reason CONSTANT)
    Q_PROPERTY(bool accepted READ accepted CONSTANT)
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(int reasonLimit READ reasonLimit CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString refundLabel READ refundLabel CONSTANT)
    Q_PROPERTY(QString refundHelp READ refundHelp CONSTANT)
    Q_PROPERTY(QString declineNote READ declineNote CONSTANT)
    Q_PROPERTY(QString reasonLabel READ reasonLabel CONSTANT)
    Q_PROPERTY(QString reasonHelp READ reasonHelp CONSTANT)
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)
    Q_PROPERTY(QString reviewLabel READ reviewLabel CONSTANT)
    Q_PROPERTY(QString reasonCounter READ reasonCounter NOTIFY changed)
    Q_PROPERTY(QString refundError READ refundError NOTIFY changed)
    Q_PROPERTY(QString reasonError READ reasonError NOTIFY changed)

public:
    static constexpr int maxReasonLength = 300;

    CancellationDecisionState(bool accepted, QString currency, QString wording, QObject* parent = nullptr);

    harlune::ui::TextController* refund() { return &_refund; }
    harlune::ui::TextController* reason() { return &_reason; }
    bool accepted() const { return _accepted; }
    const QString& wording() const { return _wording; }
    int reasonLimit() const { return maxReasonLength; }
    QString title() const;
    QString refundLabel() const;
    QString refundHelp() const;
    QString declineNote() const;
    QString reasonLabel() const;
    QString reasonHelp() const;
    QString backLabel() const;
    QString reviewLabel() const;
    QString reasonCounter() const;
    // Empty while the field was not checked or passed its last check.
    const QString& refundError() const { return _refundError; }
    const QString& reasonError() const { return _reasonError; }

    // "Review exact refund": checks both fields and, when they pass, keeps the choice and answers.
    Q_INVOKABLE void review();
    // The choice after a review that passed: the refund (0 when declining) and the trimmed reason.
    const std::optional<CancellationChoice>& result() const { return _result; }

signals:
    void answered();

private:
    bool _accepted = false;
    QString _currency;
    QString _wording;
    harlune::ui::TextController _refund{QStringLiteral("0.00")};
    harlune::ui::TextController _reason;
    QString _refundError{};
    QString _reasonError{};
    std::optional<CancellationChoice> _result{};
};

// The first dialog of a cancellation answer, over the window of `context`: approving asks for the refund in
// `currency` (a code such as "gbp"), declining for the reason. The choice after "Review exact refund" (0
// pence when declining); none after Back, a dismissal or without a shown view.
QCoro::Task<std::optional<CancellationChoice>> cancellationDecisionDialog(QQuickItem* context, bool accepted,
                                                                          QString currency);

// The second dialog: the decision and `refundText` (a refundMoneyText) to confirm. True only after Confirm.
QCoro::Task<bool> confirmCancellationDialog(QQuickItem* context, bool accepted, QString refundText);

} // namespace brenvik
