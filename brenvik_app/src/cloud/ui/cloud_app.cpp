/*
 * Derives what the root view shows (screen name, screen key, language, flags) from the session's
 * stage and the engine model's gate. Setting a session installs hooks and a listener that calls
 * rebuild; rebuild passes the model of a ready session to followModel, whose own listener calls
 * rebuild again when the gate changes the screen. The hooks are taken off again when the session
 * is replaced or this state is destroyed. Prompts, notes and questions need a page stack that is
 * in a window, so work that may come too early is put off through later.
 */
#include "brenvik_app/src/cloud/ui/cloud_app.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/frame_texts.h"
#include "brenvik_app/l10n/live_failure_text.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/printing/print_station.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/team_scope.h"
#include "brenvik_app/src/cloud/ui/cloud_app_texts.h"
#include "brenvik_app/src/cloud/ui/message_hooks.h"
#include "brenvik_app/src/screen_locale.h"
#include "brenvik_environment/server_region.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTimer>

#include <utility>

namespace brenvik {
namespace {

// The hooks this state installs. Each remembers its owner, so removing one can tell whether the field
// still holds this state's own function or a newer root's.
struct ScreenLanguage {
    // A weak pointer, so a copy of this function that outlives its state answers "en" instead of
    // reading a destroyed object.
    QPointer<const CloudApp> owner{};
    QString operator()() const { return owner ? owner->currentLanguage() : QStringLiteral("en"); }
};

QCoro::Task<bool> answerNo() {
    co_return false;
}

struct StepUpHook {
    const CloudApp* owner = nullptr;
    std::function<QCoro::Task<bool>(StepUpChallenge)> prompt{};
    QCoro::Task<bool> operator()(StepUpChallenge challenge) const { return prompt(std::move(challenge)); }
};

struct MessageHook {
    const CloudApp* owner = nullptr;
    std::function<void(const QString&)> show{};
    void operator()(const QString& text) const { show(text); }
};

struct CallNoteHook {
    const CloudApp* owner = nullptr;
    std::function<void(const QString&, const QString&)> show{};
    void operator()(const QString& title, const QString& note) const { show(title, note); }
};

// target gives null when the field is empty or holds another type of function. If a newer root has
// put in its own hook, the type matches but the owner differs, so the caller leaves it alone.
template <typename Hook, typename Function>
bool holdsOwn(const Function& field, const CloudApp* owner) {
    const Hook* hook = field.template target<Hook>();
    return hook && hook->owner == owner;
}

// Also works from the destructor: a QPointer is cleared in the QObject destructor, which runs
// after the body of ~CloudApp, so the owner still compares equal there.
bool holdsOwnLanguage(const ControlApi& api, const CloudApp* owner) {
    const ScreenLanguage* hook = api.language().target<ScreenLanguage>();
    return hook && hook->owner == owner;
}

void installLanguage(ControlApi& api, const CloudApp* owner) {
    api.setLanguage(ScreenLanguage{owner});
}

void removeLanguage(ControlApi& api, const CloudApp* owner) {
    if (holdsOwnLanguage(api, owner))
        api.setLanguage({});
}

// A missing id and an empty one give the same key part, so the key does not change between the
// two.
QString setupKeyPart(const std::optional<QString>& part) {
    return part && !part->isEmpty() ? *part : QStringLiteral("null");
}

// addBusiness is left out on purpose of the key: it has its own form in screenKeyOf, without the
// workspace, and setupExit is false for it.
bool isSetupScreen(const QString& screen) {
    static const QStringList setup{
        QStringLiteral("workspace"), QStringLiteral("joinInvite"), QStringLiteral("businessInvite"),
        QStringLiteral("plans"),     QStringLiteral("payment"),    QStringLiteral("agreement"),
    };
    return setup.contains(screen);
}

QString screenOf(const CloudSession& session) {
    switch (session.stage()) {
    case CloudStage::restoring:
        return QStringLiteral("loading");
    case CloudStage::ready:
        // A ready session passes through up to three screens: loading until it has a model,
        // connecting while the model's gate is not app, then app. This is why a gate change alone
        // can call for a rebuild.
        if (!session.model())
            return QStringLiteral("loading");
        return session.model()->gate() == harlune::Gate::app ? QStringLiteral("app")
                                                             : QStringLiteral("connecting");
    case CloudStage::signupEmail:
        return QStringLiteral("emailCode");
    case CloudStage::signedOut:
        // A stored referral is shown until showSignIn is set, which leaveReferral does.
        return session.prefs().businessReferral() && !session.showSignIn ? QStringLiteral("referral")
                                                                         : QStringLiteral("signIn");
    case CloudStage::businessInvite:
    case CloudStage::workspace:
    case CloudStage::addBusiness:
    case CloudStage::joinInvite:
    case CloudStage::plans:
    case CloudStage::payment:
    case CloudStage::agreement:
        return cloudStageName(session.stage());
    }
    return QStringLiteral("loading");
}

std::optional<QString> accountIdOf(const CloudSession& session) {
    if (!session.me())
        return std::nullopt;
    return session.me()->account.id;
}

std::optional<QString> workspaceIdOf(const CloudSession& session) {
    if (!session.workspace())
        return std::nullopt;
    return session.workspace()->id;
}

// For account a1 without a workspace on the plans screen the key is "a1/null/CloudStage.plans".
// Another account, workspace or stage gives another key, while a repeated notification from the
// session gives the same one. Screens outside setup, apart from addBusiness, use their plain name,
// so a change of workspace does not alter their key.
QString screenKeyOf(const CloudSession& session, const QString& screen) {
    if (isSetupScreen(screen))
        return setupKeyPart(accountIdOf(session)) + u'/' + setupKeyPart(workspaceIdOf(session)) +
               QStringLiteral("/CloudStage.") + cloudStageName(session.stage());
    if (screen == u"addBusiness")
        return screen + u'/' + setupKeyPart(accountIdOf(session));
    return screen;
}

} // namespace

CloudApp::CloudApp(QObject* parent)
    : QObject(parent)
    , _extras(new harlune::ui::UiExtras(this)) {
    _extras->productName = QStringLiteral("Brenvik");
    // The pages and tabs a workspace may open; no opinion without a session.
    _extras->gate = [this](const QString& key) -> std::optional<bool> {
        // No session gives no answer, which differs from a session without an open workspace:
        // there canOpen decides with a null workspace.
        if (!_session)
            return std::nullopt;
        const std::optional<Workspace>& workspace = _session->workspace();
        return canOpen(workspace ? &*workspace : nullptr, key);
    };
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            resumed();
    });
}

