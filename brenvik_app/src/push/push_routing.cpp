/*
 * Decides what a push message does, both on arrival and when the person opens it. _onMessage
 * answers arrivals with toasts, change signals and ringing; _openSection leads to a page, a note,
 * a conversation, a ringing call or a browser link. Paths that need a business share the same
 * steps: wait for a signed-in session, find the business among the managed ones, enter it and,
 * where a page follows, wait for its model. Push and the session may go during these waits, so
 * they are held weakly and checked again afterwards.
 */
#include "brenvik_app/src/push/push.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_changed.h"
#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/push/place_news_visit.h"
#include "brenvik_app/src/push/push_navigator.h"
#include "brenvik_remote_ui/model/remote_model.h"

#include "platform/async/clock.h"

#include <QDateTime>

#include <utility>

namespace brenvik {

namespace {

using namespace std::chrono_literals;

const QString pushCallPassedToYou = QStringLiteral("Call passed to you");

QString pushValue(const PushData& data, const char* key) {
    return data.value(QString::fromLatin1(key));
}

std::optional<QString> pushNotificationTitle(const platform::PushMessage& message) {
    return message.notification ? message.notification->title : std::nullopt;
}

std::optional<QString> pushNotificationBody(const platform::PushMessage& message) {
    return message.notification ? message.notification->body : std::nullopt;
}

// The first text that is there and not empty.
QString pushFirstOf(std::initializer_list<std::optional<QString>> texts) {
    // An empty text is passed over like a missing one, and the result is empty when none
    // qualifies.
    for (const std::optional<QString>& text : texts) {
        if (text && !text->isEmpty())
            return *text;
    }
    return {};
}

// The text as a whole must be a number: "12" gives 12, while "12a" and an empty text give none, so
// a half-read id is never used.
std::optional<qint64> pushWholeNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// An empty tenant matches nothing, and the slug counts just where the caller allows it. The result
// is a copy, so it doesn't depend on the session's list across later waits.
std::optional<Workspace> pushBusinessOf(const CloudSession& session, const QString& tenant, bool slugToo) {
    if (tenant.isEmpty())
        return std::nullopt;
    for (const Workspace& workspace : session.managedWorkspaces()) {
        if (workspace.id == tenant || (slugToo && workspace.slug == tenant))
            return workspace;
    }
    return std::nullopt;
}

} // namespace

// The order of the branches matters: the first match ends the handling. What no branch takes goes
// to onCallMessage, which ignores data that isn't an incoming call.
QCoro::Task<void> Push::_onMessage(platform::PushMessage message) {
    if (!offered())
        co_return;
    try {
        // This refers into message, which the market branch moves away; that branch must return
        // without reading data again.
        const PushData& data = message.data;
        const QString type = pushValue(data, "type");
        const std::optional<QString> title = pushNotificationTitle(message);
        const std::optional<QString> body = pushNotificationBody(message);
        if (isMarketRequestMessage(data)) {
            auto handling = onMarketMessage(std::move(message));
            co_await std::move(handling);
            co_return;
        }
        if (type == u"call_ended") {
            // The rooms are compared so that a late end of an earlier call doesn't silence a newer
            // one.
            if (_ringingCall && _ringingCall->room == pushValue(data, "room"))
                stopRingHere();
            co_return;
        }
        if (const std::optional<QString> key = conversationKeyOf(data)) {
            // Raised before the on-screen check, so listeners hear of the message even when the
            // open chat makes a line needless.
            teamMessagesChanged().raise();
            if (chatOnScreen().value() != key) {
                // A missing title becomes "New message", but one that is present and empty is left
                // out. If the body is empty too, nothing is shown.
                const QString line = joinPresent(
                    {title.value_or(QStringLiteral("New message")), body.value_or(QString())}, _separator());
                if (!line.isEmpty())
                    _showMessage(line);
            }
            co_return;
        }
        if (type == u"market_update") {
            marketOrdersChanged().bump();
            co_return;
        }
        if (type == u"call_note") {
            const QString noteTitle = pushValue(data, "title");
            if (_callNoteShower)
                _callNoteShower(noteTitle.isEmpty() ? pushCallPassedToYou : noteTitle,
                                pushFirstOf({pushValue(data, "note"), body}));
            co_return;
        }
        if (type == u"no_credit_call") {
            if (_session && _session->model()) {
                QStringList parts;
                for (const std::optional<QString>& part : {title, body}) {
                    if (part)
                        parts.append(*part);
                }
                toast(*_session->model(), joinLine(parts, _separator()));
            }
            co_return;
        }
        if (type == u"section") {
            // Bumped outside the session check, so delivery listeners are told even when there is
            // no model to toast on.
            if (pushValue(data, "kind") == u"delivery")
                deliveriesChanged().bump();
            if (_session && _session->model()) {
                const QString line = joinPresent(
                    {pushFirstOf({title, pushValue(data, "title")}), body.value_or(QString())}, _separator());
                if (!line.isEmpty())
                    toast(*_session->model(), line);
            }
            co_return;
        }
        onCallMessage(data);
    } catch (...) {
        logFailure(QStringLiteral("handling a message failed: "), std::current_exception());
    }
}

// Leads an opened message to its target. A type without a branch opens nothing, and neither does
// an incoming call that isn't a customer's. Exceptions from the steps below end here in the log.
QCoro::Task<void> Push::_openSection(platform::PushMessage message) {
    if (!offered())
        co_return;
    QPointer<Push> self(this);
    try {
        const PushData& data = message.data;
        const QString type = pushValue(data, "type");
        if (isMarketRequestMessage(data)) {
            // Passing no action asks for the requests page instead of sending a decision.
            auto answering = answerMarketRequest(data, std::nullopt);
            co_await std::move(answering);
            co_return;
        }
        if (type == u"call_note") {
            auto opening = openCallNote(std::move(message));
            co_await std::move(opening);
            co_return;
        }
        if (type == u"market_news") {
            openPlaceNews(data);
            co_return;
        }
        if (conversationKeyOf(data)) {
            auto opening = openConversation(data);
            co_await std::move(opening);
            co_return;
        }
        if (const std::optional<IncomingCall> call = IncomingCall::fromData(data)) {
            if (call->isCustomerCall()) {
                const QDateTime now = QDateTime::fromMSecsSinceEpoch(_clock->nowMs());
                // A missing send time counts as now, so the age is 0. The age must stay below the
                // limit: if that were 30 seconds, a call sent 29 seconds ago would ring and one
                // sent 30 seconds ago would not. A send time ahead of this clock gives a negative
                // age and rings too.
                const QDateTime sent = message.sentTime.value_or(now);
                if (sent.msecsTo(now) < std::chrono::milliseconds(openedCallRings).count())
                    onIncomingCall(*call);
            }
            co_return;
        }
        if (type == u"section") {
            auto opening = openSectionOf(data);
            co_await std::move(opening);
        }
    } catch (...) {
        if (self)
            logFailure(QStringLiteral("opening a message failed: "), std::current_exception());
    }
}

// Gives the session with the named business entered, or null when sign-in, lookup or entering
// fails. The longest time bounds the polling for sign-in alone; opening, entering and the model
// wait add their own. The model may still be missing on return, so callers check for it.
QCoro::Task<CloudSession*> Push::_waitForBusiness(QString tenant, std::chrono::milliseconds longest) {
    QPointer<Push> self(this);
    if (!_session && _openBusiness) {
        auto opening = _openBusiness();
        co_await std::move(opening);
        if (!self)
            co_return nullptr;
    }
    // Whole checks of 250 ms: 8 seconds give 32. Less than 250 ms gives none, and then just the
    // state found right now counts.
    const qint64 checks = longest / 250ms;
    for (qint64 check = 0; check < checks; ++check) {
        if (_session && _session->hasSignedIn())
            break;
        auto pausing = wait(250ms);
        co_await std::move(pausing);
        if (!self)
            co_return nullptr;
    }
    // Looked up again, because the loop also ends when time runs out without a sign-in.
    QPointer<CloudSession> session = _session;
    if (!session || !session->hasSignedIn())
        co_return nullptr;
    const std::optional<Workspace> business = pushBusinessOf(*session, tenant, true);
    if (!business)
        co_return nullptr;
    auto entering = enterBusiness(session, *business, EnterWhen::notReady,
                                  QStringLiteral("opening the business failed: "));
    const bool entered = co_await std::move(entering);
    if (!entered || !self || !session)
        co_return nullptr;
    auto modelling = waitForModel(session);
    co_await std::move(modelling);
    // A raw pointer leaves here, so the caller must put it in a QPointer of its own before it
    // waits again.
    co_return self ? session.data() : nullptr;
}

// Polls 30 times at half-second steps, about 15 seconds, and looks once more at the end. Null
// means no model came in time, or the session or Push is gone.
QCoro::Task<RemoteModel*> Push::waitForModel(QPointer<CloudSession> session) {
    QPointer<Push> self(this);
    for (int check = 0; check < 30; ++check) {
        if (!self || !session)
            co_return nullptr;
        if (session->model())
            co_return session->model();
        auto pausing = wait(500ms);
        co_await std::move(pausing);
    }
    co_return (self && session) ? session->model() : nullptr;
}

// Looks once a second for up to 60 passes. When time runs out it returns whatever session there
// is, possibly null or not signed in, so callers test hasSignedIn() themselves.
QCoro::Task<CloudSession*> Push::signedInSessionWithin60s() {
    QPointer<Push> self(this);
    for (int pass = 0; pass < 60; ++pass) {
        if (_session && _session->hasSignedIn())
            break;
        // Asked for in the first pass alone, so a slow start isn't triggered again every second.
        if (pass == 0 && !_session && _openBusiness) {
            auto opening = _openBusiness();
            co_await std::move(opening);
            if (!self)
                co_return nullptr;
            if (_session && _session->hasSignedIn())
                break;
        }
        auto pausing = wait(1s);
        co_await std::move(pausing);
        if (!self)
            co_return nullptr;
    }
    co_return _session.data();
}

QCoro::Task<void> Push::openCallNote(platform::PushMessage message) {
    QPointer<Push> self(this);
    auto finding = signedInSessionWithin60s();
    QPointer<CloudSession> session = co_await std::move(finding);
    if (!self || !session || !session->hasSignedIn())
        co_return;
    const PushData& data = message.data;
    const std::optional<Workspace> business = pushBusinessOf(*session, pushValue(data, "tenant"), false);
    if (!business)
        co_return;
    // With EnterWhen::another, a business that is already open is not entered again, whatever its
    // stage.
    auto entering =
        enterBusiness(session, *business, EnterWhen::another, QStringLiteral("opening the note failed: "));
    const bool entered = co_await std::move(entering);
    if (!entered || !self || !session)
        co_return;
    auto modelling = waitForModel(session);
    RemoteModel* model = co_await std::move(modelling);
    if (!self)
        co_return;
    // The calls page needs a model, but the note doesn't: it is still shown when none came in
    // time.
    if (model)
        model->showPage(harlune::ui::PageId::calls);
    if (_callNoteShower) {
        QString title = pushFirstOf({pushValue(data, "title"), pushNotificationTitle(message)});
        _callNoteShower(title.isEmpty() ? pushCallPassedToYou : title,
                        pushFirstOf({pushValue(data, "note"), pushNotificationBody(message)}));
    }
}

void Push::openPlaceNews(const PushData& data) {
    const QString place = pushValue(data, "place");
    if (place.isEmpty())
        return;
    const QString sendKey = QStringLiteral("send");
    // Set before the customer side opens, so the request is already there when that side looks for
    // it. A missing "send" stays distinct from an empty one: the first gives none, the second an
    // empty text.
    placeNewsVisit().set(PlaceNewsRequest{
        place, data.contains(sendKey) ? std::optional<QString>(data.value(sendKey)) : std::nullopt});
    if (_openCustomerSide)
        _openCustomerSide();
}

QCoro::Task<void> Push::openConversation(PushData data) {
    QPointer<Push> self(this);
    const QString type = pushValue(data, "type");
    const QString name = pushValue(data, "name");
    if (type == u"support_message") {
        // Support belongs to no business, so this branch skips the wait below and prefers the api
        // of _auth over the session's. For the customer kind the navigator is left null, so
        // nothing opens.
        ControlApi* api = _auth ? &_auth->api() : (_session ? &_session->api() : nullptr);
        PushNavigator* navigator = _kind == u"customer" ? nullptr : _navigator;
        if (api && navigator && navigator->hasCurrent())
            navigator->openSupport(*api, pushWholeNumber(pushValue(data, "ticket")), _kind,
                                   QStringLiteral("Support notification"));
        co_return;
    }
    // Data that names a market order ends here, before a business is waited for or entered.
    if (!pushValue(data, "market_order").isEmpty())
        co_return;
    std::optional<qint64> app;
    std::optional<qint64> order;
    // Checked before the wait, so unreadable ids don't cause a business to be entered. Past this
    // block both numbers are set for an order message, which the dereferences below rely on.
    if (type == u"order_message") {
        app = pushWholeNumber(pushValue(data, "app"));
        order = pushWholeNumber(pushValue(data, "order"));
        if (!app || !order) {
            // Another order's page would be a wrong one: open none.
            log(QStringLiteral("[push] an order message without a readable app and order was not opened"));
            co_return;
        }
    }
    auto waiting = _waitForBusiness(pushValue(data, "tenant"), openWait);
    QPointer<CloudSession> session = co_await std::move(waiting);
    if (!self || !session || !session->workspace() || !session->model() || !_navigator ||
        !_navigator->hasCurrent())
        co_return;
    // The ids below come from the opened workspace, because the tenant in the message may be a
    // slug.
    const Workspace business = *session->workspace();
    if (type == u"order_message") {
        // The contact value picks the page: "order" opens the customer contact page, anything else
        // a chat on the same app and order. The navigator takes ownership of that chat.
        if (pushValue(data, "contact") == u"order") {
            _navigator->openOrderContact(session->api(), business.id, *app, *order);
            co_return;
        }
        _navigator->openTeamChat(std::make_unique<DriverOrderChat>(session->api(), business.id, *app, *order),
                                 name.isEmpty() ? QStringLiteral("Your customer") : name, true,
                                 longestVoiceNote);
        co_return;
    }
    // What is left are the two team message types. The chat is told apart by the driver value and
    // titled with the sender's name or, without one, the business's.
    _navigator->openTeamChat(
        std::make_unique<ManagerSideChat>(session->api(), business.id, pushValue(data, "driver")),
        name.isEmpty() ? business.name : name, false, longestVoiceNote);
}

QCoro::Task<void> Push::openSectionOf(PushData data) {
    QPointer<Push> self(this);
    auto finding = signedInSessionWithin60s();
    QPointer<CloudSession> session = co_await std::move(finding);
    if (!self || !session || !session->hasSignedIn())
        co_return;
    const QString tenant = pushValue(data, "tenant");
    const std::optional<Workspace> business = pushBusinessOf(*session, tenant, false);
    // A section-only business is shown inside the app, so it is entered and no link is asked for.
    if (business && business->isSectionOnly()) {
        auto entering = enterBusiness(session, *business, EnterWhen::notReady,
                                      QStringLiteral("opening the section failed: "));
        co_await std::move(entering);
        co_return;
    }
    // A business named but not the person's: no other business's page stands in for it.
    if (!tenant.isEmpty() && !business)
        co_return;
    if (!session->workspace())
        co_return;
    try {
        // Thrown and caught within this method, so a missing link source, a failed request and a
        // browser that won't open end in the same kind of log entry.
        if (!_options.sectionLink)
            throw std::runtime_error("no section link on this build");
        auto asking = _options.sectionLink(session->api(), session->workspace()->id);
        const QUrl link = co_await std::move(asking);
        if (!self)
            co_return;
        const platform::UrlOpener opener = _options.openUrl ? _options.openUrl : platform::systemUrlOpener();
        if (!opener(link))
            throw std::runtime_error("no browser took the link");
    } catch (...) {
        if (self)
            logFailure(QStringLiteral("opening the section failed: "), std::current_exception());
    }
}

// True means the business is open and both Push and the session still exist. A failed entry is
// logged with the caller's wording and becomes false, so callers need no catch of their own.
QCoro::Task<bool> Push::enterBusiness(QPointer<CloudSession> session, Workspace business, EnterWhen when,
                                      QString failure) {
    QPointer<Push> self(this);
    if (!session)
        co_return false;
    const bool current = session->workspace() && session->workspace()->id == business.id;
    // For the business already open, EnterWhen::another returns at once, while EnterWhen::notReady
    // does so just at the ready stage and otherwise enters it again. A different business is
    // entered in both cases.
    if (current && (when == EnterWhen::another || session->stage() == CloudStage::ready))
        co_return true;
    try {
        auto entering = session->enterWorkspace(std::move(business));
        co_await std::move(entering);
    } catch (...) {
        if (self)
            logFailure(failure, std::current_exception());
        co_return false;
    }
    co_return bool(self) && bool(session);
}

} // namespace brenvik
