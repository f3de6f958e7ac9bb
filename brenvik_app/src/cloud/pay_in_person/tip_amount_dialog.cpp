/*
 * Asks for a custom tip and returns it in pence through a coroutine. show() creates the state,
 * hands it to the dialog and waits; meanwhile add() parses the typed text and either stores a
 * result and emits answered(), or sets an error. The result is read from the state after the wait,
 * so a dialog that ends without a successful add() yields none.
 */
#include "brenvik_app/src/cloud/pay_in_person/tip_amount_dialog.h"

#include "brenvik_app/src/cloud/pay_in_person/amounts_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/amounts_words.h"
#include "brenvik_app/src/cloud/pay_in_person/payment_amount.h"
#include "brenvik_app/src/views/dialogs.h"

#include <QPointer>

#include <utility>

namespace brenvik {

TipAmountDialogState::TipAmountDialogState(QString currency, QString wording, QObject* parent)
    : platform::Notifier(parent)
    , _currency(std::move(currency))
    , _wording(std::move(wording)) {
    connect(&_amount, &harlune::ui::TextController::textChanged, this, [this] {
        if (_error.isEmpty())
            return;
        _error.clear();
        notifyListeners();
    });
}

QString TipAmountDialogState::title() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsTipTitle"));
}

QString TipAmountDialogState::prefix() const {
    return PaymentAmount::fieldPrefix(_currency);
}

QString TipAmountDialogState::cancelLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsCancel"));
}

QString TipAmountDialogState::addLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsTipAdd"));
}

void TipAmountDialogState::add() {
    // A stored result is final: a second press neither parses the text again nor emits answered()
    // twice.
    if (_result)
        return;
    const std::optional<qint64> pence = PaymentAmount::parsePence(_amount.text());
    // Tests whether a value exists, not its size, so a parsed 0 counts as a tip.
    if (!pence) {
        _error = amountsWord(_wording, QStringLiteral("pipAmountsTipError"));
        notifyListeners();
        return;
    }
    _result = pence;
    emit answered();
}

QCoro::Task<std::optional<qint64>> TipAmountDialog::show(QQuickItem* context, QString currency) {
    const QString wording = wordingAt(context);
    auto* state = new TipAmountDialogState(std::move(currency), wording);
    // The state has no parent and may be destroyed during the wait; the guard then turns null and
    // the tip stays none.
    const QPointer<TipAmountDialogState> guard(state);
    auto showing = showAmountsDialog(context, QStringLiteral("TipAmountDialog.qml"), state, wording);
    co_await std::move(showing);
    std::optional<qint64> tip;
    if (guard) {
        tip = guard->result();
        guard->deleteLater();
    }
    co_return tip;
}

} // namespace brenvik

#include "moc_tip_amount_dialog.cpp"
