/*
 * Opens the password recovery page and runs its two requests. openPasswordRecovery starts a
 * coroutine that creates the state, sends off the question for the sign-in options and shows the
 * page with the state as its model. From there send() and save() share one coroutine, _act, whose
 * flag decides between asking for a code and setting the password. _busy keeps those two from
 * overlapping and also blocks chooseMethod and change, while _sent records that a code was
 * requested. State changes reach the page through the single changed signal, and coroutines look
 * at a QPointer after each wait before touching the state again.
 */
#include "brenvik_app/src/cloud/sign_in/password_recovery_screen.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/sign_in/auth_error_text.h"
#include "brenvik_app/src/cloud/sign_in/links_texts.h"
#include "brenvik_app/src/cloud/sign_in/sign_in_pages.h"
#include "brenvik_app/src/cloud/sign_in/six_digit_input.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include "platform/async/start_guarded.h"

#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <exception>
#include <memory>

namespace brenvik {
namespace {

// The characters are overwritten before clear(), because clear() alone would let go of the buffer
// with the typed text still in it.
void wipeTyped(QString& text) {
    text.fill(QChar(u'\0'));
    text.clear();
}

QVariantMap methodItem(const QString& value, const QString& label) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

QCoro::Task<void> showRecovery(QPointer<QQuickItem> context, ControlApi* api, QString email, QString locale) {
    if (!context)
        co_return;
    // Lives as long as its page; a request still under way finds it gone and stops.
    auto* state = new PasswordRecoveryScreenState(*api, email, locale);
    QPointer<PasswordRecoveryScreenState> guard(state);
    // Asked before the page is shown, so the options may already be on their way while it loads;
    // until they arrive the page works with the defaults.
    state->start();
    QCoro::Task<QVariant> showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/SignIn/PasswordRecoveryPage.qml")),
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(state)}}, state);
    co_await std::move(showing);
}

} // namespace

PasswordRecoveryScreenState::PasswordRecoveryScreenState(ControlApi& api, const QString& email,
                                                         const QString& locale, QObject* parent)
    : QObject(parent)
    , _api(&api)
    , _locale(locale)
    , _email(new harlune::ui::TextController(email, this))
    , _phone(new harlune::ui::TextController(this))
    , _code(new SixDigitInput(this)) {}

// Covers a page closed before a successful save, which is the other place where the two passwords
// are wiped.
PasswordRecoveryScreenState::~PasswordRecoveryScreenState() {
    wipeTyped(_password);
    wipeTyped(_again);
}

void PasswordRecoveryScreenState::start() {
    if (_started)
        return;
    _started = true;
    platform::startGuarded(this, loadOptions(_api, this));
}

// Static, with the state passed as a QPointer, so that nothing in the coroutine reaches through
// `this` after the wait, when the page may have been closed.
QCoro::Task<void> PasswordRecoveryScreenState::loadOptions(ControlApi* api,
                                                           QPointer<PasswordRecoveryScreenState> self) {
    // Never fails: without a usable answer the defaults (e-mail and password only) stay.
    QCoro::Task<AuthOptions> asking = api->authOptions();
    const AuthOptions answer = co_await std::move(asking);
    if (!self)
        co_return;
    self->_options = answer;
    self->notify();
}

// E-mail is the first entry whatever the options say, so the list is never empty. It grows to two
// when loadOptions brings an answer with phone set, and notify() there makes the page read it
// again.
QVariantList PasswordRecoveryScreenState::methods() const {
    QVariantList items{methodItem(QStringLiteral("email"), word(QStringLiteral("byEmail")))};
    if (_options.phone)
        items.append(methodItem(QStringLiteral("sms"), word(QStringLiteral("bySms"))));
    return items;
}

QString PasswordRecoveryScreenState::sendLabel() const {
    return word(_sent ? QStringLiteral("resend") : QStringLiteral("send"));
}

QString PasswordRecoveryScreenState::word(const QString& name) const {
    return links_texts::recoveryWord(name, _locale);
}

void PasswordRecoveryScreenState::chooseMethod(const QString& method) {
    // A method outside the offered list is ignored: "sms" passes only while _options.phone is set,
    // and any other word than "email" or "sms" never does.
    if (_busy || (method != u"email" && !(method == u"sms" && _options.phone)))
        return;
    _method = method;
    // A code belongs to the method it was requested with, so a choice, even of the current method,
    // drops the sent state, the error and the typed code.
    unsend();
    notify();
}

