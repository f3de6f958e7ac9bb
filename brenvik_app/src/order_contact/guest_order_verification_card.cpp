/*
 * Runs the two steps of confirming a contact: requesting a code and sending back the typed one. A
 * subclass binds the channel and the two requests; act() then starts run(), which allows one
 * request at a time and reports through changed() and verified().
 */
#include "brenvik_app/src/order_contact/guest_order_verification_card.h"

#include "brenvik_app/src/order_contact/order_contact_words.h"
#include "brenvik_app/src/place/latin_digits.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

namespace brenvik {

namespace {
Q_LOGGING_CATEGORY(guestCardLog, "brenvik.order_contact.card")
} // namespace

GuestOrderVerificationCard::GuestOrderVerificationCard(QObject* parent)
    : QObject(parent) {}

void GuestOrderVerificationCard::bind(QString channel, RequestCode requestCode, ConfirmCode confirmCode) {
    // Anything other than "text" counts as e-mail, so the word keys built from the channel stay
    // within two sets.
    _channel = channel == u"text" ? QStringLiteral("text") : QStringLiteral("email");
    _requestCode = std::move(requestCode);
    _confirmCode = std::move(confirmCode);
    emit changed();
}

QString GuestOrderVerificationCard::normalisedCode(const QString& typed) {
    return latinDigits(typed.trimmed());
}

bool GuestOrderVerificationCard::isCodeReady(const QString& typed) {
    // Accepts exactly six ASCII digits after normalising, so " 123456 " is ready and "12345" is
    // not.
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    return sixDigits.match(normalisedCode(typed)).hasMatch();
}

void GuestOrderVerificationCard::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

void GuestOrderVerificationCard::setCode(const QString& code) {
    if (code == _code)
        return;
    _code = code;
    emit changed();
}

QString GuestOrderVerificationCard::error() const {
    // The text is made on each read, so a stored error follows a later change of wording.
    return _error ? contactErrorText(_wording, _error, false) : QString();
}

QString GuestOrderVerificationCard::word(const QString& suffix) const {
    // The channel is the key's prefix: "text" with "Request" looks up "textRequest".
    return orderContactWord(_channel + suffix, _wording);
}

QString GuestOrderVerificationCard::codeHelp() const {
    return orderContactWord(QStringLiteral("codeHelp"), _wording);
}

QString GuestOrderVerificationCard::requestLabel() const {
    return _sent ? orderContactWord(QStringLiteral("requestAgain"), _wording)
                 : word(QStringLiteral("Request"));
}

void GuestOrderVerificationCard::act(bool confirm) {
    // The card and the flag are parameters, not captures: the coroutine keeps copies of its
    // parameters, while captures would vanish with the temporary lambda.
    [](QPointer<GuestOrderVerificationCard> card, bool confirming) -> QCoro::Task<void> {
        try {
            auto task = card->run(confirming);
            co_await std::move(task);
        } catch (const std::exception& error) {
            qCWarning(guestCardLog) << "The contact code request stopped:" << error.what();
        }
    }(QPointer<GuestOrderVerificationCard>(this), confirm);
}

QCoro::Task<void> GuestOrderVerificationCard::run(bool confirm) {
    if (_busy || (confirm ? !_confirmCode : !_requestCode))
        co_return;
    // The card may be destroyed while a request is awaited, so after each await members are
    // reached only through this guarded pointer.
    QPointer<GuestOrderVerificationCard> self(this);
    _busy = true;
    _error = nullptr;
    emit changed();
    try {
        if (confirm) {
            auto task = _confirmCode(normalisedCode(_code));
            co_await std::move(task);
            if (self)
                emit self->verified();
        } else {
            auto task = _requestCode();
            co_await std::move(task);
            if (self)
                self->_sent = true;
        }
    } catch (...) {
        // Kept for error() instead of thrown on. _sent is untouched, so a failed repeat still
        // offers to request again.
        if (self)
            self->_error = std::current_exception();
    }
    // Also covers a listener that destroys the card on verified().
    if (!self)
        co_return;
    _busy = false;
    emit changed();
}

} // namespace brenvik

#include "moc_guest_order_verification_card.cpp"
