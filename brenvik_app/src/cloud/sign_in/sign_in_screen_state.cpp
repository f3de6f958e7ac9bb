/*
 * Holds the state behind the sign-in screen and runs its password, e-mail link and forget-account
 * flows. Once a session is set and the component is complete, in either order, start() takes over
 * the remembered method, the invitation and the session's message, and asks for the sign-in
 * options. The entry points hand coroutines to launch(); these take a Mark of their Kind and,
 * after waiting, ask current() whether their result still counts. _step, _signUp and _busy are
 * shared by the flows and decide what submitSignIn() does. notify() reports changes to the view.
 */
#include "brenvik_app/src/cloud/sign_in/sign_in_screen_state.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/device_sign_in.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/auth_error_text.h"
#include "brenvik_app/src/cloud/sign_in/oauth_window.h"
#include "brenvik_app/src/cloud/sign_in/sign_in_pages.h"
#include "brenvik_app/src/cloud/sign_in/sign_in_screen_texts.h"
#include "brenvik_app/src/cloud/sign_in_records.h"

#include "platform/async/start_guarded.h"

#include <exception>
#include <utility>

namespace brenvik {
namespace {

// Invisible characters that steer the direction of text; isAddress() refuses an address that
// contains one.
bool isDirectionMark(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

// The label of a workspace role; another role is shown as it is.
QString roleLabel(const QString& role, const QString& locale) {
    // The key is the prefix plus the role, so "admin" is looked up as "role.admin". A role added
    // here needs such an entry in the texts.
    if (role == u"owner" || role == u"admin" || role == u"member" || role == u"viewer")
        return sign_in_texts::word(QStringLiteral("role.") + role, locale);
    return role;
}

// Any name other than "apple" or "google" reads as Microsoft, so callers must pass one of the
// names in providers().
QString providerLabel(const QString& provider, const QString& locale) {
    const bool fa = locale == u"fa";
    if (provider == u"apple")
        return fa ? QString::fromUtf16(u"اپل") : QStringLiteral("Apple");
    if (provider == u"google")
        return fa ? QString::fromUtf16(u"گوگل") : QStringLiteral("Google");
    return fa ? QString::fromUtf16(u"مایکروسافت") : QStringLiteral("Microsoft");
}

// The order here is the order of the buttons in inviteProviders(). lastUsed() also uses the list
// to tell a provider from other saved methods such as "email".
const QStringList& providers() {
    static const QStringList names{QStringLiteral("apple"), QStringLiteral("google"),
                                   QStringLiteral("microsoft")};
    return names;
}

// True for status 0 and from 500 up: 0 and 503 offer a retry, 401 and 499 do not. submitSignIn()
// also decides by this whether the typed password is kept.
bool offersTryAgain(const ApiException& failure) {
    return failure.status() == 0 || failure.status() > 499;
}

// The window lives as long as its sign-in.
QCoro::Task<OAuthOutcome> signInThroughWindow(std::unique_ptr<OAuthWindow> window, ControlApi& api,
                                              QString provider, std::optional<QString> accountType) {
    // The coroutine keeps a reference to api, not a copy, so the ControlApi has to outlive the
    // sign-in.
    auto signingIn = window->signIn(api, std::move(provider), std::move(accountType));
    co_return co_await std::move(signingIn);
}

// Closes a passkey prompt the device sign-in button left open; nothing without a session.
QCoro::Task<void> cancelDeviceSignInOf(QPointer<CloudSession> session) {
    if (!session)
        co_return;
    auto cancelling = session->auth().deviceSignIn().cancel();
    co_await std::move(cancelling);
}

} // namespace

QString signInStepName(SignInStep step) {
    switch (step) {
    case SignInStep::email:
        return QStringLiteral("email");
    case SignInStep::password:
        return QStringLiteral("password");
    case SignInStep::code:
        return QStringLiteral("code");
    }
    // Reached only by a value outside the enumeration. With no default label in the switch, a
    // compiler can warn when a new step has no case.
    return QStringLiteral("email");
}

QString signInStepText(SignInStep step) {
    return QStringLiteral("SignInStep.") + signInStepName(step);
}

// The four text controllers are children of this object, so Qt deletes them with it.
SignInScreenState::SignInScreenState(QObject* parent)
    : QObject(parent)
    , _companyInput(new harlune::ui::TextController(this))
    , _emailInput(new harlune::ui::TextController(this))
    , _phoneInput(new harlune::ui::TextController(this))
    , _codeInput(new harlune::ui::TextController(this)) {}

SignInScreenState::~SignInScreenState() {
    // The typed password goes with the screen.
    _password.fill(QChar(u'\0'));
    _password.clear();
}

void SignInScreenState::setSession(CloudSession* session) {
    if (_session == session)
        return;
    _session = session;
    // The device sign-in of whichever session is shown when another way of signing in starts.
    if (!cancelDeviceSignIn)
        cancelDeviceSignIn = [this] { return cancelDeviceSignInOf(_session); };
    Q_EMIT sessionChanged();
    // Before completion the other properties may not be set yet; componentComplete() then makes
    // this call instead.
    if (_complete)
        start();
}

QObject* SignInScreenState::sessionObject() const {
    return _session.data();
}

void SignInScreenState::setSessionObject(QObject* session) {
    setSession(qobject_cast<CloudSession*>(session));
}

void SignInScreenState::setPageContext(QQuickItem* context) {
    if (_pageContext == context)
        return;
    _pageContext = context;
    // The screen's own pages, unless whoever made the state put others in their place.
    if (!phoneSignIn)
        phoneSignIn = [this] { return showPhonePage(); };
    if (!openPasswordRecovery)
        openPasswordRecovery = [this](QString email) { showRecoveryPage(std::move(email)); };
    // The system browser, made afresh for every sign-in: the edition above the view may only be placed
    // once the screen is inside the app.
    if (!oauthSignIn) {
        oauthSignIn = [this](ControlApi& api, QString provider, std::optional<QString> accountType) {
            return signInThroughWindow(openOAuthWindow(_pageContext.data()), api, std::move(provider),
                                       std::move(accountType));
        };
    }
    Q_EMIT pageContextChanged();
    // The phone and provider buttons are shown only when their hooks exist, so the view has to
    // read them again now that the hooks are filled.
    notify();
}

QCoro::Task<std::optional<SignedIn>> SignInScreenState::showPhonePage() {
    const QPointer<QQuickItem> context = _pageContext;
    const QPointer<CloudSession> session = _session;
    // Without a window or a session there is no page to show. The empty answer looks to
    // runPhoneSignIn() like a page that was left.
    if (!context || !session)
        co_return std::nullopt;
    QCoro::Task<std::optional<SignedIn>> showing = showPhoneSignIn(context, session->api(), _locale);
    std::optional<SignedIn> signedIn = co_await std::move(showing);
    co_return signedIn;
}

void SignInScreenState::showRecoveryPage(QString email) {
    if (_pageContext && _session)
        brenvik::openPasswordRecovery(_pageContext, _session->api(), std::move(email), _locale);
}

void SignInScreenState::setLocale(const QString& locale) {
    if (_locale == locale)
        return;
    _locale = locale;
    notify();
}

void SignInScreenState::componentComplete() {
    _complete = true;
    start();
}

void SignInScreenState::setFoodConnectorAllowed(bool allowed) {
    if (_foodConnectorAllowed == allowed)
        return;
    _foodConnectorAllowed = allowed;
    notify();
}

void SignInScreenState::setBusinessConnectorAllowed(bool allowed) {
    if (_businessConnectorAllowed == allowed)
        return;
    _businessConnectorAllowed = allowed;
    notify();
}

void SignInScreenState::setTrustDevice(bool trust) {
    if (_trustDevice == trust)
        return;
    _trustDevice = trust;
    notify();
}

void SignInScreenState::setCountryText(const QString& country) {
    // An empty text is stored as no country, so setting "" when none is chosen compares equal and
    // notifies nobody.
    std::optional<QString> next;
    if (!country.isEmpty())
        next = country;
    if (_country == next)
        return;
    _country = next;
    notify();
}

QString SignInScreenState::email() const {
    return _emailInput->text().trimmed();
}

// Expects text already trimmed, as email() gives it. The check is loose: "a@b" passes, while "@b",
// "a@" and anything over 254 UTF-16 units fail. Control and format characters are refused, since
// they cannot be seen in the field.
bool SignInScreenState::isAddress(const QString& trimmed) {
    if (trimmed.size() > 254 || !trimmed.contains(u'@') || trimmed.startsWith(u'@') || trimmed.endsWith(u'@'))
        return false;
    for (const QChar c : trimmed) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || isDirectionMark(c))
            return false;
    }
    return true;
}

