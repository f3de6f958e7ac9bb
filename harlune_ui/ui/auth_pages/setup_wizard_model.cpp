/*
 * Drives the first-run wizard from the welcome to finished set-up. Plain steps move a counter,
 * while the account step waits for a coroutine that creates the owner, names them to the engine
 * and seeds the database. The owner stored there is what the two finishing buttons need before
 * they can start the second coroutine. Both coroutines can outlive the wizard, so they reach it
 * and the engine model through guarded pointers after a wait. The texts are computed from a few
 * fields, and methods that alter those fields emit one shared signal so that the view reads them
 * again.
 */
#include "harlune_ui/ui/auth_pages/setup_wizard_model.h"

#include "harlune_core/services/auth/auth_service.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/auth_api.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/auth_pages/auth_support.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QVariantMap>

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

namespace harlune::ui {

namespace {

struct WizardStep {
    const char16_t* label;
    const char16_t* title;
};

// Indexed by step number, so the order here is the order of the wizard. title() and steps() read
// it without a range check, which holds because _step stays within 0 and lastStep.
constexpr std::array<WizardStep, SetupWizardModel::lastStep + 1> wizardSteps{{
    {u"Welcome", u"Let\u2019s turn this computer into your AI phone."},
    {u"Create your account", u"Create your account"},
    {u"Set up the AI", u"Set up the AI"},
    {u"Connect your phone line", u"Connect your phone line"},
    {u"Try it", u"You\u2019re set up."},
}};

const QString engineGone = QStringLiteral("The engine closed before set-up finished.");

} // namespace

SetupWizardModel::SetupWizardModel(QObject* parent)
    : QObject(parent)
    , _name(new TextController(this))
    , _login(new TextController(this))
    , _password(new TextController(this)) {}

SetupWizardModel::~SetupWizardModel() = default;

void SetupWizardModel::setModel(QObject* model) {
    if (_model == model)
        return;
    // One connection is kept, so the old model is dropped before the new one is watched; otherwise
    // its changes would go on refreshing this wizard.
    QObject::disconnect(_watch);
    _model = model;
    if (AppModel* app = appModelOf(model))
        _watch = connect(app, &AppModel::changed, this, &SetupWizardModel::changed);
    Q_EMIT modelChanged();
    Q_EMIT changed();
}

// While QML is still building the view, the parent chain may not be finished, so an early read
// returns null without remembering it. A wizard made in C++ without classBegin() looks up at once,
// because _complete starts as true. After the lookup a null result is remembered too.
UiExtras* SetupWizardModel::extras() const {
    if (!_extrasKnown && _complete) {
        _extras = extrasAbove(parent());
        _extrasKnown = true;
    }
    return _extras;
}

void SetupWizardModel::setExtras(UiExtras* extras) {
    _extras = extras;
    _extrasKnown = true;
    Q_EMIT modelChanged();
    Q_EMIT changed();
}

void SetupWizardModel::componentComplete() {
    _complete = true;
    Q_EMIT changed();
}

QVariantList SetupWizardModel::steps() const {
    QVariantList out;
    for (int index = 0; index <= lastStep; ++index) {
        // With _step at 1, Welcome is done, the account step is current and the other three are
        // later.
        const QString state = index < _step    ? QStringLiteral("done")
                              : index == _step ? QStringLiteral("current")
                                               : QStringLiteral("later");
        out.append(QVariantMap{{QStringLiteral("number"), index + 1},
                               {QStringLiteral("label"), QString::fromUtf16(wizardSteps[index].label)},
                               {QStringLiteral("state"), state}});
    }
    return out;
}

QString SetupWizardModel::title() const {
    return QString::fromUtf16(wizardSteps[_step].title);
}

QString SetupWizardModel::subtitle() const {
    switch (_step) {
    case 0:
        return productName() +
               QStringLiteral(" runs an AI that answers your calls and makes calls for you "
                              "\u2014 all on this computer. You can change everything later.");
    case 1:
        return QStringLiteral("You\u2019ll be the owner. You can add other people later.");
    case 2:
        return QStringLiteral(
            "We checked this computer and picked what runs well here. Downloads happen once.");
    case 3:
        return QStringLiteral(
            "You can do this later from \u201cPhone line\u201d. Try the assistant from this "
            "computer first.");
    default:
        return QStringLiteral(
            "Talk to Duz now \u2014 as if you were calling \u2014 or give her instructions.");
    }
}

QString SetupWizardModel::createLabel() const {
    return _busy ? QStringLiteral("Creating\u2026") : QStringLiteral("Create account");
}

// The optional tells "not decided yet" from a stored false: after pairDone() the host's pairMode
// may still be true, yet the wizard stays in view. Reads before componentComplete() report the
// host's mode without fixing it, since the record may not have been found by then.
bool SetupWizardModel::companion() const {
    if (_companion)
        return *_companion;
    const UiExtras* host = extras();
    const bool initial = host && host->pairMode;
    if (_complete)
        _companion = initial;
    return initial;
}

// Pair mode alone is not enough: without a pairing component there is nothing to put in the
// wizard's place, so the wizard stays.
bool SetupWizardModel::pairing() const {
    return companion() && canPair();
}

QQmlComponent* SetupWizardModel::pairScreen() const {
    const UiExtras* host = extras();
    return host ? host->pairScreen : nullptr;
}

QString SetupWizardModel::productName() const {
    return appNameOf(extras());
}

QString SetupWizardModel::connectLabel() const {
    return QStringLiteral("Connect to my ") + productName() + QStringLiteral(" computer");
}

QString SetupWizardModel::pairNote() const {
    return QStringLiteral("Already running ") + productName() +
           QStringLiteral(" on another computer (like a Mac mini)? Connect this device to it to answer and "
                          "manage calls here.");
}

QString SetupWizardModel::privacyNote() const {
    return QStringLiteral("Nothing is sent to any ") + productName() +
           QStringLiteral(" server. There isn\u2019t one.");
}

void SetupWizardModel::next() {
    // The account step is left only by creating the account; the last step only by finishing.
    if (_step == 1 || _step >= lastStep)
        return;
    ++_step;
    Q_EMIT changed();
}

// Going back during creation would upset the step count: create() adds one to _step when it
// succeeds, so from 0 the person would land on the account step again instead of on step 2.
void SetupWizardModel::back() {
    if (_step != 1 || _busy)
        return;
    _step = 0;
    Q_EMIT changed();
}

void SetupWizardModel::startPairing() {
    if (!canPair())
        return;
    _companion = true;
    Q_EMIT changed();
}

void SetupWizardModel::pairDone() {
    _companion = false;
    Q_EMIT changed();
}

void SetupWizardModel::createOwner() {
    // Enter pressed again while an attempt runs must not start a second one.
    if (_busy)
        return;
    QPointer<AppModel> app = appModelOf(_model);
    if (!app) {
        qCWarning(lcAuthPages) << "The set-up has no engine model.";
        return;
    }
    try {
        _busy = true;
        _error.clear();
        Q_EMIT changed();
        QPointer<QObject> model = _model;
        // The handler holds the engine model and not the wizard, so a late failure can still be
        // reported after the page has gone. The field texts are handed over by value, so typing
        // during the attempt does not alter it.
        platform::startGuarded(nullptr, create(app, _name->text(), _login->text(), _password->text()),
                               [model](std::exception_ptr failure) { passOnFailure(model, failure); });
    } catch (...) {
        // Starting itself threw, so the reset inside create() cannot be relied on; with _busy left
        // true, later presses would be dropped by the first check.
        _busy = false;
        Q_EMIT changed();
        passOnFailure(_model, std::current_exception());
    }
}

QCoro::Task<void> SetupWizardModel::create(QPointer<AppModel> app, QString name, QString login,
                                           QString password) {
    QPointer<SetupWizardModel> self(this);
    std::exception_ptr failure;
    try {
        // If seeding fails after the account was made, _step stays at 1 with _owner set; the next
        // press skips this block and goes straight to setUser() and seeding, so the same login is
        // not created twice.
        if (!_owner) {
            auto creating = app->auth().createUser(name, password, Role::owner, login);
            const User created = co_await std::move(creating);
            // The wizard may be destroyed during the wait, and the next lines write its members
            // through this, so the coroutine has to stop here.
            if (!self)
                co_return;
            _owner = created;
            Q_EMIT changed();
        }
        // The engine model can vanish during the same wait. Throwing leads to the catch-all branch
        // below and from there to the log.
        if (!app)
            throw platform::UserError(engineGone);
        const User owner = *_owner;
        // From now on the engine's activity log names the owner; the gate stays on set-up.
        app->setUser(owner);
        auto seeding = app->db().seedDefaults(owner.name);
        co_await std::move(seeding);
        // The step moves from 1 to 2 once seeding has succeeded; the cap keeps the index into
        // wizardSteps in range.
        if (self)
            self->_step = std::min(self->_step + 1, lastStep);
    } catch (const AuthError& refused) {
        // A refusal, such as a password that is too short, ends as text on the page and is not
        // rethrown, so it causes no toast.
        if (self)
            self->_error = refused.message();
    } catch (...) {
        // Kept instead of rethrown at once, so that the reset below runs first and the button is
        // usable again when the failure is reported.
        failure = std::current_exception();
    }
    if (self) {
        self->_busy = false;
        Q_EMIT self->changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Shared entry check of both finishing buttons. True means that _owner is set and the model is an
// AppModel, which is why the callers may dereference _owner. It also claims _finishing, so
// pressing one button while the other's work runs does nothing.
bool SetupWizardModel::startFinishing() {
    if (!_owner || _finishing || !appModelOf(_model))
        return false;
    _finishing = true;
    Q_EMIT changed();
    return true;
}

void SetupWizardModel::talkToDuz() {
    if (!startFinishing())
        return;
    QPointer<QObject> model = _model;
    try {
        platform::startGuarded(nullptr, finish(appModelOf(_model), *_owner, true),
                               [model](std::exception_ptr failure) { passOnFailure(model, failure); });
    } catch (...) {
        // Gives back the claim made by startFinishing(), so that either button can be pressed
        // again.
        _finishing = false;
        Q_EMIT changed();
        passOnFailure(model, std::current_exception());
    }
}

void SetupWizardModel::goHome() {
    if (!startFinishing())
        return;
    QPointer<QObject> model = _model;
    try {
        platform::startGuarded(nullptr, finish(appModelOf(_model), *_owner, false),
                               [model](std::exception_ptr failure) { passOnFailure(model, failure); });
    } catch (...) {
        _finishing = false;
        Q_EMIT changed();
        passOnFailure(model, std::current_exception());
    }
}

// The owner is a copy because the wizard, and _owner with it, may be gone before finishSetup()
// ends. After the wait the wizard is reached through the guarded pointer and not through this.
QCoro::Task<void> SetupWizardModel::finish(QPointer<AppModel> app, User owner, bool thenTalk) {
    QPointer<SetupWizardModel> self(this);
    std::exception_ptr failure;
    try {
        auto finishing = app->finishSetup(owner);
        co_await std::move(finishing);
        // The wizard is usually gone by now (the gate moved on); the talk page opens regardless.
        if (thenTalk && app)
            app->showPage(PageId::talk);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        self->_finishing = false;
        Q_EMIT self->changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace harlune::ui

#include "moc_setup_wizard_model.cpp"
