/*
 * Drives the panel through which an owner gives the business to someone else: it loads the current
 * transfer, starts a new one and cancels a pending one. Each action has a plain entry method that
 * checks and sets the busy flags, then a guarded coroutine that does the waiting and clears them.
 * The loaded _view feeds the texts, and a successful start or cancel loads it again. _loading,
 * _updating and _starting keep the actions from overlapping, and every change to them is followed
 * by changed() so that the view reads the texts again.
 */
#include "brenvik_app/src/cloud/pages/transfer/give_business_panel.h"

#include "brenvik_app/src/cloud/pages/transfer/transfer_asks.h"
#include "brenvik_app/src/cloud/pages/transfer/transfer_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include "platform/async/start_guarded.h"

#include <utility>

namespace brenvik {

GiveBusinessPanelState::GiveBusinessPanelState(QObject* parent)
    : SessionView(parent) {}

void GiveBusinessPanelState::setPage(QQuickItem* page) {
    if (_page == page)
        return;
    _page = page;
    emit changed();
}

bool GiveBusinessPanelState::shown() const {
    // Tests the session and the workspace before the role. load() and cancel() rely on this when
    // they dereference session()->workspace() right after asking shown().
    return session() && session()->workspace() && session()->workspace()->role == u"owner";
}

QString GiveBusinessPanelState::shownWording() const {
    return transferWording(wording(), this);
}

QString GiveBusinessPanelState::text(const char* key) const {
    return transferText(key, shownWording());
}

QString GiveBusinessPanelState::chipText() const {
    if (!hasTransfer())
        return {};
    const QString status = _view->transfer->status();
    if (status == u"confirming")
        return text("chipConfirming");
    if (status == u"accepted")
        return text("chipAccepted");
    // Any status other than the two above counts as waiting; transferLine() falls back the same
    // way.
    return text("chipWaiting");
}

QString GiveBusinessPanelState::toLine() const {
    if (!hasTransfer())
        return {};
    return transferText("toLine", shownWording(), {{"x", isolatedAddress(_view->transfer->text("toEmail"))}});
}

QString GiveBusinessPanelState::transferLine() const {
    if (!hasTransfer())
        return {};
    const BusinessTransfer& transfer = *_view->transfer;
    const QString in = shownWording();
    // A transfer being confirmed is described by its confirmation deadline, the others by the day
    // they take effect. "accepted" with an "effectiveAt" gives "acceptedOn", while "confirming"
    // without a "confirmBy" gives the dateless "confirmNoDate".
    if (transfer.status() == u"confirming") {
        const std::optional<QDateTime> by = transfer.date("confirmBy");
        if (!by)
            return text("confirmNoDate");
        return transferText("confirmBy", in, {{"date", transferDateText(by, in), false}});
    }
    const std::optional<QDateTime> at = transfer.date("effectiveAt");
    if (!at)
        return text("noDate");
    return transferText(transfer.status() == u"accepted" ? "acceptedOn" : "waitingOn", in,
                        {{"date", transferDateText(at, in), false}});
}

bool GiveBusinessPanelState::startEnabled() const {
    // A failed load blocks starting until a later load() clears _error, even if an earlier _view
    // still says canStart.
    return !_loading && !_updating && !_starting && !_error && _view && _view->canStart &&
           transferAsks().ready();
}

QString GiveBusinessPanelState::title() const {
    return text("giveTitle");
}

QString GiveBusinessPanelState::intro() const {
    return text("giveIntro");
}

QString GiveBusinessPanelState::progressText() const {
    return _loading ? text("loading") : text("updating");
}

QString GiveBusinessPanelState::retryLabel() const {
    return text("tryAgain");
}

QString GiveBusinessPanelState::cancelLabel() const {
    return text("cancelTransfer");
}

QString GiveBusinessPanelState::cannotText() const {
    return text("cannotNow");
}

QString GiveBusinessPanelState::startLabel() const {
    return text("startButton");
}

void GiveBusinessPanelState::sessionSet() {
    // Only the first session triggers a load from here; later calls change nothing.
    if (_loadStarted)
        return;
    _loadStarted = true;
    load();
}

void GiveBusinessPanelState::showSnack(const QString& message) {
    if (_page)
        _snack = harlune::ui::showSnack(_page, message);
}

void GiveBusinessPanelState::load() {
    // Returns silently while a load or an update is running, so a caller that wants a reload must
    // clear _updating first.
    if (!shown() || _loading || _updating)
        return;
    _loading = true;
    _error.reset();
    emit changed();
    platform::startGuarded(this, runLoad(session(), session()->workspace()->id));
}

QCoro::Task<void> GiveBusinessPanelState::runLoad(QPointer<CloudSession> session, QString tenantId) {
    // The panel may be destroyed during the wait, so it is watched from here and no member is
    // touched after the wait until it is known to exist.
    const QPointer<GiveBusinessPanelState> self(this);
    std::optional<TransferView> answered;
    std::exception_ptr failure;
    try {
        auto loading = loadTransferView(session->api(), tenantId);
        answered = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A failed load leaves the previous _view in place and only adds the error text.
    if (answered)
        _view = std::move(answered);
    if (failure)
        _error = transferFailureText("Loading the business transfer", failure, shownWording());
    _loading = false;
    emit changed();
    emit loadEnded();
}

void GiveBusinessPanelState::start() {
    if (!startEnabled() || !session() || !_page || !shown())
        return;
    _starting = true;
    emit changed();
    platform::startGuarded(this, runStart(session(), session()->workspace()->id));
}

// Wraps startSteps() so that the busy flags are cleared and startEnded() is emitted however the
// steps end: dialog dismissed, request failed or transfer started. Only a destroyed panel skips
// this.
QCoro::Task<void> GiveBusinessPanelState::runStart(QPointer<CloudSession> session, QString tenantId) {
    const QPointer<GiveBusinessPanelState> self(this);
    std::exception_ptr failure;
    try {
        auto steps = startSteps(session, tenantId);
        co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showSnack(transferFailureText("Starting the business transfer", failure, shownWording()));
    _updating = false;
    _starting = false;
    emit changed();
    emit startEnded();
}

QCoro::Task<void> GiveBusinessPanelState::startSteps(QPointer<CloudSession> session, QString tenantId) {
    const QPointer<GiveBusinessPanelState> self(this);
    // Page, asks and wording are held locally for the whole sequence, so the dialogs keep one
    // wording even if the panel's changes while they are open.
    const QPointer<QQuickItem> page = _page;
    const TransferAsks asks = transferAsks();
    const QString in = shownWording();
    const QString business = session->workspace() ? session->workspace()->name : QString();
    const QString dialogTitle = transferText("giveDialogTitle", in, {{"business", business}});
    const QString body =
        transferText("giveBody", in, {{"days", transferDaysText(_view ? _view->waitDays : 7), false}});
    const QList<QPair<QString, QString>> fields{
        {QStringLiteral("give-email"), transferText("theirEmail", in)},
        {QStringLiteral("give-name"), transferText("theirName", in)}};
    // value(0) gives an empty string for an empty list, so the check is simply false then.
    // "ann@example" passes and "ann" does not; nothing more of the address is checked here.
    std::function<bool(const QStringList&)> hasAt = [](const QStringList& values) {
        return values.value(0).contains(u'@');
    };
    auto asking =
        asks.askText(page, dialogTitle, body, transferText("continue", in), fields, std::move(hasAt));
    const std::optional<QStringList> values = co_await std::move(asking);
    // No answer ends the sequence quietly, without a message; runStart() then resets _starting.
    if (!self || !session || !page || !values || values->isEmpty())
        co_return;
    const QString toEmail = values->value(0);
    const QString toName = values->value(1);
    const QStringList methods = _view ? _view->methods : QStringList{QStringLiteral("email")};
    auto checking = asks.freshCheck(page, session->api(), transferText("giveItAway", in), methods,
                                    transferText("confirmItsYou", in));
    std::optional<TransferProof> proof = co_await std::move(checking);
    if (!self || !session || !proof)
        co_return;
    // Set only once the proof is there, so the panel does not count as updating while the dialogs
    // are open.
    _updating = true;
    emit changed();
    auto sending = startTransfer(session->api(), tenantId, std::move(*proof), toEmail, toName);
    // An optional still holds its moved-from value, so it is emptied before the wait instead of
    // keeping a proof object in the coroutine frame.
    proof.reset();
    std::optional<BusinessTransfer> started;
    std::exception_ptr failure;
    try {
        started = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    _updating = false;
    emit changed();
    // Handled here without rethrowing, so runStart() does not show a second message; its own catch
    // serves the steps before the request.
    if (failure) {
        showSnack(transferFailureText("Starting the business transfer", failure, shownWording()));
        co_return;
    }
    // The session can end while the request runs, in which case a general wording replaces the
    // account's address.
    const QString address = session && session->me() ? isolatedAddress(session->me()->account.email)
                                                     : transferText("yourEmail", in);
    showSnack(transferText("startedSnack", in, {{"x", address}}));
    _starting = false;
    // Works only because _updating was cleared above, as load() refuses to run during an update.
    load();
}

void GiveBusinessPanelState::cancel() {
    if (!cancelEnabled() || !hasTransfer() || !shown())
        return;
    _updating = true;
    emit changed();
    platform::startGuarded(this, runCancel(session(), session()->workspace()->id));
}

QCoro::Task<void> GiveBusinessPanelState::runCancel(QPointer<CloudSession> session, QString tenantId) {
    const QPointer<GiveBusinessPanelState> self(this);
    std::exception_ptr failure;
    try {
        auto cancelling = cancelTransfer(session->api(), tenantId);
        co_await std::move(cancelling);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Cleared before the reload below for the same reason as in startSteps().
    _updating = false;
    emit changed();
    if (failure) {
        showSnack(transferFailureText("Cancelling the business transfer", failure, shownWording()));
    } else {
        showSnack(text("cancelledSnack"));
        load();
    }
    // Emitted after success and failure alike. It reports the end of the cancelling, while
    // loadEnded() reports the end of the reload.
    emit cancelEnded();
}

} // namespace brenvik

#include "moc_give_business_panel.cpp"