bool SignInScreenState::showPhone() const {
    // An invitation hides the phone sign-in, whatever the options allow.
    return _options.phone && bool(phoneSignIn) && !(_session && _session->inviteInfo);
}

bool SignInScreenState::showApple() const {
    return _options.apple && bool(oauthSignIn);
}

bool SignInScreenState::showGoogle() const {
    return _options.google && bool(oauthSignIn);
}

bool SignInScreenState::showMicrosoft() const {
    return _options.microsoft && bool(oauthSignIn);
}

bool SignInScreenState::showDivider() const {
    return showPhone() || showApple() || showGoogle() || showMicrosoft();
}

bool SignInScreenState::showProviderHint() const {
    return showGoogle() || showMicrosoft();
}

QString SignInScreenState::lastUsed() const {
    // A saved "email" or "phone" gives an empty string, so no provider button is marked.
    if (_lastMethod && providers().contains(*_lastMethod))
        return *_lastMethod;
    return {};
}

bool SignInScreenState::showInvite() const {
    // Hidden during the code step, when the first half of the sign-in is already done.
    return _session && _session->inviteInfo && _step != SignInStep::code;
}

QString SignInScreenState::inviteWho() const {
    if (!_session || !_session->inviteInfo)
        return {};
    const InviteInfo& invite = *_session->inviteInfo;
    if (invite.invitedBy && !invite.invitedBy->isEmpty())
        return sign_in_texts::message(QStringLiteral("invitedYou"),
                                      {{QStringLiteral("x"), *invite.invitedBy}}, _locale);
    return word(QStringLiteral("invited"));
}

