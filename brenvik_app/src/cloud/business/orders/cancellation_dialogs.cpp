/*
 * Reads a typed refund into whole pence, checks a decision to approve or decline a cancellation,
 * and shows the two dialogs for it. In the first dialog CancellationDecisionState holds the fields
 * and errors; its review() either sets an error and waits for another try or stores one choice and
 * emits answered(), and the waiting coroutine hands that choice back. The second dialog takes the
 * refund as ready text and returns yes or no. Amounts stay integer pence until they are formatted
 * for the wording.
 */
#include "brenvik_app/src/cloud/business/orders/cancellation_dialogs.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/views/dialog_rules.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_app/src/wording.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QUrl>
#include <QVariantMap>

#include <limits>
#include <utility>

namespace brenvik {
namespace {

// Latin, Persian (U+06F0...) and Arabic-Indic (U+0660...) digits; the decimal point or the Arabic decimal
// separator.
const QRegularExpression& refundPattern() {
    // The whole part needs 1 to 8 digits and the fraction, if there is a separator, 1 or 2: "12",
    // "12.5" and "12.50" match, while ".5", "12.", "12.345", "-3" and "1,200" do not. Static, so
    // the pattern is built once.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}]{1,8})"
                       "(?:[.\\x{066B}]([0-9\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}]{1,2}))?$"));
    return pattern;
}

// The value of digits the pattern let through, each read as its Latin digit.
qint64 digitsValue(QStringView digits) {
    qint64 value = 0;
    for (const QChar c : digits) {
        const char16_t unit = c.unicode();
        // Right for 0 to 9 as it stands; the two ranges below replace it. For U+06F7 the digit is
        // 0x06F7 - 0x06F0 = 7.
        int digit = unit - u'0';
        if (unit >= 0x06F0 && unit <= 0x06F9)
            digit = unit - 0x06F0;
        else if (unit >= 0x0660 && unit <= 0x0669)
            digit = unit - 0x0660;
        value = value * 10 + digit;
    }
    return value;
}

QString currencySymbol(const QString& currency) {
    const QString code = currency.toLower();
    if (code == u"gbp")
        return QStringLiteral("£");
    if (code == u"usd")
        return QStringLiteral("$");
    if (code == u"eur")
        return QStringLiteral("€");
    // A code without a symbol here is shown as itself, so "aed" gives "AED".
    return currency.toUpper();
}

QUrl dialogUrl() {
    return QUrl(QStringLiteral("qrc:/Brenvik/Business/CancellationDecisionDialog.qml"));
}

} // namespace