CloudApp::~CloudApp() {
    // The shared page stack is cleared only if it is still this state's; another root may have set
    // its own since.
    if (_hooks && _pageStack && _hooks->pageStack == _pageStack)
        _hooks->pageStack = nullptr;
    removeMessageHooks();
    removeSessionHooks();
    // Following no model removes the model listener, disposes the print station and cancels the
    // engine timer, whose callback uses this object.
    followModel(nullptr);
}

QObject* CloudApp::sessionObject() const {
    return _session;
}

void CloudApp::setSessionObject(QObject* session) {
    setSession(qobject_cast<CloudSession*>(session));
}

QObject* CloudApp::hooksObject() const {
    return _hooks;
}

void CloudApp::setHooksObject(QObject* hooks) {
    setHooks(qobject_cast<MessageHooks*>(hooks));
}

QObject* CloudApp::modelObject() const {
    return _model;
}

QObject* CloudApp::printStationObject() {
    return printStation();
}

PrintStation* CloudApp::printStation() {
    // Made on first demand. A refusal by this test is not remembered, so a later call can still
    // succeed once there is a model or a workspace that may print. wantsPrintStation has also
    // checked the session, which is used below without another test.
    if (_printStation || _stationAsked || !_model || !makePrintStation || !wantsPrintStation())
        return _printStation.get();
    // Set before the factory runs: if it returns null, it is not asked again until
    // dropPrintStation clears the flag.
    _stationAsked = true;
    _printStation = makePrintStation(*_model, _session->prefs());
    if (_printStation)
        _printStation->start();
    return _printStation.get();
}

void CloudApp::setSession(CloudSession* session) {
    if (session == _session)
        return;
    // Must come before the pointer is replaced, because removeSessionHooks works on the current
    // session.
    removeSessionHooks();
    _session = session;
    ++_sessionKey;
    installSessionHooks();
    emit sessionChanged();
    rebuild();
    // Sent even if rebuild found nothing different, since its comparison does not cover the
    // session key raised above.
    emit changed();
}