QString SignInScreenState::inviteText() const {
    if (!_session || !_session->inviteInfo)
        return {};
    const InviteInfo& invite = *_session->inviteInfo;
    QString role = roleLabel(invite.role, _locale);
    // The English label stands in the middle of a sentence here, hence lower case.
    if (!persian())
        role = role.toLower();
    const QVariantMap byEmail{{QStringLiteral("email"), invite.email}};
    QString second;
    const auto supported = std::find_if(invite.signsInWith.cbegin(), invite.signsInWith.cend(),
                                        [this](const QString& way) { return _options.supports(way); });
    // The order of the cases matters. Signing up wins over everything, then a provider this screen
    // supports, then ways it does not support, and only when the invitation lists no way at all
    // does hasAccount decide.
    if (_signUp) {
        second = sign_in_texts::message(QStringLiteral("inviteCreateAccount"), byEmail, _locale);
    } else if (supported != invite.signsInWith.cend()) {
        QString provider = QStringLiteral("microsoft");
        if (invite.signsInWith.contains(QStringLiteral("apple")))
            provider = QStringLiteral("apple");
        else if (invite.signsInWith.contains(QStringLiteral("google")))
            provider = QStringLiteral("google");
        second =
            sign_in_texts::message(QStringLiteral("inviteSignsInWithProvider"),
                                   {{QStringLiteral("provider"), providerLabel(provider, _locale)}}, _locale);
    } else if (!invite.signsInWith.isEmpty()) {
        second = word(QStringLiteral("inviteLinkToJoin"));
    } else if (!invite.hasAccount) {
        second = sign_in_texts::message(QStringLiteral("inviteSignInWithEmail"), byEmail, _locale);
    } else {
        second = sign_in_texts::message(QStringLiteral("inviteHasAccount"), byEmail, _locale);
    }
    // The four parts fill the template by letter: x who invites, y the business, z the role, w the
    // sentence chosen above.
    return sign_in_texts::message(QStringLiteral("inviteJoinAs"),
                                  {{QStringLiteral("x"), inviteWho()},
                                   {QStringLiteral("y"), invite.business},
                                   {QStringLiteral("z"), role},
                                   {QStringLiteral("w"), second}},
                                  _locale);
}

QStringList SignInScreenState::inviteProviders() const {
    QStringList shown;
    if (_signUp || !_session || !_session->inviteInfo || !oauthSignIn)
        return shown;
    const InviteInfo& invite = *_session->inviteInfo;
    for (const QString& provider : providers()) {
        // Needs both sides. With Apple and Google enabled and an invitation listing Google and
        // Microsoft, only "google" is shown.
        if (_options.supports(provider) && invite.signsInWith.contains(provider))
            shown.append(provider);
    }
    return shown;
}

QString SignInScreenState::signingInAs() const {
    return sign_in_texts::message(QStringLiteral("signingInAs"), {{QStringLiteral("x"), email()}}, _locale);
}

