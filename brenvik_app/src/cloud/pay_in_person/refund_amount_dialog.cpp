/*
 * Asks staff how much of a part to refund and hands the answer back to a waiting coroutine. The
 * state object holds the typed text, the error and the result; the dialog's view reads them and
 * calls confirm(). A valid amount is stored and announced with answered(), while a bad one only
 * sets the error, which the next change of the text clears. After the dialog has ended, show()
 * reads the result from the state and releases it.
 */
#include "brenvik_app/src/cloud/pay_in_person/refund_amount_dialog.h"

#include "brenvik_app/src/cloud/pay_in_person/amounts_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/amounts_words.h"
#include "brenvik_app/src/cloud/pay_in_person/payment_amount.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QPointer>

#include <utility>

namespace brenvik {

namespace {

// In English the kind as the service sent it; in Persian its adjective ("card" and "cash") or its label.
QString refundDialogKindWord(const QString& wording, const QString& kind) {
    // In English a kind unknown here still appears as sent; in Persian it falls through to the
    // general word at the end.
    if (!persianWording(wording))
        return kind;
    if (kind == u"card")
        return amountsWord(wording, QStringLiteral("pipAmountsKindCard"));
    if (kind == u"cash")
        return amountsWord(wording, QStringLiteral("pipAmountsKindCash"));
    if (kind == u"card_elsewhere")
        return amountsWord(wording, QStringLiteral("pipAmountsKindCardElsewhere"));
    if (kind == u"cash_refund")
        return amountsWord(wording, QStringLiteral("pipAmountsKindCashRefund"));
    return amountsWord(wording, QStringLiteral("pipAmountsKindOther"));
}

} // namespace

RefundAmountDialogState::RefundAmountDialogState(QString kind, QString mostText, qint64 mostPence,
                                                 QString currency, QString wording, QObject* parent)
    : platform::Notifier(parent)
    , _kind(std::move(kind))
    , _mostText(std::move(mostText))
    , _mostPence(mostPence)
    , _currency(std::move(currency))
    , _wording(std::move(wording))
    , _amount(PaymentAmount::pounds(mostPence)) {
    // Connected after the field got its starting text, so that text does not pass through here.
    // With no error on show, typing returns early and listeners are left alone.
    connect(&_amount, &harlune::ui::TextController::textChanged, this, [this] {
        if (_error.isEmpty())
            return;
        _error.clear();
        notifyListeners();
    });
}

QString RefundAmountDialogState::title() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsRefundTitle"),
                       {{"kind", refundDialogKindWord(_wording, _kind)}});
}

QString RefundAmountDialogState::label() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsRefundLabel"));
}

QString RefundAmountDialogState::help() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsRefundHelp"), {{"most", _mostText}});
}

QString RefundAmountDialogState::prefix() const {
    return PaymentAmount::fieldPrefix(_currency);
}

QString RefundAmountDialogState::backLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsBack"));
}

QString RefundAmountDialogState::confirmLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsRefundConfirm"));
}

void RefundAmountDialogState::confirm() {
    // Once an answer stands, further presses change nothing, so answered() is emitted at most once
    // per state.
    if (_result)
        return;
    const std::optional<qint64> pence = PaymentAmount::parsePence(_amount.text());
    // Text that is no amount gives none; the range then turns away zero and anything above the
    // most. With a most of 1250, "12.50" passes, but "12.51" is read as 1251 and shows the error.
    if (!pence || *pence < 1 || *pence > _mostPence) {
        _error = amountsWord(_wording, QStringLiteral("pipAmountsRefundError"), {{"most", _mostText}});
        notifyListeners();
        return;
    }
    // Set before the signal, so a handler of answered() can already read result().
    _result = pence;
    emit answered();
}

QCoro::Task<std::optional<qint64>> RefundAmountDialog::show(QQuickItem* context, QString kind,
                                                            QString mostText, qint64 mostPence,
                                                            QString currency) {
    const QString wording = wordingAt(context);
    auto* state = new RefundAmountDialogState(std::move(kind), std::move(mostText), mostPence,
                                              std::move(currency), wording);
    // The state may be destroyed while the dialog is open; the guard then becomes null and the
    // answer is none.
    const QPointer<RefundAmountDialogState> guard(state);
    auto showing = showAmountsDialog(context, QStringLiteral("RefundAmountDialog.qml"), state, wording);
    co_await std::move(showing);
    std::optional<qint64> pence;
    // Ending the dialog without a confirmed amount leaves result() empty, and that is what the
    // caller receives.
    if (guard) {
        pence = guard->result();
        guard->deleteLater();
    }
    co_return pence;
}

} // namespace brenvik

#include "moc_refund_amount_dialog.cpp"