void CloudApp::installSessionHooks() {
    if (!_session)
        return;
    // The session and its auth each give access to an API, and both need the language;
    // removeSessionHooks takes it off both.
    installLanguage(_session->api(), this);
    installLanguage(_session->auth().api(), this);
    _session->stepUpPrompt =
        StepUpHook{this, [this](StepUpChallenge challenge) { return promptStepUp(std::move(challenge)); }};
    _sessionListener = _session->addListener([this] { rebuild(); });
}

void CloudApp::removeSessionHooks() {
    if (!_session)
        return;
    _session->removeListener(std::exchange(_sessionListener, 0));
    removeLanguage(_session->api(), this);
    removeLanguage(_session->auth().api(), this);
    if (holdsOwn<StepUpHook>(_session->stepUpPrompt, this))
        _session->stepUpPrompt = {};
}

void CloudApp::setHooks(MessageHooks* hooks) {
    if (hooks == _hooks)
        return;
    removeMessageHooks();
    _hooks = hooks;
    installMessageHooks();
    emit hooksChanged();
}

void CloudApp::installMessageHooks() {
    if (!_hooks)
        return;
    _hooks->onCallNote =
        CallNoteHook{this, [this](const QString& title, const QString& note) { showCallNote(title, note); }};
    _hooks->pageStack = _pageStack;
    // Last: a message kept while no handler was set comes out now.
    _hooks->setMessageHandler(MessageHook{this, [this](const QString& text) { showMessage(text, true); }});
}

void CloudApp::removeMessageHooks() {
    if (!_hooks)
        return;
    if (holdsOwn<CallNoteHook>(_hooks->onCallNote, this))
        _hooks->onCallNote = {};
    if (holdsOwn<MessageHook>(_hooks->messageHandler(), this))
        _hooks->setMessageHandler({});
}

void CloudApp::setPageStack(QQuickItem* stack) {
    if (stack == _pageStack)
        return;
    // Compared before the field is overwritten. The shared stack is replaced if it was this
    // state's or is empty; if it points to another root's stack, neither test holds and it stays.
    const bool wasOurs = _hooks && _hooks->pageStack == _pageStack;
    _pageStack = stack;
    if (_hooks && (wasOurs || !_hooks->pageStack))
        _hooks->pageStack = stack;
    emit pageStackChanged();
}

void CloudApp::setMessageArea(QQuickItem* area) {
    if (area == _messageArea)
        return;
    _messageArea = area;
    emit messageAreaChanged();
}

bool CloudApp::setupExit() const {
    return isSetupScreen(_screen);
}

bool CloudApp::phoneOfferOn() const {
    return _session && _session->stage() != CloudStage::signupEmail;
}

QString CloudApp::wording() const {
    return viewWording(_locale);
}

QString CloudApp::title() const {
    return cloud_app_texts::productName(_locale);
}

QString CloudApp::stageWords() const {
    return cloud_app_texts::screenWords(_screen, _locale);
}

QString CloudApp::notAvailableText() const {
    return cloud_app_texts::notAvailableYet(_locale);
}

QString CloudApp::signOutLabel() const {
    return cloud_app_texts::signOut(_locale);
}

QString CloudApp::loadingLabel() const {
    return cloud_app_texts::loading(_locale);
}

QString CloudApp::word(const QString& name) const {
    return cloud_app_texts::word(name, _locale);
}

QString CloudApp::currentLanguage() const {
    std::optional<SessionWorkspace> shown;
    bool english = false;
    // The wish for English is stored per account and workspace, so it is looked up only when both
    // are known. Without a workspace, the choice is left to chooseLocale with an empty workspace
    // and the region.
    if (_session && _session->workspace()) {
        const Workspace& workspace = *_session->workspace();
        shown = SessionWorkspace{workspace.id, workspace.country, workspace.language};
        if (_session->me())
            english = _session->prefs().businessEnglish(_session->me()->account.id, workspace.id);
    }
    // irRegion, when set, replaces the region of the process, so a caller can fix the answer.
    return chooseLocale(shown, english, irRegion ? irRegion() : isIrRegion());
}

