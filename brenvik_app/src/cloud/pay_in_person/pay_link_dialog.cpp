/*
 * Holds a UK mobile number as typed after a fixed "+44 " prefix and turns it into one
 * international form. Edits pass through edit(), which trims the start and moves the caret; send()
 * normalises and checks the number, then either stores the result and emits answered or sets an
 * error. PayLinkDialog::show creates this state, waits for the dialog and reads the result from
 * it.
 */
#include "brenvik_app/src/cloud/pay_in_person/pay_link_dialog.h"

#include "brenvik_app/src/cloud/pay_in_person/amounts_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/amounts_words.h"
#include "brenvik_app/src/cloud/pay_in_person/payment_amount.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace brenvik {

namespace {

const QString payLinkUkCode = QStringLiteral("+44");

// How many characters of a leading "+44", "0" or Persian zero an edit drops.
qsizetype payLinkLeadingCut(const QString& text) {
    // The whole code is tested before a single zero, and one cut at most is made per edit:
    // "+447700" loses three characters, "07700" one and "7700" none.
    if (text.startsWith(payLinkUkCode))
        return payLinkUkCode.size();
    if (text.startsWith(u'0') || text.startsWith(u'\u06F0'))
        return 1;
    return 0;
}

} // namespace

PayLinkDialogState::PayLinkDialogState(QString amountText, std::optional<QString> phone, QString wording,
                                       QObject* parent)
    : platform::Notifier(parent)
    , _amountText(std::move(amountText))
    , _wording(std::move(wording)) {
    // A known phone number loses its code or zero, since the prefix already shows it:
    // "07700900123" becomes "7700900123". With no phone the field starts empty and the caret at 0.
    if (phone) {
        _number = *phone;
        if (_number.startsWith(payLinkUkCode))
            _number.remove(0, payLinkUkCode.size());
        else if (_number.startsWith(u'0'))
            _number.remove(0, 1);
    }
    _caret = int(_number.size());
}

QString PayLinkDialogState::title() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsLinkTitle"), {{"amount", _amountText}});
}

QString PayLinkDialogState::line() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsLinkLine"));
}

QString PayLinkDialogState::label() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsLinkNumberLabel"));
}

QString PayLinkDialogState::hint() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsLinkHint"));
}

QString PayLinkDialogState::help() const {
    // The two number forms stay Latin in Persian, each held left to right by marks.
    const bool persian = persianWording(_wording);
    const QString mark = persian ? QStringLiteral("\u200E") : QString();
    return amountsWord(
        _wording, QStringLiteral("pipAmountsLinkHelp"),
        {{"local", mark + QStringLiteral("07…") + mark}, {"intl", mark + QStringLiteral("+447…") + mark}});
}

QString PayLinkDialogState::cancelLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsCancel"));
}

QString PayLinkDialogState::sendLabel() const {
    return amountsWord(_wording, QStringLiteral("pipAmountsLinkSend"));
}

void PayLinkDialogState::edit(const QString& text, int caret) {
    QString kept = text;
    const qsizetype cut = payLinkLeadingCut(kept);
    kept.remove(0, cut);
    _number = kept;
    // The caret counts in the uncut text, so it moves back by the cut: "+447700" with the caret at
    // 7 gives "7700" and 4. A caret inside the cut part would go negative and is held at 0.
    _caret = int(std::clamp<qsizetype>(qsizetype(caret) - cut, 0, kept.size()));
    _error.clear();
    // Sent even if the number is the same as before: a zero typed before "7700" leaves "7700", and
    // the view must still be told to put its own text back.
    notifyListeners();
}

void PayLinkDialogState::send() {
    // Once a result is stored, a second press neither changes it nor emits answered again.
    if (_result)
        return;
    // Eleven digits in all: "07", one digit other than 0 or 6, then eight more.
    static const QRegularExpression mobile(QStringLiteral("^07[1-57-9][0-9]{8}$"));
    QString digits;
    // The pattern takes Latin digits only, hence the conversion first. Spaces, brackets and
    // hyphens are skipped, so "7700 900-123" is checked as "7700900123"; any other stray character
    // stays and fails the match.
    for (const QChar c : PaymentAmount::localizedDigits(_number)) {
        if (!c.isSpace() && c != u'(' && c != u')' && c != u'-')
            digits.append(c);
    }
    // Brings both forms to the leading zero the pattern expects. The code can still be here
    // despite edit(), for example when a space or bracket stood before it.
    if (digits.startsWith(payLinkUkCode))
        digits.replace(0, payLinkUkCode.size(), QStringLiteral("0"));
    else if (digits.startsWith(u'7'))
        digits.prepend(u'0');
    if (!mobile.match(digits).hasMatch()) {
        _error = amountsWord(_wording, QStringLiteral("pipAmountsLinkError"));
        notifyListeners();
        return;
    }
    // The match guarantees a leading zero, which gives way to the code: "07700900123" becomes
    // "+447700900123".
    _result = payLinkUkCode + digits.sliced(1);
    emit answered();
}

QCoro::Task<std::optional<QString>> PayLinkDialog::show(QQuickItem* context, QString amountText,
                                                        std::optional<QString> phone) {
    const QString wording = wordingAt(context);
    auto* state = new PayLinkDialogState(std::move(amountText), std::move(phone), wording);
    // The state has no parent and may be destroyed while the dialog is up; the guard then reads
    // null and the answer is none.
    const QPointer<PayLinkDialogState> guard(state);
    auto showing = showAmountsDialog(context, QStringLiteral("PayLinkDialog.qml"), state, wording);
    co_await std::move(showing);
    std::optional<QString> to;
    if (guard) {
        // The result is copied out before the state is scheduled for deletion; it is still unset
        // if no valid number was sent.
        to = guard->result();
        guard->deleteLater();
    }
    co_return to;
}

} // namespace brenvik

#include "moc_pay_link_dialog.cpp"
