/*
 * Asks the two questions of the bill page and isolates amounts for Persian sentences. Each
 * question makes a state object, shows its dialog through showAmountsDialog() and waits for it to
 * close. The dialog's confirm() stores the answer in the state, and the waiting coroutine reads it
 * afterwards and disposes of the state. A dialog closed without confirm() leaves the state at its
 * "no answer" value.
 */
#include "brenvik_app/src/cloud/pay_in_person/bill_confirms.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/pay_in_person/amounts_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/amounts_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QPointer>

#include <utility>

namespace brenvik {

namespace {

// "12" becomes U+2066, "۱۲", U+2069; the two extra characters reserved are these isolate marks.
// persianDigitsRun() appends to `out`, so the opening mark must already be in it.
QString isolatedPersianRun(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'\u2066';
    persianDigitsRun(text, out);
    out += u'\u2069';
    return out;
}

} // namespace

QString isolateLtrIn(const QString& wording, const QString& text) {
    return persianWording(wording) ? isolatedPersianRun(text) : text;
}

QString isolateLtrIn(const AppLocalizations& localizations, const QString& text) {
    // Here the locale name decides, not the view wording.
    return localizations.localeName() == u"fa" ? isolatedPersianRun(text) : text;
}

ShortReasonDialogState::ShortReasonDialogState(QString leftText, QString wording, QObject* parent)
    : platform::Notifier(parent)
    , _leftText(std::move(leftText))
    , _wording(std::move(wording)) {}

QString ShortReasonDialogState::title() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsShortTitle"), {{"amount", _leftText}});
}

QString ShortReasonDialogState::line() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsShortLine"));
}

QString ShortReasonDialogState::backLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsBack"));
}

QString ShortReasonDialogState::confirmLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsShortConfirm"));
}

// The first answer stands; a second press neither changes it nor emits again. An empty field still
// sets _result, to an empty string, which differs from the unset _result of "Back".
void ShortReasonDialogState::confirm() {
    if (_result)
        return;
    // Stored before the signal, so a listener on answered() already finds the result.
    _result = _reason.text();
    emit answered();
}

CardElsewhereDialogState::CardElsewhereDialogState(QString amountText, QString wording, QObject* parent)
    : platform::Notifier(parent)
    , _amountText(std::move(amountText))
    , _wording(std::move(wording)) {}

QString CardElsewhereDialogState::title() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsElsewhereTitle"), {{"amount", _amountText}});
}

QString CardElsewhereDialogState::text() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsElsewhereText"));
}

QString CardElsewhereDialogState::backLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsBack"));
}

QString CardElsewhereDialogState::confirmLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsElsewhereConfirm"));
}

// Like the reason dialog, this answers once and sets the flag before it emits.
void CardElsewhereDialogState::confirm() {
    if (_approved)
        return;
    _approved = true;
    emit answered();
}

QCoro::Task<std::optional<QString>> askShortReason(QQuickItem* context, QString leftText) {
    const QString wording = wordingAt(context);
    // The state has no parent, so this coroutine has to dispose of it. The guard covers the case
    // that it is destroyed while the dialog is open; the answer is then none.
    auto* state = new ShortReasonDialogState(std::move(leftText), wording);
    const QPointer<ShortReasonDialogState> guard(state);
    auto showing = showAmountsDialog(context, QStringLiteral("ShortReasonDialog.qml"), state, wording);
    co_await std::move(showing);
    std::optional<QString> reason;
    if (guard) {
        reason = guard->result();
        // deleteLater() leaves the deletion to the event loop, so calls still running on the state
        // can finish first.
        guard->deleteLater();
    }
    co_return reason;
}

QCoro::Task<bool> confirmCardElsewhere(QQuickItem* context, QString amountText) {
    const QString wording = wordingAt(context);
    auto* state = new CardElsewhereDialogState(std::move(amountText), wording);
    const QPointer<CardElsewhereDialogState> guard(state);
    auto showing = showAmountsDialog(context, QStringLiteral("CardElsewhereDialog.qml"), state, wording);
    co_await std::move(showing);
    // Stays false unless the state still exists and confirm() was called, so a dismissed dialog
    // does not count as approval.
    bool approved = false;
    if (guard) {
        approved = guard->approved();
        guard->deleteLater();
    }
    co_return approved;
}

} // namespace brenvik

#include "moc_bill_confirms.cpp"
