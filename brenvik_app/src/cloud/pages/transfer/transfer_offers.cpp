/*
 * Lists the businesses offered to the signed-in person and carries out taking or declining one. A
 * load replaces the list, cards() turns it into rows for the view, and the view hands a row's id
 * back to accept() or decline(). Taking opens a dialog backed by TransferAcceptDialogState, whose
 * answers decide whether a request is sent and what it carries. The flags _loading, _updating and
 * _acting mark running work and hold back new work. The coroutines check after a wait that this
 * object still exists before they touch it again.
 */
#include "brenvik_app/src/cloud/pages/transfer/transfer_offers.h"

#include "brenvik_app/src/cloud/email_link.h"
#include "brenvik_app/src/cloud/pages/transfer/transfer_requests.h"
#include "brenvik_app/src/cloud/pages/transfer/transfer_texts.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_environment/api_exception.h"
#include "brenvik_environment/server_region.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include "platform/async/start_guarded.h"

#include <QUrl>
#include <QVariantMap>

#include <utility>

namespace brenvik {

namespace {

// An offer without a sender's address still needs someone to name in its sentence, so the words
// for its owner stand in.
QString senderOf(const BusinessTransfer& offer, const QString& wording) {
    const QString from = offer.text("fromEmail");
    return from.isEmpty() ? transferText("itsOwner", wording) : isolatedAddress(from);
}

} // namespace

// The title, the text and the help label are made once here, as their properties are constant. An
// offer that needs no terms starts with them accepted, so take() works at once.
TransferAcceptDialogState::TransferAcceptDialogState(const BusinessTransfer& offer, QString wording,
                                                     QDateTime now, QObject* parent)
    : platform::Notifier(parent)
    , _wording(std::move(wording))
    , _handover(offer.text("kind") == u"handover")
    , _termsAccepted(!offer.flag("needsTerms")) {
    _title = transferText("takeTitle", _wording, {{"business", offer.text("business")}});
    if (_handover) {
        _text = transferText("handoverText", _wording);
    } else {
        const std::optional<QDateTime> at = offer.date("effectiveAt");
        const QString sender = senderOf(offer, _wording);
        // A date equal to now counts as reached: with now at 12:00, an offer effective at 12:00 or
        // without a date reads as given now, while one effective at 12:01 names its date.
        if (!at || *at <= now)
            _text = transferText("givingNow", _wording, {{"sender", sender}});
        else
            _text = transferText("givingFrom", _wording,
                                 {{"sender", sender}, {"date", transferDateText(at, _wording), false}});
    }
    _keepHelpLabel =
        transferText("keepHelp", _wording, {{"days", transferDaysText(offer.staffHelpDays()), false}});
}

QString TransferAcceptDialogState::termsLabel() const {
    return transferText("acceptTerms", _wording);
}

QString TransferAcceptDialogState::readTermsLabel() const {
    return transferText("readTerms", _wording);
}

QString TransferAcceptDialogState::termsHint() const {
    return transferText("termsNeeded", _wording);
}

QString TransferAcceptDialogState::notNowLabel() const {
    return transferText("notNow", _wording);
}

QString TransferAcceptDialogState::takeLabel() const {
    return transferText("takeIt", _wording);
}

void TransferAcceptDialogState::setTermsAccepted(bool accepted) {
    // Leaving on an unchanged value keeps a two-way binding from notifying in circles.
    if (_termsAccepted == accepted)
        return;
    _termsAccepted = accepted;
    notifyListeners();
}

void TransferAcceptDialogState::setKeepHelp(bool keep) {
    if (_keepHelp == keep)
        return;
    _keepHelp = keep;
    notifyListeners();
}

void TransferAcceptDialogState::readTerms() {
    // Without a current region the terms of the `ir` region open.
    const ServerRegion region = currentRegion().value_or(ServerRegion::ir);
    openInBrowser(QUrl(regionUrl(region) + QStringLiteral("/terms/")));
}

void TransferAcceptDialogState::take() {
    if (!_termsAccepted)
        return;
    // Set before the signal, so that whoever handles answered() already reads taken() as true.
    // Closing the dialog in another way leaves it false, which acceptSteps() treats as "not now".
    _taken = true;
    emit answered();
}

TransferOffersState::TransferOffersState(QObject* parent)
    : SessionView(parent) {}

void TransferOffersState::setPage(QQuickItem* page) {
    if (_page == page)
        return;
    _page = page;
    emit changed();
}

QString TransferOffersState::shownWording() const {
    return transferWording(wording(), this);
}

QString TransferOffersState::text(const char* key) const {
    return transferText(key, shownWording());
}

bool TransferOffersState::shown() const {
    // A load or an error shows the section even with an empty list; otherwise the progress and
    // "Try again" would have no place to appear.
    if (_loading || _error)
        return true;
    for (const BusinessTransfer& offer : _offers) {
        if (offer.status() == u"waiting" || offer.status() == u"accepted")
            return true;
    }
    return false;
}

QVariantList TransferOffersState::cards() const {
    const QString in = shownWording();
    // Two lists keep the answered order within each group, and offers of another status get no
    // card. For example, accepted A, waiting B, finished C and waiting D come out as B, D, A.
    QVariantList waiting;
    QVariantList accepted;
    for (const BusinessTransfer& offer : _offers) {
        const QString status = offer.status();
        if (status == u"waiting") {
            const QString subtitle = offer.text("kind") == u"handover"
                                         ? transferText("handoverSubtitle", in)
                                         : transferText("fromLine", in, {{"x", senderOf(offer, in)}});
            waiting.append(QVariantMap{{QStringLiteral("id"), offer.id()},
                                       {QStringLiteral("title"), offer.text("business")},
                                       {QStringLiteral("subtitle"), subtitle},
                                       {QStringLiteral("accepted"), false}});
        } else if (status == u"accepted") {
            const std::optional<QDateTime> at = offer.date("effectiveAt");
            const QString subtitle =
                at ? transferText("acceptedFrom", in, {{"date", transferDateText(at, in), false}})
                   : transferText("acceptedNoDate", in);
            accepted.append(QVariantMap{{QStringLiteral("id"), offer.id()},
                                        {QStringLiteral("title"), offer.text("business")},
                                        {QStringLiteral("subtitle"), subtitle},
                                        {QStringLiteral("accepted"), true}});
        }
    }
    return waiting + accepted;
}

QString TransferOffersState::title() const {
    return text("offeredTitle");
}

QString TransferOffersState::progressText() const {
    return _loading ? text("loading") : text("updating");
}

QString TransferOffersState::retryLabel() const {
    return text("tryAgain");
}

QString TransferOffersState::declineLabel() const {
    return text("decline");
}

QString TransferOffersState::takeLabel() const {
    return text("takeIt");
}

void TransferOffersState::sessionSet() {
    // Only the first call loads; a session set later does not start a load by itself.
    if (_loadStarted)
        return;
    _loadStarted = true;
    load();
}

void TransferOffersState::showSnack(const QString& message) {
    // The page is a guarded pointer, so a message that comes after the view is gone, or before it
    // is set, is dropped.
    if (_page)
        _snack = harlune::ui::showSnack(_page, message);
}

// Answers a copy, since a reload can replace the list while an action still works with the offer.
// None means that the id is not in the present list, as with a card from before a reload.
std::optional<BusinessTransfer> TransferOffersState::offer(const QString& id) const {
    for (const BusinessTransfer& listed : _offers) {
        if (listed.id() == id)
            return listed;
    }
    return std::nullopt;
}

void TransferOffersState::load() {
    // A running load or request turns this call away without queueing it, so callers that want a
    // reload must clear _updating first.
    if (_loading || _updating || !session())
        return;
    _loading = true;
    _error.reset();
    emit changed();
    platform::startGuarded(this, runLoad(session()));
}

QCoro::Task<void> TransferOffersState::runLoad(QPointer<CloudSession> session) {
    // The coroutine can outlive this object, so the guard is taken before the first wait and
    // checked after it, ahead of any member.
    const QPointer<TransferOffersState> self(this);
    std::optional<std::vector<BusinessTransfer>> answered;
    std::exception_ptr failure;
    try {
        auto loading = transferOffers(session->api());
        answered = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (answered)
        _offers = std::move(*answered);
    // A failed load keeps the former offers in the list, but the error disables their actions
    // through actionsEnabled() until a new load starts and succeeds.
    if (failure)
        _error = transferFailureText("Loading the transfer offers", failure, shownWording());
    _loading = false;
    emit changed();
    emit loadEnded();
}

void TransferOffersState::accept(const QString& id) {
    const std::optional<BusinessTransfer> found = offer(id);
    // The page is required because the dialog opens in it. The status is checked again here, as
    // the id may come from a card whose offer has since changed.
    if (!actionsEnabled() || !found || found->status() != u"waiting" || !session() || !_page)
        return;
    // Covers the time the dialog is open, when _updating is still false, so a second dialog cannot
    // be opened beside it.
    _acting = true;
    emit changed();
    platform::startGuarded(this, runAccept(session(), *found));
}

QCoro::Task<void> TransferOffersState::runAccept(QPointer<CloudSession> session, BusinessTransfer offer) {
    const QPointer<TransferOffersState> self(this);
    std::exception_ptr failure;
    try {
        // The steps end early in several places; awaiting them from here gives each of those ends
        // the same clearing of flags and the same acceptEnded(). A failure while entering the
        // business is also caught here.
        auto steps = acceptSteps(session, std::move(offer));
        co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showSnack(transferFailureText("Taking the business", failure, shownWording()));
    _updating = false;
    _acting = false;
    emit changed();
    emit acceptEnded();
}

QCoro::Task<void> TransferOffersState::acceptSteps(QPointer<CloudSession> session, BusinessTransfer offer) {
    const QPointer<TransferOffersState> self(this);
    // The wording is fixed for the dialog and the success messages of this take, even if the shown
    // wording changes while the dialog is open.
    const QString in = shownWording();
    const QDateTime current = now ? now() : QDateTime::currentDateTime();
    auto* dialog = new TransferAcceptDialogState(offer, in, current);
    // The dialog's state may be destroyed before the wait ends. The guard is then null, `taken`
    // stays false and nothing is sent.
    const QPointer<TransferAcceptDialogState> guard(dialog);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(dialog)},
                           {QStringLiteral("wording"), in}};
    auto showing = harlune::ui::showOverlayDialog(
        _page, QUrl(QStringLiteral("qrc:/Brenvik/Money/TransferAcceptDialog.qml")), std::move(properties),
        dialog);
    // Emitted before the wait, so a listener can answer the dialog while this coroutine is
    // suspended on it.
    emit acceptAsked(dialog);
    co_await std::move(showing);
    bool taken = false;
    bool keepHelp = false;
    if (guard) {
        taken = guard->taken();
        // The choice to keep help counts only for a handover; for another kind it is sent as not
        // chosen, whatever the state holds.
        keepHelp = guard->handover() && guard->keepHelp();
    }
    if (!self || !session || !taken)
        co_return;
    // A copy, so that the later comparison notices a link that was replaced during the request.
    // The token goes along only when the link names this offer: with a link for "a", taking "b"
    // sends no token and leaves the link pending.
    const std::optional<EmailLink> link = pendingTransferLink();
    const bool linkNamesIt = link && link->id && *link->id == offer.id();
    std::optional<QString> token;
    if (linkNamesIt && !link->token.isEmpty())
        token = link->token;
    // Raised only now, after the yes, because until here no request was running and there was no
    // progress to show.
    _updating = true;
    emit changed();
    auto sending = acceptTransferOffer(session->api(), offer.id(), keepHelp, std::move(token));
    std::optional<BusinessTransfer> answer;
    std::exception_ptr failure;
    try {
        answer = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Must be cleared before the load() further down, which would otherwise return without
    // loading.
    _updating = false;
    emit changed();
    if (failure) {
        showSnack(transferFailureText("Taking the business", failure, shownWording()));
        co_return;
    }
    // Only the link of this very offer is spent; another offer's stays for its own.
    if (linkNamesIt && pendingTransferLink() == link)
        pendingTransferLink().reset();
    const QString business = offer.text("business");
    // The wait either filled the answer or threw, and a failure has already left, so reading the
    // answer is valid here.
    if (answer->finished()) {
        showSnack(transferText("isYours", in, {{"business", business}}));
        // The session is checked again because it may have gone while the request ran. Entering
        // the business takes the place of a reload.
        if (session) {
            auto entering = session->openTransferredBusiness(answer->text("tenantId"));
            co_await std::move(entering);
        }
        co_return;
    }
    // The transfer is accepted but not finished, so the person stays here and the reload fetches
    // the offer's new state.
    const std::optional<QDateTime> at = answer->date("effectiveAt");
    if (at)
        showSnack(transferText("acceptedSnack", in,
                               {{"business", business}, {"date", transferDateText(at, in), false}}));
    else
        showSnack(transferText("acceptedNoDate", in));
    if (self) {
        _acting = false;
        load();
    }
}

void TransferOffersState::decline(const QString& id) {
    const std::optional<BusinessTransfer> found = offer(id);
    if (!actionsEnabled() || !found || !session())
        return;
    // Declining asks nothing first and needs no page; without one, only the message of a failure
    // is lost.
    _updating = true;
    emit changed();
    platform::startGuarded(this, runDecline(session(), id));
}

QCoro::Task<void> TransferOffersState::runDecline(QPointer<CloudSession> session, QString id) {
    const QPointer<TransferOffersState> self(this);
    std::exception_ptr failure;
    try {
        auto declining = declineTransferOffer(session->api(), id);
        co_await std::move(declining);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Cleared before load(), which refuses to run during an update. After a failure the list stays
    // as it was and can be acted on again.
    _updating = false;
    emit changed();
    if (failure)
        showSnack(transferFailureText("Declining the business", failure, shownWording()));
    else
        load();
    // Marks the end of the decline itself; the reload started above may still be running.
    emit declineEnded();
}

} // namespace brenvik

#include "moc_transfer_offers.cpp"