void CloudApp::rebuild() {
    const QString screen = _session ? screenOf(*_session) : QStringLiteral("loading");
    const QString key = _session ? screenKeyOf(*_session, screen) : screen;
    const QString locale = currentLanguage();
    // The model counts only while the stage is ready. Leaving that stage makes this null, and
    // followModel then lets go of the old model and its print station.
    RemoteModel* model = _session && _session->stage() == CloudStage::ready ? _session->model() : nullptr;
    const std::optional<Workspace>* open = _session ? &_session->workspace() : nullptr;
    const bool runs = open && *open && ((*open)->role == u"owner" || (*open)->role == u"admin");
    // Everything new is worked out and compared before the fields are overwritten below; moving an
    // assignment above this line would hide the change and the signal would be missed.
    const bool changedAny = screen != _screen || key != _screenKey || locale != _locale || model != _model ||
                            runs != _runsBusiness;
    _runsBusiness = runs;
    _screen = screen;
    _screenKey = key;
    _locale = locale;
    if (model != _model)
        followModel(model);
    // Done on each rebuild, not just for a new model, because the language can change while the
    // model stays the same.
    if (_model) {
        _dark = _model->darkTheme();
        _model->setTranslate(liveFailureWordingFor(_locale));
    }
    if (_session && _session->stage() == CloudStage::ready)
        scheduleLocationQuestion();
    if (changedAny)
        emit changed();
}

void CloudApp::followModel(RemoteModel* model) {
    if (_model && _modelListener)
        _model->removeListener(_modelListener);
    _modelListener = 0;
    // The station was made for the old model, so it is disposed before that model is replaced.
    dropPrintStation();
    _model = model;
    _engineSilent = false;
    watchEngine();
    if (!_model)
        return;
    // Raised for each model followed but not on letting go: ready, plans, ready again raises it
    // once for the return.
    ++_modelKey;
    _modelListener = _model->addListener([this] {
        const bool dark = _model->darkTheme();
        const bool gateMoved = _session && screenOf(*_session) != _screen;
        if (dark != _dark)
            _dark = dark;
        if (gateMoved) {
            // rebuild does not restart the watch when the model is unchanged, so it is done here;
            // when the gate becomes app, this cancels the timer and clears the silent flag.
            watchEngine();
            rebuild();
        }
        emit changed();
    });
}

bool CloudApp::wantsPrintStation() const {
    if (!_session || !_session->workspace())
        return false;
    const Workspace& workspace = *_session->workspace();
    return workspace.role != u"viewer" && canOpen(&workspace, QStringLiteral("printers.print"));
}

void CloudApp::dropPrintStation() {
    _stationAsked = false;
    if (_printStation)
        _printStation->dispose();
    _printStation.reset();
}

void CloudApp::watchEngine() {
    platform::ClockTimers* clockTimers = timers ? timers : _ownTimers.get();
    const bool waiting = _model && _model->gate() != harlune::Gate::app;
    // The running timer is cancelled first whatever follows, so at most one is pending and the
    // wait starts afresh.
    if (clockTimers && _engineTimer)
        clockTimers->cancel(std::exchange(_engineTimer, 0));
    if (!waiting) {
        _engineSilent = false;
        return;
    }
    if (!clockTimers) {
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
        clockTimers = _ownTimers.get();
    }
    // A late first state still opens the business; until then the person learns that nothing answers.
    _engineTimer = clockTimers->start(engineWait, [this, waited = QPointer<RemoteModel>(_model)] {
        // The timer has fired, so its id is forgotten before anything else; otherwise a later
        // watchEngine would cancel a spent id. The tests after it cover a model that was
        // destroyed, replaced or opened in the meantime.
        _engineTimer = 0;
        if (!waited || waited != _model || _model->gate() == harlune::Gate::app)
            return;
        _engineSilent = true;
        emit changed();
    });
}

void CloudApp::connectAgain() {
    if (_session && _session->stage() == CloudStage::ready)
        _session->connectModel();
}

