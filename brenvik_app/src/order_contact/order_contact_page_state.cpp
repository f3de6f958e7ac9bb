/*
 * Keeps an order's message thread current on a page and runs what the user does there. A repeating
 * timer, user actions and confirmed contact details all lead to one shared fetch, whose answer
 * replaces the thread and contact flags together. Actions run one at a time: do the work, wait for
 * a fetch begun after it, then release the page. Replacing the cloud client raises a generation
 * number, and coroutines compare it after waiting so that late answers for an earlier client are
 * dropped. Nothing is polled before the page is started, and disposal is final.
 */
#include "brenvik_app/src/order_contact/order_contact_page_state.h"

#include "brenvik_app/l10n/business_locale.h"
#include "brenvik_app/src/calls/team_calls.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/order_contact/guest_order_email_card.h"
#include "brenvik_app/src/order_contact/guest_order_phone_card.h"
#include "brenvik_app/src/order_contact/order_contact_api.h"
#include "brenvik_app/src/order_contact/order_contact_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/once_result.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(contactPageLog, "brenvik.order_contact.page")

bool contactFlagOf(const Json& answer, const char* key) {
    // Only a JSON true counts; the text "true" or a null reads as false, so an incomplete answer
    // keeps contact closed.
    return platform::fields::member(answer, key) == Json(true);
}

// Waits until the fetch is over; at once when it is already or there is none.
QCoro::Task<void> contactLoadOver(std::shared_ptr<platform::OnceResult> flight) {
    if (!flight)
        co_return;
    auto waiting = flight->wait();
    co_await std::move(waiting);
}

} // namespace

OrderContactPageState::OrderContactPageState(QObject* parent)
    : QObject(parent) {
    // The counter and the send button are computed from the field's text, so each edit has to
    // announce a change.
    connect(&_field, &harlune::ui::TextController::textChanged, this, &OrderContactPageState::changed);
}

OrderContactPageState::~OrderContactPageState() {
    // Stops the timer first: its callback holds a plain pointer to this object.
    dispose();
    // Whoever still waits on the fetch wakes on a later turn and finds the page gone.
    if (const std::shared_ptr<platform::OnceResult> flight = std::exchange(_pendingLoad, nullptr))
        flight->finish();
}

void OrderContactPageState::setApi(std::shared_ptr<OrderContactApi> thread,
                                   std::shared_ptr<GuestOrderEmailApi> email,
                                   std::shared_ptr<GuestOrderPhoneApi> phone) {
    // The same thread client keeps the messages, the typed text and a running fetch; just the
    // clients for the confirmation cards are swapped.
    if (thread == _api) {
        _emailApi = std::move(email);
        _phoneApi = std::move(phone);
        emit changed();
        return;
    }
    _api = std::move(thread);
    _emailApi = std::move(email);
    _phoneApi = std::move(phone);
    resetForNewApi();
}

void OrderContactPageState::resetForNewApi() {
    // Must come before anything new starts. Loads and actions of the former client remember the
    // old number and leave the state alone when they wake.
    ++_apiGeneration;
    _messagesJson = Json::array();
    _canContact = false;
    _emailAvailable = _emailVerified = _phoneAvailable = _phoneVerified = false;
    _loading = true;
    // An action cut off by the new generation returns without touching this flag, so it has to be
    // released here or the page would stay busy.
    _busy = false;
    _error = nullptr;
    _errorFromLoad = false;
    // The old fetch runs out on its own; its answer no longer belongs here.
    _pendingLoad.reset();
    _field.setText(QString());
    rebuildRows();
    // Before the start there is nothing to fetch for; start() does its own refresh.
    if (_started && !_disposed)
        refresh();
}

void OrderContactPageState::setCall(CallAction call) {
    _call = std::move(call);
    emit changed();
}

QObject* OrderContactPageState::sessionObject() const {
    return _session.data();
}