QString SignInScreenState::continueAsLabel() const {
    return sign_in_texts::message(QStringLiteral("continueAs"),
                                  {{QStringLiteral("x"), rememberedEmailText()}}, _locale);
}

QString SignInScreenState::useSuggestionLabel() const {
    return sign_in_texts::message(QStringLiteral("useAccount"), {{QStringLiteral("x"), suggestionText()}},
                                  _locale);
}

QString SignInScreenState::word(const QString& name) const {
    return sign_in_texts::word(name, _locale);
}

// Starts a new run of one kind and thereby outdates the earlier one. If a first run got 1 and a
// second gets 2, current() compares 2 with 1 for the first and answers false. Kinds count
// separately, so sending a link does not overtake a password sign-in.
SignInScreenState::Mark SignInScreenState::mark(Kind kind) {
    return {this, _session, ++_runs[int(kind)]};
}

// To be asked after every wait, before members are touched. It tests the session noted at the
// start of the run, not the one the screen has now.
bool SignInScreenState::current(const Mark& mark, Kind kind) {
    return mark.self && mark.session && mark.self->_runs[int(kind)] == mark.run;
}

void SignInScreenState::launch(QCoro::Task<void> task) {
    platform::startGuarded(this, std::move(task));
}

QCoro::Task<void> SignInScreenState::cancelDevice() {
    if (!cancelDeviceSignIn)
        co_return;
    // A copy: the state may go while the prompt closes.
    const std::function<QCoro::Task<void>()> cancel = cancelDeviceSignIn;
    QCoro::Task<void> closing = cancel();
    co_await std::move(closing);
}

// Changes _password without going through setPassword(), so passwordCleared is what tells the view
// that the text has gone.
void SignInScreenState::wipePassword() {
    _password.fill(QChar(u'\0'));
    _password.clear();
    Q_EMIT passwordCleared();
}

void SignInScreenState::start() {
    // Runs once per screen: a session set later replaces _session but does not fill the form
    // again.
    if (_started || !_session)
        return;
    _started = true;
    CloudSession& session = *_session;
    launch(loadOptions());
    _signUp = session.signUpWanted;
    const Prefs& prefs = session.prefs();
    _lastMethod = lastSignInMethod(prefs);
    // After a phone sign-in the remembered address is not offered. With no saved method the
    // comparison is true as well, so an address alone is enough.
    if (_lastMethod != u"phone") {
        const std::optional<QString> remembered = lastEmail(prefs);
        if (remembered && !remembered->trimmed().isEmpty())
            _rememberedEmail = remembered;
    }
    // A message of the session is shown once.
    _error = session.notice();
    _messageCarried = _error.has_value();
    session.setNotice(std::nullopt);
    // A sign-in already waiting for its authenticator code resumes at that step, and the carried
    // message is dropped.
    if (session.pendingTotpToken()) {
        _step = SignInStep::code;
        _error.reset();
    }
    if (session.inviteInfo) {
        const InviteInfo& invite = *session.inviteInfo;
        _emailInput->setText(invite.email);
        _rememberedEmail.reset();
        // The invitation overrules signUpWanted: somebody without an account gets the sign-up
        // form.
        _signUp = !invite.hasAccount;
        // Skips the address, which the invitation has filled in, but only if no provider is
        // listed. A pending code step is kept.
        if (!_signUp && _step == SignInStep::email && invite.signsInWith.isEmpty())
            _step = SignInStep::password;
    }
    wordCarriedMessage();
    notify();
}

void SignInScreenState::wordCarriedMessage() {
    if (_messageCarried && _error && persian()) {
        // The session's own sentences have their Persian twins; anything else reads as a failed request.
        _error =
            sign_in_texts::persianSessionMessage(*_error).value_or(sign_in_texts::persianGeneralFailure());
    }
    // Cleared in every case, so the text is reworded at most once and later errors, already in the
    // right language, are left alone.
    _messageCarried = false;
}

void SignInScreenState::notify() {
    // formKeyChanged is sent only when the key differs from the last one shown, and before
    // changed(). The new key is stored first, so a handler that calls notify() again does not send
    // it twice.
    if (const QString key = formKey(); key != _shownForm) {
        _shownForm = key;
        Q_EMIT formKeyChanged();
    }
    Q_EMIT changed();
}

