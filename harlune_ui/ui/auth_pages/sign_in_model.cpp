/*
 * Runs one sign-in attempt at a time and lets the host suggest texts for the fields beforehand.
 * signIn() marks the attempt as running and starts a coroutine that checks the account, seeds the
 * database and then tells the engine who signed in. A refusal becomes text on the page, while
 * other failures go to the shared reporting function. The coroutine may outlive the page, so it
 * holds both page and engine model through guarded pointers.
 */
#include "harlune_ui/ui/auth_pages/sign_in_model.h"

#include "harlune_core/services/auth/auth_service.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/auth_api.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/auth_pages/auth_support.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <exception>
#include <utility>

namespace harlune::ui {

SignInModel::SignInModel(QObject* parent)
    : QObject(parent)
    , _login(new TextController(this))
    , _password(new TextController(this)) {}

SignInModel::~SignInModel() = default;

void SignInModel::setModel(QObject* model) {
    if (_model == model)
        return;
    // Without this the previous model would go on triggering changed() here.
    QObject::disconnect(_watch);
    _model = model;
    if (AppModel* app = appModelOf(model))
        _watch = connect(app, &AppModel::changed, this, &SignInModel::changed);
    Q_EMIT modelChanged();
    Q_EMIT changed();
}

UiExtras* SignInModel::extras() const {
    if (!_extrasKnown) {
        _extras = extrasAbove(parent());
        _extrasKnown = true;
    }
    return _extras;
}

void SignInModel::setExtras(UiExtras* extras) {
    _extras = extras;
    _extrasKnown = true;
    Q_EMIT modelChanged();
}

QString SignInModel::submitLabel() const {
    return _busy ? QStringLiteral("Signing in\u2026") : QStringLiteral("Sign in");
}

void SignInModel::componentComplete() {
    try {
        UiExtras* host = extras();
        if (!host || !host->signInHint)
            return;
        // Signing in does not depend on the suggestion, so its failure is logged without a toast.
        platform::startGuarded(this, applyHint(host, _model), [](QString message) {
            qCWarning(lcAuthPages) << "The host could not suggest sign-in details:" << message;
        });
    } catch (const std::exception& error) {
        qCWarning(lcAuthPages) << "The host could not suggest sign-in details:" << error.what();
    }
}

QCoro::Task<void> SignInModel::applyHint(QPointer<UiExtras> extras, QPointer<QObject> model) {
    QPointer<SignInModel> self(this);
    // The coroutine's own copy keeps the function and whatever it captured alive until the answer
    // arrives, even if the host's record goes away meanwhile.
    auto hint = extras->signInHint;
    auto asking = hint(model.data());
    const std::optional<std::pair<QString, QString>> answer = co_await std::move(asking);
    // Only a page still on screen takes the answer.
    if (!self || !answer)
        co_return;
    self->_login->setText(answer->first);
    self->_password->setText(answer->second);
}

void SignInModel::signIn() {
    // Enter pressed again while an attempt runs must not start a second one.
    if (_busy)
        return;
    QPointer<AppModel> app = appModelOf(_model);
    if (!app) {
        qCWarning(lcAuthPages) << "The sign-in page has no engine model.";
        return;
    }
    try {
        _busy = true;
        _error.clear();
        Q_EMIT changed();
        QPointer<QObject> model = _model;
        // The handler captures the engine model instead of the page, so a failure can be reported
        // after the page has closed.
        platform::startGuarded(nullptr, attempt(app, _login->text(), _password->text()),
                               [model](std::exception_ptr failure) { passOnFailure(model, failure); });
    } catch (...) {
        _busy = false;
        Q_EMIT changed();
        passOnFailure(_model, std::current_exception());
    }
}

QCoro::Task<void> SignInModel::attempt(QPointer<AppModel> app, QString login, QString password) {
    QPointer<SignInModel> self(this);
    std::exception_ptr failure;
    try {
        auto signing = app->auth().signIn(login, password);
        const User user = co_await std::move(signing);
        // The guarded pointer may have become null during a wait, so it is checked again before
        // each further use of the engine.
        if (!app)
            throw platform::UserError(QStringLiteral("The engine closed before sign-in finished."));
        auto seeding = app->db().seedDefaults(user.name);
        co_await std::move(seeding);
        if (!app)
            throw platform::UserError(QStringLiteral("The engine closed before sign-in finished."));
        // Comes last, so the defaults are in place before the engine moves on; if seeding throws,
        // this is not reached.
        auto entering = app->signedIn(user);
        co_await std::move(entering);
    } catch (const AuthError& refused) {
        if (self)
            self->_error = refused.message();
    } catch (...) {
        // Held back until _busy is cleared below, so the page accepts a new attempt before the
        // failure is reported.
        failure = std::current_exception();
    }
    if (self) {
        self->_busy = false;
        Q_EMIT self->changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace harlune::ui

#include "moc_sign_in_model.cpp"