void OrderContactPageState::setSessionObject(QObject* session) {
    // An object of another type casts to null and is treated as no session.
    auto* given = qobject_cast<CloudSession*>(session);
    if (given == _session)
        return;
    // Otherwise the end of the former session would clear the client made for the new one.
    if (_session)
        disconnect(_session, &QObject::destroyed, this, nullptr);
    _session = given;
    // The client holds the session's ControlApi: it goes with the session.
    if (_session)
        connect(_session, &QObject::destroyed, this, [this] {
            _session = nullptr;
            // Raises the generation as well, so answers still under way for the lost session are
            // ignored.
            setApi(nullptr, nullptr, nullptr);
        });
    inputsMoved();
}

void OrderContactPageState::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    inputsMoved();
}

void OrderContactPageState::setApp(qint64 app) {
    if (app == _app)
        return;
    _app = app;
    inputsMoved();
}

void OrderContactPageState::setOrder(qint64 order) {
    if (order == _order)
        return;
    _order = order;
    inputsMoved();
}

void OrderContactPageState::setToken(const QString& token) {
    if (token == _token)
        return;
    _token = token;
    inputsMoved();
}

void OrderContactPageState::inputsMoved() {
    emit inputsChanged();
    // Before the page starts the inputs settle one by one; it makes its client once, when it starts.
    if (_started)
        makeOwnApi();
}

void OrderContactPageState::makeOwnApi() {
    if (!_session || _tenant.isEmpty())
        return;
    // A new object never equals the current client, so once the page has started, each changed
    // input empties the thread and the typed text and fetches again. An empty token becomes none,
    // which leaves the "t" query out.
    setApi(std::make_shared<HttpOrderContactApi>(_session->api(), _tenant, _app, _order,
                                                 _token.isEmpty() ? std::nullopt
                                                                  : std::optional<QString>(_token)));
    // The call action copies tenant, app and order, so it is rebuilt whenever they move.
    if (_callsCustomer)
        setCall(customerCall());
}

void OrderContactPageState::setCallsCustomer(bool calls) {
    if (calls == _callsCustomer)
        return;
    _callsCustomer = calls;
    inputsMoved();
}

OrderContactPageState::CallAction OrderContactPageState::customerCall() {
    // Tenant, app and order are copied, so a call under way keeps the order it was begun for. The
    // page and the session are held weakly and checked before use.
    return [self = QPointer<OrderContactPageState>(this), session = _session, tenant = _tenant, app = _app,
            order = _order]() -> QCoro::Task<void> {
        if (!self || !session)
            co_return;
        const QString name = orderContactWord(QStringLiteral("yourCustomer"), self->_wording);
        // A shared pointer of its own keeps the call service alive until the call has been placed.
        std::shared_ptr<TeamCalls> calls = callServices().teamCalls;
        auto placing = calls->callOrderCustomer(session->api(), tenant, app, order, name);
        co_await std::move(placing);
    };
}

void OrderContactPageState::setGuestView(bool guest) {
    if (guest == _guestView)
        return;
    _guestView = guest;
    // The rows are made again from the kept JSON, so a change of view or wording needs no fetch.
    rebuildRows();
}

void OrderContactPageState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    rebuildRows();
}

void OrderContactPageState::setTopRoute(bool top) {
    if (top == _topRoute)
        return;
    _topRoute = top;
    // Coming back on top does not refresh at once; the next tick does.
    emit changed();
}

QString OrderContactPageState::error() const {
    // The exception is kept instead of its text, so the message follows a change of wording.
    return _error ? contactErrorText(_wording, _error, _errorFromLoad) : QString();
}

bool OrderContactPageState::sendEnabled() const {
    // Text of blanks alone does not enable sending, the same rule sendNow() applies to a plain
    // message.
    return !_busy && !platform::fields::trimmed(_field.text()).isEmpty();
}

