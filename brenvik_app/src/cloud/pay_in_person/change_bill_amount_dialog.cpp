/*
 * Runs the dialog that changes the amount due on a bill. show() makes the state, waits while the
 * view is up and then reads the state's result. In between, save() reads the typed amount through
 * the given reader and either sets an error and stays open, or stores the result and emits
 * answered. A result is stored at most once, and without one the caller gets none.
 */
#include "brenvik_app/src/cloud/pay_in_person/change_bill_amount_dialog.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/pay_in_person/amounts_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/amounts_words.h"
#include "brenvik_app/src/cloud/pay_in_person/bill_confirms.h"
#include "brenvik_app/src/cloud/pay_in_person/payment_amount.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace brenvik {

ChangeBillAmountDialogState::ChangeBillAmountDialogState(qint64 currentPence, qint64 smallestPence,
                                                         BillAmountReader reader, QString currency,
                                                         QString wording, QObject* parent)
    : platform::Notifier(parent)
    , _currentPence(currentPence)
    , _smallestPence(smallestPence)
    , _reader(std::move(reader))
    , _currency(std::move(currency))
    , _wording(std::move(wording))
    , _amount(PaymentAmount::pounds(currentPence)) {
    // Every edit redraws: the reason field follows the typed amount.
    connect(&_amount, &harlune::ui::TextController::textChanged, this, [this] {
        _amountError.clear();
        notifyListeners();
    });
    connect(&_reason, &harlune::ui::TextController::textChanged, this, [this] {
        _reasonError.clear();
        notifyListeners();
    });
}

QString ChangeBillAmountDialogState::title() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsChangeTitle"));
}

QString ChangeBillAmountDialogState::amountLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsChangeLabel"));
}

QString ChangeBillAmountDialogState::reasonLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsChangeReasonLabel"));
}

bool ChangeBillAmountDialogState::reasonCounted() const {
    return persianWording(_wording);
}

QString ChangeBillAmountDialogState::prefix() const {
    return PaymentAmount::fieldPrefix(_currency);
}

// With 2500 pence due, a typed 2000 asks for a reason and 2500 does not. A missing reader counts
// as an amount that cannot be read.
bool ChangeBillAmountDialogState::asksReason() const {
    const std::optional<qint64> typed = _reader ? _reader(_amount.text()) : std::nullopt;
    return typed.value_or(_currentPence) < _currentPence;
}

QString ChangeBillAmountDialogState::cancelLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsCancel"));
}

QString ChangeBillAmountDialogState::saveLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsChangeSave"));
}

QString ChangeBillAmountDialogState::rangeError() const {
    // The least amount shown is never below 1 penny, even when _smallestPence is 0, which matches
    // the check in save().
    const QString least = isolateLtrIn(_wording, moneyExact(std::max<qint64>(_smallestPence, 1), _currency));
    // Written with its thousands separator, in the bill's currency.
    QString most = moneyExact(0, _currency).chopped(4) + QStringLiteral("10,000.00");
    if (_wording == u"faDigits")
        most = persianDigits(most);
    return amountsWord(_wording, QStringLiteral("pipAmountsChangeRangeError"),
                       {{"least", least}, {"most", isolateLtrIn(_wording, most)}});
}

void ChangeBillAmountDialogState::save() {
    // A second press after an accepted one is ignored, so answered is emitted only once.
    if (_result)
        return;
    const std::optional<qint64> pence = _reader ? _reader(_amount.text()) : std::nullopt;
    // Both ends are allowed. With 500 as the smallest, 499 is refused and 500 accepted; 1,000,000
    // is accepted and 1,000,001 refused.
    if (!pence || *pence < 1 || *pence > mostPence || *pence < _smallestPence) {
        _amountError = rangeError();
        notifyListeners();
        return;
    }
    // An unchanged amount is saved like a higher one. A reason typed while the amount was lower is
    // left out of the result.
    if (*pence >= _currentPence) {
        _result = BillAmountChange{*pence, std::nullopt};
        emit answered();
        return;
    }
    // A reason of blanks only counts as none, and the note is stored without its outer blanks.
    const QString note = _reason.text().trimmed();
    if (note.isEmpty()) {
        _reasonError = amountsWord(_wording, QStringLiteral("pipAmountsChangeReasonError"));
        notifyListeners();
        return;
    }
    // Stored before the signal, so whoever handles answered can already read result().
    _result = BillAmountChange{*pence, note};
    emit answered();
}

QCoro::Task<std::optional<BillAmountChange>>
ChangeBillAmountDialog::show(QQuickItem* context, qint64 currentPence, qint64 smallestPence,
                             BillAmountReader reader, QString currency) {
    const QString wording = wordingAt(context);
    auto* state = new ChangeBillAmountDialogState(currentPence, smallestPence, std::move(reader),
                                                  std::move(currency), wording);
    // The state may be destroyed while the dialog is up; the pointer then turns null and the
    // change stays empty.
    const QPointer<ChangeBillAmountDialogState> guard(state);
    auto showing = showAmountsDialog(context, QStringLiteral("ChangeBillAmountDialog.qml"), state, wording);
    co_await std::move(showing);
    std::optional<BillAmountChange> change;
    if (guard) {
        change = guard->result();
        // The state was made without a parent, so it is released here. deleteLater leaves the
        // deletion to the event loop, after code still using the state has returned.
        guard->deleteLater();
    }
    co_return change;
}

} // namespace brenvik

#include "moc_change_bill_amount_dialog.cpp"