QCoro::Task<void> SignInScreenState::loadOptions() {
    const Mark noted = mark(Kind::options);
    QCoro::Task<AuthOptions> asking = noted.session->api().authOptions();
    const AuthOptions answer = co_await std::move(asking);
    // An exception skips this and ends at the guard; _options then keeps its earlier values and
    // the form still works with them.
    if (!current(noted, Kind::options))
        co_return;
    _options = answer;
    notify();
}

// Moves to a step with a clean slate: everything said about the previous step goes, including the
// retry. The typed address and password stay, since the later steps need them.
void SignInScreenState::goTo(SignInStep step, std::optional<QString> error) {
    _step = step;
    _error = std::move(error);
    _notice.reset();
    _suggestion.reset();
    _fieldErrors.clear();
    _retry = {};
    notify();
}

void SignInScreenState::continueSignIn() {
    if (isAddress(email())) {
        goTo(SignInStep::password);
        // After goTo(), so that the view has been told of the password step before its field is to
        // take the focus.
        Q_EMIT focusPassword();
        return;
    }
    _error = word(QStringLiteral("enterEmail"));
    notify();
}

// A password that arrives while the address step is showing, for instance from autofill, opens the
// password step by itself. An "@" in the address is enough here; submitSignIn() does the full
// check.
void SignInScreenState::filledEarly() {
    if (_step != SignInStep::email || _signUp || _password.isEmpty() || !_emailInput->text().contains(u'@'))
        return;
    _step = SignInStep::password;
    _notice.reset();
    _error.reset();
    notify();
}

void SignInScreenState::setPassword(const QString& text) {
    if (text == _password)
        return;
    // No notification for ordinary typing; only filledEarly() sends one, when it changes the step.
    _password = text;
    filledEarly();
}

void SignInScreenState::submit() {
    launch(submitSignIn());
}

QCoro::Task<void> SignInScreenState::submitSignIn() {
    // Comes before the _busy test, so the sign-up form never reaches the steps below.
    if (_signUp) {
        QCoro::Task<void> signingUp = submitSignUp();
        co_await std::move(signingUp);
        co_return;
    }
    if (_busy)
        co_return;
    _retry = {};
    const Mark noted = mark(Kind::signIn);
    QCoro::Task<void> closing = cancelDevice();
    co_await std::move(closing);
    // _busy is tested a second time because another sign-in may have started while the prompt
    // closed.
    if (!current(noted, Kind::signIn) || _busy)
        co_return;
    if (_step == SignInStep::email) {
        continueSignIn();
        co_return;
    }
    if (_step == SignInStep::code) {
        QCoro::Task<void> verifying = verifyCode();
        co_await std::move(verifying);
        co_return;
    }
    const QString address = email();
    if (address.isEmpty() || _password.isEmpty()) {
        _error = word(QStringLiteral("pleaseEnterPassword"));
        notify();
        co_return;
    }
    if (!isAddress(address)) {
        _error = word(QStringLiteral("enterEmail"));
        notify();
        co_return;
    }
    _busy = true;
    _suggestion.reset();
    _notice.reset();
    _error.reset();
    notify();

    // Taken before the sign-in, because the last method is saved afterwards even when the screen
    // has gone by then.
    const Prefs prefs = noted.session->prefs();
    std::optional<ApiException> refused;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> signingIn = noted.session->signInWithPassword(address, _password);
        co_await std::move(signingIn);
    } catch (const ApiException& error) {
        refused = error;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!refused && !failure) {
        // Asks only whether the screen exists, not whether this run is current: a successful
        // sign-in clears the password in any case. Autofill is told first, before the field is
        // emptied.
        if (noted.self) {
            if (finishAutofill)
                finishAutofill();
            wipePassword();
        }
        QCoro::Task<void> saving = saveLastSignInMethod(prefs, QStringLiteral("email"));
        co_await std::move(saving);
    } else if (current(noted, Kind::signIn)) {
        // From here both kinds of failure are one ApiException, so the branches below need not
        // tell them apart.
        if (failure)
            refused = transportFailure(failure);
        if (refused->code() == u"totp_required") {
            // The code step repeats the sign-in with the same password.
            if (finishAutofill)
                finishAutofill();
            _codeInput->setText({});
            goTo(SignInStep::code);
            Q_EMIT focusCode();
        } else {
            _error = messageOf(*refused);
            if (offersTryAgain(*refused)) {
                // No verdict on the password: "Try again" sends it once more.
                _retry = [this] { submit(); };
            } else {
                // A refusal such as 401 answers the question about this password, so it has to be
                // typed again.
                wipePassword();
            }
        }
    }
    if (current(noted, Kind::signIn)) {
        _busy = false;
        notify();
    }
}