void CloudApp::scheduleLocationQuestion() {
    if (_locationAsked)
        return;
    // Marked when scheduled rather than when asked. rebuild comes here on each pass of the ready
    // stage, so without the flag the question would be queued again and again.
    _locationAsked = true;
    const LocationReason reason =
        _session->api().app() == u"delivery" ? LocationReason::delivery : LocationReason::business;
    later([self = QPointer<CloudApp>(this), reason] {
        if (self && self->askLocation && self->mounted(self->_pageStack))
            self->askLocation(self->_pageStack, reason);
    });
}

void CloudApp::signOut() {
    if (!_session)
        return;
    platform::startGuarded(this, _session->signOut());
}

void CloudApp::leaveReferral(bool wantsSignUp) {
    if (!_session)
        return;
    // Makes screenOf choose signIn over a stored referral. The explicit rebuild below picks this
    // up even if the stage was signedOut already.
    _session->showSignIn = true;
    _session->signUpWanted = wantsSignUp;
    _session->setStage(CloudStage::signedOut);
    rebuild();
}

void CloudApp::resumed() {
    if (!_session || _session->stage() != CloudStage::ready)
        return;
    platform::startGuarded(this, afterResume());
}

QCoro::Task<void> CloudApp::afterResume() {
    // Both pointers are weak because the state or the session may be destroyed while the billing
    // reload is awaited; they are tested before anything is used after it.
    QPointer<CloudApp> self(this);
    QPointer<CloudSession> session(_session);
    if (session->billing() && session->billing()->isBlocked() && refreshBilling) {
        try {
            auto reload = refreshBilling(*session);
            co_await std::move(reload);
        } catch (const std::exception&) {
            // The banner keeps showing what it knew; the next resume tries again.
        }
    }
    // Reached also when billing was not blocked or its reload failed, so a pending checkout does
    // not depend on either.
    if (!self || !session || !self->takePendingCheckout)
        co_return;
    const std::optional<QString> checkout = self->takePendingCheckout(session->api().baseUri());
    if (!checkout)
        co_return;
    self->later([self, checkout = *checkout] {
        if (self && self->openPurchaseResult && self->mounted(self->_pageStack))
            self->openPurchaseResult(self->_pageStack, checkout);
    });
}

QCoro::Task<bool> CloudApp::promptStepUp(StepUpChallenge challenge) {
    // Without a screen or a window to show it in, the challenge is answered with false at once, so
    // the waiting request is not left hanging.
    if (!stepUpScreen || !mounted(_pageStack))
        return answerNo();
    return stepUpScreen(_pageStack, std::move(challenge));
}

void CloudApp::showMessage(const QString& text, bool retry) {
    auto* area = qobject_cast<harlune::ui::SnackMessenger*>(_messageArea.data());
    // A kept message can come out while the view is still being made and has no message area. The
    // first call then tries once more through later; the second passes false, so a text that still
    // finds no area is dropped rather than queued for ever.
    if (area && mounted(area)) {
        area->show(text);
        return;
    }
    if (retry)
        later([self = QPointer<CloudApp>(this), text] {
            if (self)
                self->showMessage(text, false);
        });
}

void CloudApp::showCallNote(const QString& title, const QString& note) {
    if (!mounted(_pageStack))
        return;
    const std::shared_ptr<const AppLocalizations> words = lookupAppLocalizations(_locale);
    QVariantMap properties{
        {QStringLiteral("title"), title},
        {QStringLiteral("note"), callNoteContent(*words, note)},
        {QStringLiteral("okLabel"), words->word(QStringLiteral("callNoteOk"))},
    };
    platform::startGuarded(
        this, harlune::ui::showOverlayDialog(_pageStack,
                                             QUrl(QStringLiteral("qrc:/Brenvik/Cloud/CallNoteDialog.qml")),
                                             std::move(properties)));
}

void CloudApp::later(std::function<void()> run) {
    // The zero timer is bound to this object and dies with it. afterFrame is given no such tie, so
    // callers capture a QPointer and test it when they run.
    if (afterFrame)
        afterFrame(std::move(run));
    else
        QTimer::singleShot(0, this, std::move(run));
}

bool CloudApp::mounted(const QQuickItem* item) const {
    // An item can exist without being in a window; overlays opened from it would have nowhere to
    // appear. Null counts as not mounted.
    return item && item->window();
}

} // namespace brenvik

#include "moc_cloud_app.cpp"