QString OrderContactPageState::counter() const {
    // Counts UTF-16 units of the untrimmed text, so an emoji outside the basic plane counts as 2.
    const int length = int(_field.text().size());
    if (persianWording(_wording))
        return persianCounter(length, kMaxMessage);
    return QString::number(length) + QLatin1Char('/') + QString::number(kMaxMessage);
}

QString OrderContactPageState::codeCounter(const QString& code) const {
    constexpr int kCodeLength = 6;
    if (persianWording(_wording))
        return persianCounter(int(code.size()), kCodeLength);
    // Three typed characters give "3/6"; whatever was typed counts, digit or not.
    return QString::number(code.size()) + QLatin1Char('/') + QString::number(kCodeLength);
}

bool OrderContactPageState::rightToLeft() const {
    return persianWording(_wording);
}

QVariantMap OrderContactPageState::words() const {
    QVariantMap words;
    for (const char* name :
         {"pageTitle", "call", "refresh", "emailVerified", "phoneVerified", "empty", "closed",
          "chipAllergies", "chipLate", "chipSwap", "message", "send", "accepted"}) {
        const QString key = QString::fromLatin1(name);
        words.insert(key, orderContactWord(key, _wording));
    }
    return words;
}

void OrderContactPageState::rebuildRows() {
    _messages.setRows(OrderContactMessagesModel::rowsOf(_messagesJson, _wording, _guestView));
    // Set after the rows, so newly inserted ones are covered too. Accepting needs open contact and
    // no running action; callers that change either one come through here.
    _messages.setAcceptEnabled(_canContact && !_busy);
    emit changed();
}

void OrderContactPageState::start() {
    if (_started || _disposed)
        return;
    _started = true;
    makeOwnApi();
    // When makeOwnApi() has just set a client, its refresh is already in flight and this one joins
    // it. Without a session, this is the first load for a client given earlier through setApi().
    refresh();
    arm();
}

void OrderContactPageState::dispose() {
    if (_disposed)
        return;
    _disposed = true;
    // Emptying the handle while cancelling means the same timer is not cancelled twice.
    if (_tick)
        timers().cancel(*std::exchange(_tick, std::nullopt));
}