void PasswordRecoveryScreenState::send() {
    platform::startGuarded(this, _act(false));
}

void PasswordRecoveryScreenState::save() {
    platform::startGuarded(this, _act(true));
}

void PasswordRecoveryScreenState::change() {
    if (_busy || !_sent)
        return;
    unsend();
    notify();
}

void PasswordRecoveryScreenState::unsend() {
    _sent = false;
    _error.reset();
    _code->clear();
}

void PasswordRecoveryScreenState::setPassword(const QString& text) {
    _password = text;
}

void PasswordRecoveryScreenState::setAgain(const QString& text) {
    _again = text;
}

// Passing null takes the reader away, and phoneToSend then uses the typed text. The lambda holds
// the field weakly, since the field can be destroyed before this state is.
void PasswordRecoveryScreenState::registerPhoneNumber(QObject* field) {
    if (!field) {
        phoneReader = {};
        return;
    }
    // The field's full number at the time of sending; a field that is gone gives nothing.
    phoneReader = [held = QPointer<QObject>(field)]() -> std::optional<QString> {
        if (!held)
            return std::nullopt;
        // A field without a "number" property gives an invalid QVariant, which turns into an empty
        // string and so also leads phoneToSend to the typed text.
        return held->property("number").toString();
    };
}

// The field's own number wins when it has one. If the reader gives nothing or "", the typed text
// is used: " 5550100 " becomes "5550100".
QString PasswordRecoveryScreenState::phoneToSend() const {
    std::optional<QString> read;
    if (phoneReader)
        read = phoneReader();
    if (read && !read->isEmpty())
        return *read;
    return _phone->text().trimmed();
}

void PasswordRecoveryScreenState::notify() {
    Q_EMIT changed();
}

// Both kinds of request go through the same steps: check the input, mark busy, wait, then publish
// the outcome. The input checks come before _busy is set, so their early returns leave nothing to
// undo.
QCoro::Task<void> PasswordRecoveryScreenState::_act(bool confirm) {
    if (_busy)
        co_return;
    const QString email = _email->text().trimmed();
    if (email.isEmpty()) {
        _error = word(QStringLiteral("enterEmail"));
        notify();
        co_return;
    }
    // Only saving compares the passwords; a resend must work while the two fields are half filled.
    if (confirm && _password != _again) {
        _error = word(QStringLiteral("mismatch"));
        notify();
        co_return;
    }
    // Set before the first co_await, so a second press during the request returns at the check on
    // top.
    _busy = true;
    _error.reset();
    notify();

    PasswordResetRequest request;
    request.email = email;
    request.method = _method;
    if (_method == u"sms")
        request.phone = phoneToSend();
    QPointer<PasswordRecoveryScreenState> self(this);
    // The exception is kept and handled after the catch block, so success and failure pass the
    // same check that the state still exists.
    std::exception_ptr failure;
    try {
        if (confirm) {
            QCoro::Task<void> saving =
                _api->resetPasswordWithCode(request, _code->code().trimmed(), _password);
            co_await std::move(saving);
        } else {
            QCoro::Task<void> sending = _api->sendPasswordReset(request);
            co_await std::move(sending);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        _error = authErrorText(failure, _locale);
    } else {
        // A failure leaves _sent as it was: a failed first send keeps the address editable, while
        // a failed resend keeps the code step open. A successful save sets both _sent and _done; a
        // successful send sets _done back to false.
        _sent = true;
        _done = confirm;
        if (_done) {
            // The new password is set: nothing typed is needed any more.
            wipeTyped(_password);
            wipeTyped(_again);
            _code->clear();
            Q_EMIT passwordsCleared();
        }
    }
    // Cleared on success and failure alike, and before notify(), so the page sees the result and
    // the released buttons in one update.
    _busy = false;
    notify();
}

// The strings are moved into the coroutine's own parameters, so they outlive this call. `api` goes
// on as a pointer and must outlive the page.
void openPasswordRecovery(QQuickItem* context, ControlApi& api, QString email, QString locale) {
    platform::startGuarded(context, showRecovery(context, &api, std::move(email), std::move(locale)));
}

} // namespace brenvik

#include "moc_password_recovery_screen.cpp"