std::optional<qint64> parseRefundPence(const QString& text) {
    const QRegularExpressionMatch match = refundPattern().match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 whole = digitsValue(match.capturedView(1));
    // Padding on the right makes one digit count as tenths: "12.5" gives "50", so 12 * 100 + 50 =
    // 1250. Without a fraction the capture is empty and becomes "00", so "7" gives 700.
    const qint64 fraction = digitsValue(match.captured(2).leftJustified(2, u'0'));
    const qint64 pence = whole * 100 + fraction;
    // The largest amount taken is 2147483647, typed as 21474836.47, the bound named in review()'s
    // error; eight digits alone would allow more.
    if (pence > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return pence;
}

QString refundMoneyText(const QString& wording, qint64 pence, const QString& currency) {
    // The Persian text needs two steps: the money is formatted, then orderLineWords() puts it into
    // the wording.
    if (persianWording(wording))
        return orderLineWords(wording, moneyExact(pence, currency));
    return cancellationRefundText(currency, pence);
}

QString refundCurrencyLabel(const QString& wording, const QString& currency) {
    return persianWording(wording) ? currencySymbol(currency) : currency.toUpper();
}

CancellationDecisionState::CancellationDecisionState(bool accepted, QString currency, QString wording,
                                                     QObject* parent)
    : platform::Notifier(parent)
    , _accepted(accepted)
    , _currency(std::move(currency))
    , _wording(std::move(wording)) {
    // reasonCounter() is computed from the reason's text, so each edit has to notify.
    connect(&_reason, &harlune::ui::TextController::textChanged, this, [this] { notifyListeners(); });
}

QString CancellationDecisionState::title() const {
    if (_accepted)
        return inWording(_wording, QStringLiteral("تأیید لغو سفارش"), QStringLiteral("Approve cancellation"));
    return inWording(_wording, QStringLiteral("رد درخواست لغو"), QStringLiteral("Decline cancellation"));
}

QString CancellationDecisionState::refundLabel() const {
    const QString label = refundCurrencyLabel(_wording, _currency);
    return inWording(_wording, wording::refundAmountFa(label), wording::refundAmountEn(label));
}

QString CancellationDecisionState::refundHelp() const {
    QString persian = QStringLiteral("دست‌کم انعام، ");
    persian += QStringLiteral("و تا وقتی پیکی راه نیفتاده ");
    persian += QStringLiteral("هزینهٔ ارسال. ");
    persian += QStringLiteral("هزینه‌ها بر عهدهٔ رستوران می‌ماند.");
    return inWording(_wording, persian,
                     QStringLiteral("At least the tips, and the delivery fee while no driver has set off. "
                                    "Costs stay with the restaurant."));
}

QString CancellationDecisionState::declineNote() const {
    // Declining refunds nothing, which matches the 0 pence review() stores for it.
    const QString refund = refundMoneyText(_wording, 0, _currency);
    return inWording(_wording, wording::orderRemainsActiveFa(refund), wording::orderRemainsActiveEn(refund));
}

QString CancellationDecisionState::reasonLabel() const {
    if (_accepted)
        return inWording(_wording, QStringLiteral("دلیل بازپرداخت جزئی"),
                         QStringLiteral("Reason for partial refund"));
    return inWording(_wording, QStringLiteral("دلیل رد درخواست"), QStringLiteral("Reason for declining"));
}

QString CancellationDecisionState::reasonHelp() const {
    return inWording(_wording,
                     QStringLiteral("اگر مشتری درخواست بازبینی کند، به پشتیبانی برنویک نشان داده "
                                    "می‌شود."),
                     QStringLiteral("Shown to Brenvik support if the customer asks for a review."));
}

QString CancellationDecisionState::backLabel() const {
    return inWording(_wording, QStringLiteral("بازگشت"), QStringLiteral("Back"));
}

QString CancellationDecisionState::reviewLabel() const {
    return inWording(_wording, QStringLiteral("بررسی مبلغ دقیق بازپرداخت"),
                     QStringLiteral("Review exact refund"));
}

QString CancellationDecisionState::reasonCounter() const {
    return DialogRules::counter(_wording, int(_reason.text().size()), maxReasonLength);
}

void CancellationDecisionState::review() {
    // An answer is final; a repeated press must not emit answered() twice.
    if (_result)
        return;
    // Starts at 0 so a decline has its amount; for an approval it is replaced by the parsed one.
    std::optional<qint64> pence = 0;
    // Errors from the last attempt go first, because the test below takes a remaining text as a
    // new failure.
    _refundError.clear();
    _reasonError.clear();
    if (_accepted) {
        pence = parseRefundPence(_refund.text());
        if (!pence)
            _refundError = inWording(
                _wording, QStringLiteral("مبلغی از 0.00 تا 21474836.47 با حداکثر دو رقم اعشار وارد کنید."),
                QStringLiteral("Enter an amount from 0.00 to 21474836.47, with at most two decimal places."));
    }
    const QString reason = _reason.text().trimmed();
    // Only a decline must have a reason, and one of spaces alone counts as none.
    if (!_accepted && reason.isEmpty())
        _reasonError = inWording(
            _wording, QStringLiteral("بگویید چرا درخواست را رد می‌کنید."),
            QStringLiteral("Say why you are declining."));
    if (!_refundError.isEmpty() || !_reasonError.isEmpty()) {
        notifyListeners();
        return;
    }
    // pence holds a value here, since a failed parse set _refundError and returned above. The
    // result is stored before answered(), so a receiver can read it. Approving with "12.5" stores
    // 1250 and the trimmed reason.
    _result = CancellationChoice{*pence, reason};
    notifyListeners();
    emit answered();
}

QCoro::Task<std::optional<CancellationChoice>> cancellationDecisionDialog(QQuickItem* context, bool accepted,
                                                                          QString currency) {
    const QString wording = wordingAt(context);
    // The state lives as long as the dialog is shown; the dialog closes itself on the answer.
    auto* state = new CancellationDecisionState(accepted, std::move(currency), wording);
    // Clears itself if the dialog destroys the state, so the code after the wait cannot read freed
    // memory.
    const QPointer<CancellationDecisionState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(context, dialogUrl(), std::move(properties), state);
    co_await std::move(showing);
    // Empty after a dismissal or when the state is gone; a decline is a choice with 0 pence and is
    // not empty.
    std::optional<CancellationChoice> choice;
    if (guard) {
        choice = guard->result();
    }
    co_return choice;
}

// refundText goes into the sentence unchanged, so it has to arrive formatted, with its currency,
// in the context's wording.
QCoro::Task<bool> confirmCancellationDialog(QQuickItem* context, bool accepted, QString refundText) {
    const QString wording = wordingAt(context);
    QString body;
    if (persianWording(wording)) {
        const QString decision =
            accepted ? QStringLiteral("تأیید لغو سفارش") : QStringLiteral("فعال ماندن سفارش");
        body = inWording(wording,
                         decision + QStringLiteral(" \u060C بازپرداخت: ") + refundText +
                             QStringLiteral(" به روش پرداخت اصلی."),
                         {});
    } else {
        const QString decision =
            accepted ? QStringLiteral("Approve cancellation") : QStringLiteral("Keep the order active");
        body = decision + QStringLiteral(" · Refund: ") + refundText +
               QStringLiteral(" to the original payment method.");
    }
    ConfirmOptions options;
    options.no = inWording(wording, QStringLiteral("بازگشت"), QStringLiteral("Back"));
    options.yesKey = QStringLiteral("cancellation-confirm");
    const QString title = inWording(wording, QStringLiteral("تأیید تصمیم لغو"),
                                    QStringLiteral("Confirm cancellation decision"));
    const QString yes = inWording(wording, QStringLiteral("تأیید"), QStringLiteral("Confirm"));
    auto asking = askConfirm(context, std::move(body), title, yes, std::move(options));
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

} // namespace brenvik

#include "moc_cancellation_dialogs.cpp"