void SignInScreenState::emailLink() {
    launch(sendEmailLink());
}

QCoro::Task<void> SignInScreenState::sendEmailLink() {
    // Uses its own flag instead of _busy, so the rest of the form stays usable while the link is
    // sent and a second press does nothing.
    if (_busy || _sendingLink)
        co_return;
    _retry = {};
    const QString address = email();
    if (address.isEmpty()) {
        _error = word(QStringLiteral("emailFirst"));
        notify();
        co_return;
    }
    if (!isAddress(address)) {
        _error = word(QStringLiteral("enterEmail"));
        notify();
        co_return;
    }
    const Mark noted = mark(Kind::link);
    _sendingLink = true;
    std::optional<ApiException> refused;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> sending = noted.session->sendSignInLink(address);
        co_await std::move(sending);
    } catch (const ApiException& error) {
        refused = error;
    } catch (...) {
        failure = std::current_exception();
    }
    // Reset before the rethrow and without asking current(), otherwise one failure would block the
    // link for as long as the screen lives.
    if (noted.self)
        _sendingLink = false;
    // Other failures reach the guard of the entry point.
    if (failure)
        std::rethrow_exception(failure);
    if (!current(noted, Kind::link))
        co_return;
    if (refused) {
        _error = messageOf(*refused);
        if (offersTryAgain(*refused))
            _retry = [this] { emailLink(); };
    } else {
        _error.reset();
        _notice = sign_in_texts::message(QStringLiteral("signInLinkSent"), {{QStringLiteral("x"), address}},
                                         _locale);
    }
    notify();
}

void SignInScreenState::forgot() {
    if (_busy || !openPasswordRecovery)
        return;
    openPasswordRecovery(email());
}

void SignInScreenState::useAnother() {
    launch(forgetAccount());
}

QCoro::Task<void> SignInScreenState::forgetAccount() {
    if (_busy)
        co_return;
    const Mark noted = mark(Kind::forget);
    // The stored address goes first and the form is cleared after the wait, so if forgetting fails
    // the screen still shows the account.
    QCoro::Task<void> forgetting = forgetLastEmail(noted.session->prefs());
    co_await std::move(forgetting);
    if (!current(noted, Kind::forget))
        co_return;
    _rememberedEmail.reset();
    _emailInput->setText({});
    wipePassword();
    _notice.reset();
    _error.reset();
    notify();
}

void SignInScreenState::toggleSignUp() {
    if (_busy)
        return;
    _signUp = true;
    _fieldErrors.clear();
    _notice.reset();
    _error.reset();
    notify();
}

void SignInScreenState::backToEmail() {
    if (_busy)
        return;
    goTo(SignInStep::email);
}

void SignInScreenState::useSuggestion() {
    if (!_suggestion)
        return;
    _emailInput->setText(*_suggestion);
    _error.reset();
    _suggestion.reset();
    // Only the address was replaced, so the errors of the other fields stay.
    _fieldErrors.remove(QStringLiteral("email"));
    notify();
}

void SignInScreenState::runRetry() {
    if (_busy || _waitingFor || !_retry)
        return;
    // A copy, because the retried action sets _retry anew and would otherwise destroy the function
    // while it runs.
    const std::function<void()> retry = _retry;
    retry();
}

void SignInScreenState::emailEdited() {
    bool changedAny = false;
    if (_error) {
        _error.reset();
        changedAny = true;
    }
    // The suggestion and the address error belong to the sign-up form and concern the old text.
    // Typing with nothing to clear sends no notification.
    if (_signUp && (_suggestion || _fieldErrors.contains(QStringLiteral("email")))) {
        _suggestion.reset();
        _fieldErrors.remove(QStringLiteral("email"));
        changedAny = true;
    }
    if (changedAny)
        notify();
}

void SignInScreenState::fieldEdited(const QString& key) {
    if (_fieldErrors.remove(key) > 0)
        notify();
}

QString SignInScreenState::messageOf(const ApiException& failure) const {
    // Persian has its own wording for failures; in other locales the message of the failure is
    // shown as it came.
    if (persian())
        return authErrorText(failure, _locale);
    return failure.message();
}

} // namespace brenvik

#include "moc_sign_in_screen_state.cpp"
