// The sign-up form's handler and helpers: check the three inputs, ask the service about the address, create
// the account, and turn a refusal for an address that already has an account into a sign-in where the
// person came through an invite or a business referral.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/sign_in_screen_state.h"
#include "brenvik_app/src/cloud/sign_in/sign_in_screen_texts.h"
#include "brenvik_app/src/cloud/sign_in/sign_up_words.h"
#include "brenvik_app/src/cloud/sign_in_records.h"

#include <QMetaObject>

#include <exception>

namespace brenvik {
namespace {

// The input a refusal of the service names, by its code; empty for codes of the whole form.
QString fieldOfCode(const QString& code) {
    if (code == u"invalid_email" || code == u"email_taken")
        return QStringLiteral("email");
    if (code == u"weak_password")
        return QStringLiteral("password");
    if (code == u"invalid_phone")
        return QStringLiteral("phone");
    return {};
}

bool worthRetrying(const ApiException& failure) {
    return failure.status() == 0 || failure.status() > 499;
}

} // namespace

QString SignInScreenState::roleDescription(const QString& role) const {
    return SignUpWords::roleDescription(role, _locale);
}

bool SignInScreenState::inviteWaiting() const {
    return _session && _session->inviteInfo.has_value();
}

QString SignInScreenState::signUpTitle() const {
    if (inviteWaiting())
        return sign_in_texts::message(QStringLiteral("joinWorkspace"),
                                      {{QStringLiteral("x"), _session->inviteInfo->business}}, _locale);
    return SignUpWords::text(QStringLiteral("createAccount"), _locale);
}

QString SignInScreenState::signUpLine() const {
    if (inviteWaiting())
        return roleDescription(_session->inviteInfo->role);
    return SignUpWords::text(QStringLiteral("freePackage"), _locale);
}

void SignInScreenState::registerPhoneNumber(QObject* field) {
    _phoneField = field;
    if (!field) {
        phoneNumber = {};
        return;
    }
    // The form may be rebuilt or gone by the time it is read: a gone field gives no number.
    phoneNumber = [this]() -> std::optional<QString> {
        QVariant number;
        if (!_phoneField ||
            !QMetaObject::invokeMethod(_phoneField.data(), "fullNumber", Q_RETURN_ARG(QVariant, number)))
            return std::nullopt;
        const QString text = number.toString();
        if (text.isEmpty())
            return std::nullopt;
        return text;
    };
}

void SignInScreenState::leaveSignUp() {
    if (_busy)
        return;
    _signUp = false;
    _fieldErrors.clear();
    // A suggestion or retry of the form means nothing at the sign-in steps.
    _suggestion.reset();
    _retry = {};
    _step = email().contains(u'@') ? SignInStep::password : SignInStep::email;
    _notice.reset();
    _error.reset();
    notify();
}

QCoro::Task<void> SignInScreenState::submitSignUp() {
    if (_busy || !_session)
        co_return;
    _retry = {};
    const Mark noted = mark(Kind::signUp);
    co_await cancelDevice();
    if (!current(noted, Kind::signUp) || _busy)
        co_return;

    // All three inputs at once, so the person sees every missing one.
    const QString address = email();
    _error.reset();
    _fieldErrors.clear();
    if (!isAddress(address))
        _fieldErrors.insert(QStringLiteral("email"),
                            SignUpWords::text(QStringLiteral("enterEmail"), _locale));
    if (_password.isEmpty())
        _fieldErrors.insert(QStringLiteral("password"),
                            SignUpWords::text(QStringLiteral("enterPassword"), _locale));
    if (_phoneInput->text().trimmed().isEmpty())
        _fieldErrors.insert(QStringLiteral("phone"),
                            SignUpWords::text(QStringLiteral("enterPhone"), _locale));
    if (!_fieldErrors.isEmpty()) {
        notify();
        co_return;
    }

    _busy = true;
    _suggestion.reset();
    _notice.reset();
    notify();

    // A check that fails is no answer: it never stands in the way of the sign-up.
    std::optional<EmailCheck> check;
    try {
        QCoro::Task<EmailCheck> asked = _session->api().checkEmail(address);
        check = co_await std::move(asked);
    } catch (...) {
        check.reset();
    }
    if (!current(noted, Kind::signUp))
        co_return;
    if (check && !check->ok) {
        _suggestion = check->suggestion;
        QString problem;
        if (check->suggestion)
            problem = sign_in_texts::message(QStringLiteral("didMean"),
                                             {{QStringLiteral("x"), *check->suggestion}}, _locale);
        else if (check->problem.value_or(QString()) == u"invalid")
            problem = SignUpWords::text(QStringLiteral("invalidEmail"), _locale);
        else
            problem = SignUpWords::text(QStringLiteral("undeliverableEmail"), _locale);
        _fieldErrors.insert(QStringLiteral("email"), problem);
        _busy = false;
        notify();
        co_return;
    }

    SignUpDetails details;
    details.businessConnectorAllowed = _businessConnectorAllowed;
    details.company = _companyInput->text();
    details.country = _country;
    details.email = _emailInput->text();
    details.foodConnectorAllowed = _foodConnectorAllowed;
    details.password = _password;
    const std::optional<QString> full = phoneNumber ? phoneNumber() : std::nullopt;
    details.phone = full.value_or(_phoneInput->text().trimmed());

    std::optional<ApiException> refused;
    std::exception_ptr broken;
    try {
        QCoro::Task<void> created = _session->signUp(std::move(details));
        co_await std::move(created);
    } catch (const ApiException& failure) {
        refused = failure;
    } catch (...) {
        broken = std::current_exception();
    }
    // The attempt is over whatever it ended in: the password leaves the state.
    if (noted.self)
        wipePassword();
    if (!refused && !broken) {
        if (finishAutofill && noted.self)
            finishAutofill();
        if (noted.session) {
            QCoro::Task<void> saved = saveLastSignInMethod(noted.session->prefs(), QStringLiteral("email"));
            co_await std::move(saved);
        }
        if (current(noted, Kind::signUp)) {
            _busy = false;
            notify();
        }
        co_return;
    }
    if (!current(noted, Kind::signUp))
        co_return;

    if (refused) {
        const QString& code = refused->code();
        const std::optional<InviteInfo>& invite = _session->inviteInfo;
        const bool known = invite.has_value() || _session->prefs().businessReferral().has_value();
        if (code == u"email_taken_invite" || (code == u"email_taken" && known)) {
            _signUp = false;
            goTo(SignInStep::password);
            const QString joining = invite ? QStringLiteral(" ") + invite->business : QString();
            _notice = sign_in_texts::message(QStringLiteral("inviteTypePassword"),
                                             {{QStringLiteral("x"), address}, {QStringLiteral("y"), joining}},
                                             _locale);
            _busy = false;
            notify();
            co_return;
        }
        const QString field = fieldOfCode(code);
        if (!field.isEmpty())
            _fieldErrors.insert(field, refused->message());
        else
            _error = messageOf(*refused);
        if (worthRetrying(*refused))
            setRetry([this] { submit(); });
    } else {
        _error = messageOf(transportFailure(broken));
        setRetry([this] { submit(); });
    }
    _busy = false;
    notify();
}

} // namespace brenvik
