/*
 * Loads, starts and cancels a change of the account's sign-in address, and words its status for
 * the view. load(), start() and cancel() check the busy flags, raise their own and launch a
 * coroutine that lowers them at its end and then emits its ended signal. The pending change they
 * share is replaced by a load or a start and emptied by a successful cancel. Each coroutine holds
 * a guarded pointer to the panel and tests it after a wait, because the panel can be destroyed
 * meanwhile.
 */
#include "brenvik_app/src/cloud/account/credentials/change_email_panel.h"

#include "brenvik_app/src/cloud/account/credentials/account_text_dialog.h"
#include "brenvik_app/src/cloud/account/credentials/credential_requests.h"
#include "brenvik_app/src/cloud/account/credentials/credential_words.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/wordmark.h"

#include "platform/async/start_guarded.h"

#include <QDateTime>

#include <utility>

namespace brenvik {

namespace {

// An address keeps its left-to-right order inside any sentence.
QString isolated(const QString& address) {
    // U+2066 opens a left-to-right isolate and U+2069 closes it, so a Persian sentence around the
    // address does not reorder its parts.
    return QChar(0x2066) + address + QChar(0x2069);
}

// A missing key and a value that is not a string both read as empty, so a reply of another shape
// does not throw here.
QString textOf(const Json& change, const char* key) {
    const auto found = change.find(key);
    return found != change.end() && found->is_string() ? platform::toQString(found->get<std::string>())
                                                       : QString();
}

// Only a JSON boolean counts: the string "true" reads as false.
bool isTrue(const Json& change, const char* key) {
    const auto found = change.find(key);
    return found != change.end() && found->is_boolean() && found->get<bool>();
}

// Read as local time; none when absent or unreadable.
std::optional<QDateTime> effectiveAt(const Json& change) {
    const QDateTime at = QDateTime::fromString(textOf(change, "effectiveAt"), Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return at.toLocalTime();
}

} // namespace

// The status is tested first, so the confirmation flags matter only while it is not "waiting". The
// line names the step still open: with newConfirmed set it asks for the old address, with only
// oldConfirmed for the new one, with neither for both. A waiting change with an unreadable
// effectiveAt gets the sentence without a date.
QString emailChangeStatusLine(const EmailChange& change, const QString& wording) {
    const Json& shown = change.change;
    const QString address = isolated(textOf(shown, "newEmail"));
    if (textOf(shown, "status") == u"waiting") {
        const std::optional<QDateTime> at = effectiveAt(shown);
        if (!at)
            return credentialText("waitingNoDate", wording, {{"x", address}});
        const QString date =
            AccountDates::format(*at, persianWording(wording) ? QStringLiteral("fa") : QStringLiteral("en"));
        return credentialText("waitingOnDate", wording, {{"x", address}, {"date", date, false}});
    }
    if (isTrue(shown, "newConfirmed"))
        return credentialText("confirmOld", wording, {{"x", address}});
    if (isTrue(shown, "oldConfirmed"))
        return credentialText("confirmNew", wording, {{"x", address}});
    return credentialText("confirmBoth", wording, {{"x", address}});
}

ChangeEmailPanelModel::ChangeEmailPanelModel(QObject* parent)
    : SessionView(parent) {}

void ChangeEmailPanelModel::setPage(QQuickItem* page) {
    if (_page == page)
        return;
    _page = page;
    emit changed();
}

QString ChangeEmailPanelModel::shownWording() const {
    return credentialWording(wording(), this);
}

QString ChangeEmailPanelModel::text(const char* key) const {
    return credentialText(key, shownWording());
}

QString ChangeEmailPanelModel::title() const {
    return text("changeEmailTitle");
}

// Without a session or a loaded account the sentence is still built, with an empty address.
QString ChangeEmailPanelModel::signInLine() const {
    QString address;
    if (session() && session()->me())
        address = isolated(session()->me()->account.email);
    return credentialText("signInLine", shownWording(), {{"method", address}});
}

QString ChangeEmailPanelModel::loadingText() const {
    return text("loadingEmail");
}

QString ChangeEmailPanelModel::updatingText() const {
    return text("updatingEmail");
}

QString ChangeEmailPanelModel::retryLabel() const {
    return text("tryAgain");
}

QString ChangeEmailPanelModel::statusLine() const {
    return _change ? emailChangeStatusLine(*_change, shownWording()) : QString();
}

QString ChangeEmailPanelModel::cancelLabel() const {
    return text("cancelChange");
}

QString ChangeEmailPanelModel::startLabel() const {
    return text("startChange");
}

void ChangeEmailPanelModel::sessionSet() {
    // Marked before loading, so a later session does not load again, even when the first load
    // failed.
    if (_loadStarted)
        return;
    _loadStarted = true;
    load();
}

// The callback may run after the panel is gone; it then does nothing. It reads the page at the
// moment of showing, not at the moment of its making.
std::function<void(QString)> ChangeEmailPanelModel::snackShower() {
    const QPointer<ChangeEmailPanelModel> self(this);
    return [self](QString message) {
        if (self)
            self->_snacks.show(self->_page, message);
    };
}

void ChangeEmailPanelModel::load() {
    // The flag is raised before the coroutine starts, so a second call during a load returns here.
    if (_loading || _updating || !session())
        return;
    _loading = true;
    _error.reset();
    emit changed();
    platform::startGuarded(this, runLoad(session()));
}

QCoro::Task<void> ChangeEmailPanelModel::runLoad(QPointer<CloudSession> session) {
    const QPointer<ChangeEmailPanelModel> self(this);
    // Worded before the wait, since the panel may no longer exist when the failure is caught.
    const QString generic = genericFailureText(shownWording());
    // The outer optional tells whether a reply came, the inner one whether it holds a pending
    // change. A reply without a change thus sets _loaded and empties _change, while a failure
    // leaves both as they were. After a failed first load, neither the change nor the start button
    // shows.
    std::optional<std::optional<EmailChange>> answered;
    std::optional<QString> failure;
    try {
        auto loading = emailChange(session->api());
        answered = co_await std::move(loading);
    } catch (const ApiException& refused) {
        failure = refused.message();
    } catch (...) {
        noteUnexplainedFailure("Loading the email change", std::current_exception());
        failure = generic;
    }
    if (!self)
        co_return;
    if (answered) {
        _change = std::move(*answered);
        _loaded = true;
    }
    _error = std::move(failure);
    _loading = false;
    emit changed();
    emit loadEnded();
}

void ChangeEmailPanelModel::start() {
    if (!actionsEnabled() || !session() || !_page)
        return;
    // Covers the dialogs as well as the request, while _updating is raised only once the request
    // is about to go out.
    _starting = true;
    emit changed();
    platform::startGuarded(this, runStart(session()));
}

// Wraps startSteps so that both flags are lowered in one place, however the steps end: a closed
// dialog, a refusal or an exception. An early return inside the steps therefore needs no cleanup
// of its own.
QCoro::Task<void> ChangeEmailPanelModel::runStart(QPointer<CloudSession> session) {
    const QPointer<ChangeEmailPanelModel> self(this);
    const QString generic = genericFailureText(shownWording());
    bool failed = false;
    try {
        auto steps = startSteps(session);
        co_await std::move(steps);
    } catch (...) {
        noteUnexplainedFailure("Starting the email change", std::current_exception());
        failed = true;
    }
    if (!self)
        co_return;
    if (failed)
        _snacks.show(_page, generic);
    _updating = false;
    _starting = false;
    emit changed();
    emit startEnded();
}

QCoro::Task<void> ChangeEmailPanelModel::startSteps(QPointer<CloudSession> session) {
    const QPointer<ChangeEmailPanelModel> self(this);
    // Both dialogs open on the page of this moment, even if the view sets another one between
    // them.
    const QPointer<QQuickItem> page = _page;
    const QList<QPair<QString, QString>> fields{{QStringLiteral("new-email"), text("newEmail")}};
    // Asks only for an "@": "a@b" passes, "ab" keeps the dialog open and marked. value(0) gives an
    // empty string for an empty list instead of failing.
    AccountTextDialogState::Rule hasAt = [](const QStringList& values) {
        return values.value(0).contains(u'@');
    };
    auto asking =
        askAccountText(page, title(), text("changeExplained"), text("continue"), fields, std::move(hasAt));
    const std::optional<QStringList> values = co_await std::move(asking);
    // Panel and session are tested again because either may vanish while the dialog is open. The
    // test for an empty list protects front() below.
    if (!self || !session || !values || values->isEmpty())
        co_return;
    const QString newEmail = values->front();
    // Chosen from the account as it is after the first dialog: with totpEnabled the identity check
    // is given "totp", otherwise "email".
    const bool totp = session->me() && session->me()->account.totpEnabled;
    const QStringList methods{totp ? QStringLiteral("totp") : QStringLiteral("email")};
    auto checking =
        showFreshCheck(page, session->api(), title(), true, methods, text("confirmItsYou"), oauthWindows);
    std::optional<FreshCheck> proof = co_await std::move(checking);
    if (!self || !session || !proof)
        co_return;
    _updating = true;
    emit changed();
    auto sending = startEmailChange(session->api(), std::move(proof->code), std::move(proof->freshToken),
                                    std::move(proof->method), newEmail, std::move(proof->password));
    // Dropped before the wait, so this coroutine does not hold the identity proof while the
    // request runs.
    proof.reset();
    auto guarded = answerOrShow(std::move(sending), snackShower(), genericFailureText(shownWording()),
                                "Starting the email change");
    // A failure has already been shown by answerOrShow when this comes back empty, so the steps
    // end without a second message.
    const std::optional<EmailChange> started = co_await std::move(guarded);
    if (!self || !started)
        co_return;
    _change = started;
    _snacks.show(_page, text("openLinks"));
}

void ChangeEmailPanelModel::cancel() {
    if (!actionsEnabled() || !session())
        return;
    _updating = true;
    emit changed();
    platform::startGuarded(this, runCancel(session()));
}

// The flag is lowered whether or not the cloud agreed. The pending change is dropped only on
// success; after a refusal it stays on show and can be cancelled again.
QCoro::Task<void> ChangeEmailPanelModel::runCancel(QPointer<CloudSession> session) {
    const QPointer<ChangeEmailPanelModel> self(this);
    auto cancelling = cancelEmailChange(session->api());
    auto guarded = succeedOrShow(std::move(cancelling), snackShower(), genericFailureText(shownWording()),
                                 "Cancelling the email change");
    const bool cancelled = co_await std::move(guarded);
    if (!self)
        co_return;
    _updating = false;
    if (cancelled) {
        _change.reset();
        _snacks.show(_page, text("changeCancelled"));
    }
    emit changed();
    emit cancelEnded();
}

} // namespace brenvik

#include "moc_change_email_panel.cpp"