platform::ClockTimers& OrderContactPageState::timers() {
    // Timers given from outside win; the page's own, on the system clock, are made on first need.
    if (_timers)
        return *_timers;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

void OrderContactPageState::arm() {
    _tick = timers().start(kPollEvery, [this] { tick(); });
}

void OrderContactPageState::tick() {
    // This timer has fired, so its handle is dropped before a new one is stored.
    _tick.reset();
    if (_disposed)
        return;
    // Rearmed before refreshing and even while covered, so polling goes on whatever becomes of the
    // fetch. A fetch slower than the interval is joined, not doubled.
    arm();
    // A page covered by another route waits until it is on top again.
    if (_topRoute)
        refresh();
}

void OrderContactPageState::refresh() {
    if (_disposed)
        return;
    platform::startGuarded(this, refreshNow(), [](QString failure) {
        qCWarning(contactPageLog) << "The order messages refresh stopped:" << failure;
    });
}

QCoro::Task<void> OrderContactPageState::refreshNow() {
    if (_disposed)
        co_return;
    if (!_pendingLoad) {
        // Stored before load() is called, because a QCoro task starts running at once. A load that
        // ends without suspending clears it again, and the wait below then returns immediately.
        _pendingLoad = std::make_shared<platform::OnceResult>();
        platform::startGuarded(this, load(_pendingLoad), [](QString failure) {
            qCWarning(contactPageLog) << "The order messages load stopped:" << failure;
        });
    }
    auto waiting = contactLoadOver(_pendingLoad);
    // Waiters learn that the fetch is over, not how it went; a failure is found in the page's
    // error.
    co_await std::move(waiting);
}

QCoro::Task<void> OrderContactPageState::load(std::shared_ptr<platform::OnceResult> flight) {
    const QPointer<OrderContactPageState> self(this);
    const quint64 generation = _apiGeneration;
    // The client stays alive for its request even when the page is given another meanwhile.
    const std::shared_ptr<OrderContactApi> api = _api;
    Json answer;
    std::exception_ptr failure;
    if (api) {
        try {
            auto fetching = api->fetch();
            answer = co_await std::move(fetching);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Without a client nothing was asked, so the state stays as it is. The page may also be gone
    // by now, hence the check on self before its members.
    if (api && self && self->current(generation)) {
        if (failure) {
            // The last good thread stays on screen under the error.
            _error = failure;
            _errorFromLoad = true;
        } else {
            const Json& messages = platform::fields::member(answer, "messages");
            // An answer without a proper list shows an empty thread.
            _messagesJson = messages.is_array() ? messages : Json::array();
            _canContact = contactFlagOf(answer, "can_contact");
            _emailAvailable = contactFlagOf(answer, "contact_email_available");
            _emailVerified = contactFlagOf(answer, "contact_email_verified");
            _phoneAvailable = contactFlagOf(answer, "contact_phone_available");
            _phoneVerified = contactFlagOf(answer, "contact_phone_verified");
            // An action's error stays until the next action; a load's goes with the next good load.
            if (_errorFromLoad)
                _error = nullptr;
            _errorFromLoad = false;
        }
        _loading = false;
        rebuildRows();
    }
    // After a change of client another fetch may be stored here, and that one must stay.
    if (self && self->_pendingLoad == flight)
        self->_pendingLoad.reset();
    // Comes last and on every path: the new rows are in place when waiters wake, and a waiter that
    // refreshes again begins a new fetch because this one is no longer stored.
    flight->finish();
}

// The action is taken by value so that it lives in this coroutine's frame. A lambda that is itself
// a coroutine, such as the one from customerCall(), reads its captures from that object after each
// wait.
QCoro::Task<bool> OrderContactPageState::runAction(Action action) {
    if (_busy || _disposed || !_api)
        co_return false;
    const QPointer<OrderContactPageState> self(this);
    const quint64 generation = _apiGeneration;
    // Set before the first wait, so a second tap meets the check above and does nothing.
    _busy = true;
    _error = nullptr;
    _errorFromLoad = false;
    rebuildRows();
    std::exception_ptr failure;
    try {
        auto acting = action();
        co_await std::move(acting);
    } catch (...) {
        failure = std::current_exception();
    }
    // Touches nothing on the way out: the page is gone, or resetForNewApi() has already released
    // the busy flag.
    if (!self || !self->current(generation))
        co_return false;
    if (failure) {
        _error = failure;
        _errorFromLoad = false;
    } else {
        // The thread shown after an action comes from a fetch started after it.
        auto inFlight = contactLoadOver(_pendingLoad);
        // A fetch begun before the action could lack its effect, and refreshNow() would join it if
        // it were still running.
        co_await std::move(inFlight);
        if (self && self->current(generation)) {
            auto reloading = refreshNow();
            co_await std::move(reloading);
        }
    }
    if (!self || !self->current(generation))
        co_return false;
    // Busy lasts through the reload, so buttons do not come back over the old thread.
    _busy = false;
    rebuildRows();
    // Tells whether the action worked. A failed reload after it still returns true and shows its
    // error on the page.
    co_return !failure;
}

void OrderContactPageState::startTask(QCoro::Task<bool> task) {
    platform::startGuarded(this, std::move(task), [](QString failure) {
        qCWarning(contactPageLog) << "An order messages action stopped:" << failure;
    });
}

void OrderContactPageState::send() {
    startTask(sendNow(std::nullopt));
}

void OrderContactPageState::sendTemplate(const QString& templateWord) {
    startTask(sendNow(templateWord));
}

QCoro::Task<bool> OrderContactPageState::sendNow(std::optional<QString> templateWord) {
    const QString body = platform::fields::trimmed(_field.text());
    // A plain message needs words; a ready-made one goes with whatever the field holds.
    if (!templateWord && body.isEmpty())
        co_return false;
    const QPointer<OrderContactPageState> self(this);
    const quint64 generation = _apiGeneration;
    const std::shared_ptr<OrderContactApi> api = _api;
    // A null client is not reached: runAction() refuses before it calls the lambda.
    auto running = runAction([api, body, templateWord] { return api->send(body, templateWord); });
    const bool sent = co_await std::move(running);
    if (!sent || !self || !self->current(generation))
        co_return false;
    // Cleared only after success. A failed text stays in the field, and sending it again unchanged
    // lets HttpOrderContactApi reuse its client id.
    _field.setText(QString());
    co_return true;
}

void OrderContactPageState::draftSwap() {
    if (_busy || _disposed)
        return;
    // Replaces what was typed and sends nothing; the user edits the draft and sends it.
    _field.setText(orderContactWord(QStringLiteral("swapDraft"), _wording));
}

void OrderContactPageState::accept(qint64 messageId) {
    startTask(acceptNow(messageId));
}

QCoro::Task<bool> OrderContactPageState::acceptNow(qint64 messageId) {
    const quint64 generation = _apiGeneration;
    const std::shared_ptr<OrderContactApi> api = _api;
    auto running =
        runAction([this, api, generation, messageId] { return acceptStep(api, generation, messageId); });
    co_return co_await std::move(running);
}

QCoro::Task<void> OrderContactPageState::acceptStep(std::shared_ptr<OrderContactApi> api, quint64 generation,
                                                    qint64 messageId) {
    const QPointer<OrderContactPageState> self(this);
    auto accepting = api->acceptProposal(messageId);
    // A failure leaves through here into runAction(), which shows it; no link is opened and no
    // status is announced.
    const Json answer = co_await std::move(accepting);
    if (!self || !self->current(generation))
        co_return;
    // Only an https address is handed to the browser; anything else opens nothing.
    if (const std::optional<QUrl> link = contactPaymentLink(answer))
        openPayment(*link);
    // Opening the address runs code outside this class, so the page is checked again before the
    // signal.
    if (!self || !self->current(generation))
        co_return;
    // Announced while the page is still busy, ahead of the reload that updates the card.
    emit statusShown(proposalStatusText(_wording, answer));
}

void OrderContactPageState::openPayment(const QUrl& link) {
    const platform::UrlOpener open = _openUrl ? _openUrl : platform::systemUrlOpener();
    // A browser that does not open is logged and not counted as a failed action, since the
    // proposal has been accepted by then.
    if (!open(link))
        qCWarning(contactPageLog) << "No browser took the payment address.";
}

void OrderContactPageState::call() {
    startTask(callNow());
}

QCoro::Task<bool> OrderContactPageState::callNow() {
    if (!_call || !_canContact)
        co_return false;
    // Passes a copy, so setCall() during a call does not disturb the one running.
    auto running = runAction(_call);
    co_return co_await std::move(running);
}

void OrderContactPageState::bindEmailCard(QObject* card) {
    auto* emailCard = qobject_cast<GuestOrderEmailCard*>(card);
    if (!emailCard || !_emailApi)
        return;
    emailCard->setApi(_emailApi);
    // Binding the same card again must not lead to two refreshes per confirmation. The refresh
    // fetches the flags that mark the address as verified.
    connect(emailCard, &GuestOrderVerificationCard::verified, this, &OrderContactPageState::refresh,
            Qt::UniqueConnection);
}

void OrderContactPageState::bindPhoneCard(QObject* card) {
    auto* phoneCard = qobject_cast<GuestOrderPhoneCard*>(card);
    // Without a phone client the card is left unbound, as with the e-mail card.
    if (!phoneCard || !_phoneApi)
        return;
    phoneCard->setApi(_phoneApi);
    connect(phoneCard, &GuestOrderVerificationCard::verified, this, &OrderContactPageState::refresh,
            Qt::UniqueConnection);
}

} // namespace brenvik

#include "moc_order_contact_page_state.cpp"
