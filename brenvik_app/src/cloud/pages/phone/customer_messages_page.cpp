/*
 * Runs the page where a business reads and sends text messages from one of its phone numbers. A
 * change of business clears the state, loads the numbers, picks one and fetches its messages,
 * which are then fetched again by a timer, when the application becomes active, and after a send.
 * The requests are coroutines that may finish after the page is gone or the business has changed,
 * so each one checks a QPointer and then `_run` before it touches the state. What the page shows
 * is one map made by buildView(); rebuild() has to follow a change to the state that map is made
 * from.
 */
#include "brenvik_app/src/cloud/pages/phone/customer_messages_page.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/engine/customers_api.h"
#include "brenvik_app/src/cloud/pages/phone/customer_messages_texts.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/json/json_fields.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QUuid>

#include <chrono>
#include <utility>

namespace brenvik {

namespace {

namespace words = customer_messages_texts;

// 30,000 ms, so the messages are asked for again every 30 seconds while a business is open.
constexpr std::chrono::milliseconds kRefreshEvery{30'000};

// The system's timers for pages not given any: they outlive every page.
platform::ClockTimers& systemTimers() {
    // Created at the first call and not at program start, because the application object has to
    // exist by then to be handed over.
    static auto* timers = new platform::ClockTimers(platform::systemClock(), QCoreApplication::instance());
    return *timers;
}

// Listing and sending share this path and differ only in the method, GET or POST.
QString messagesPath(const QString& tenant, const QString& numberId) {
    return tenantPath(tenant, QStringLiteral("/phone/numbers/") + pathSegment(numberId) +
                                  QStringLiteral("/messages"));
}

// Hands out a reference and not a copy, so the Json passed in has to stay alive while the result
// is used.
const Json& memberOf(const Json& object, const char* key) {
    return platform::fields::member(object, key);
}

// Only the JSON value true counts: the number 1 or the string "true" gives false.
bool isTrue(const Json& object, const char* key) {
    return memberOf(object, key) == Json(true);
}

// A number written as a string, such as "12", is not converted and gives the fallback.
double numberOr(const Json& object, const char* key, double fallback) {
    const Json& value = memberOf(object, key);
    return value.is_number() ? value.get<double>() : fallback;
}

} // namespace

// The strings are taken by value so that the coroutine owns them while it waits; `api` is a
// reference and has to outlive the request.
QCoro::Task<Json> listCustomerMessages(ControlApi& api, QString tenant, QString numberId) {
    auto request = api._request(QByteArrayLiteral("GET"), messagesPath(tenant, numberId));
    Json answer = co_await std::move(request);
    co_return answer;
}

// Posts one message. The caller chooses `requestId` and passes the same one again when it repeats
// an unchanged message.
QCoro::Task<void> sendCustomerMessage(ControlApi& api, QString tenant, QString numberId, QString requestId,
                                      QString to, QString body) {
    RequestOptions options;
    options.body =
        Json{{"requestId", requestId.toStdString()}, {"to", to.toStdString()}, {"body", body.toStdString()}};
    // The post is not to be repeated by the request layer. A repeat comes from _send(), with the
    // request id it kept.
    options.retry = false;
    auto request =
        api._request(QByteArrayLiteral("POST"), messagesPath(tenant, numberId), std::move(options));
    co_await std::move(request);
}

// Asks the service for the link that opens the business in a browser. An answer without a text
// "url" is thrown as an invalid answer, so ownRequest() shows it like a failed request.
QCoro::Task<QUrl> businessBrowserLink(ControlApi& api) {
    auto request = api._request(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/business-browser"));
    const Json answer = co_await std::move(request);
    const Json& url = memberOf(answer, "url");
    if (!url.is_string())
        throw SignedIn::invalidAnswer();
    co_return QUrl(platform::stringOf(url));
}

CustomerMessagesPageState::CustomerMessagesPageState(QObject* parent)
    : SessionView(parent) {
    // May fire often at little cost: rebuild() emits viewChanged only when the map really differs.
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
    // The cast gives null under a plain QCoreApplication, which has no application state; the page
    // then relies on its timer alone.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && !_tenant.isEmpty())
                platform::startGuarded(this, _refresh());
        });
    }
    // Fills the map once, so that the first read of the view already finds its keys.
    rebuild();
}

// The timers outlive the page, so a pending one is cancelled here.
CustomerMessagesPageState::~CustomerMessagesPageState() {
    stopRefresh();
}

// Only stores the wish. _load() reads it when it picks a number, so a later change does not move
// the current selection until the numbers are loaded again.
void CustomerMessagesPageState::setNumberId(const QString& id) {
    if (id == _numberId)
        return;
    _numberId = id;
    emit numberIdChanged();
}

void CustomerMessagesPageState::useTimers(platform::ClockTimers* timers) {
    // The timer id belongs to the old timers, so it has to be cancelled there before `_timers`
    // changes. Passing null goes back to the system's timers.
    stopRefresh();
    _timers = timers;
    if (!_tenant.isEmpty())
        armRefresh();
}

platform::ClockTimers& CustomerMessagesPageState::timers() {
    return _timers ? *_timers : systemTimers();
}

// Each start fires once, and the callback arms the next one. At most one timer is pending, because
// an earlier one is cancelled first.
void CustomerMessagesPageState::armRefresh() {
    stopRefresh();
    const QPointer<CustomerMessagesPageState> self(this);
    _refreshTimer = timers().start(kRefreshEvery, [self] {
        if (!self)
            return;
        // This timer has already fired. Its id is set to 0 first, since armRefresh() begins with
        // stopRefresh(), which would otherwise cancel a spent id.
        self->_refreshTimer = 0;
        // Armed before the request starts, so the 30 seconds run from this moment however long the
        // answer takes, and a failed request does not end the cycle.
        self->armRefresh();
        platform::startGuarded(self.data(), self->_refresh());
    });
}

void CustomerMessagesPageState::stopRefresh() {
    // 0 stands for "no timer". The id is zeroed as it is handed over, so a second call does
    // nothing.
    if (_refreshTimer != 0)
        timers().cancel(std::exchange(_refreshTimer, 0));
}

// Empty without a session or without an open workspace; the rest of the page takes an empty tenant
// as "nothing to load".
QString CustomerMessagesPageState::tenant() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

bool CustomerMessagesPageState::can(const QString& permission) const {
    const CloudSession* on = session();
    return on && on->workspace() && on->workspace()->can(permission);
}

void CustomerMessagesPageState::sessionSet() {
    sessionMoved();
}

// Does nothing while the business stays the same, so session changes of other kinds keep the
// loaded messages and a send under way.
void CustomerMessagesPageState::sessionMoved() {
    const QString now = tenant();
    if (now == _tenant)
        return;
    // Another business: nothing of the earlier one's numbers, texts or sends.
    _tenant = now;
    // Requests already under way remember the old value and drop their results when they return.
    ++_run;
    _numbers.clear();
    _selected.reset();
    _error.reset();
    _pendingRequestId.reset();
    _answer.reset();
    _loading = true;
    // Has to be cleared here: a _send() of the earlier run returns early on the changed `_run` and
    // never reaches its own reset.
    _sending = false;
    stopRefresh();
    // Comes before the return below, so the page is emptied also when no business is open any
    // more.
    rebuild();
    if (now.isEmpty())
        return;
    armRefresh();
    platform::startGuarded(this, _load());
}

void CustomerMessagesPageState::retry() {
    platform::startGuarded(this, _load());
}

void CustomerMessagesPageState::refresh() {
    platform::startGuarded(this, _refresh());
}

// Refused while a message is being sent, and for an id that is not among the loaded numbers.
void CustomerMessagesPageState::choose(const QString& id) {
    if (_sending || id.isEmpty() || _selected == id)
        return;
    bool known = false;
    for (const PhoneNumber& number : _numbers)
        known = known || (number.hasId() && number.id == id);
    if (!known)
        return;
    _selected = id;
    _answer.reset();
    // The same text from another number is another message, so it must not reuse the id of a
    // failed attempt.
    _pendingRequestId.reset();
    rebuild();
    platform::startGuarded(this, _refresh());
}

// Another recipient makes another message, so the kept request id goes. No rebuild is needed,
// because the view map does not hold this text.
void CustomerMessagesPageState::editNumber(const QString& text) {
    if (text == _numberText)
        return;
    _numberText = text;
    _pendingRequestId.reset();
    emit fieldsChanged();
}

void CustomerMessagesPageState::editMessage(const QString& text) {
    // The limit counts QString's UTF-16 units, so an emoji outside the basic plane takes two.
    const QString kept = text.left(maxMessage);
    if (kept == _messageText) {
        // At the limit, one more typed character leaves `kept` equal to the stored text. The
        // signal is still sent, so that the input field can go back to the stored text.
        if (kept != text)
            emit fieldsChanged();
        return;
    }
    _messageText = kept;
    _pendingRequestId.reset();
    emit fieldsChanged();
    // The character counter is part of the view map, unlike the message text itself.
    rebuild();
}

void CustomerMessagesPageState::send() {
    platform::startGuarded(this, _send());
}

// Puts the other party of a listed message into the recipient field. `index` is the position in
// the service's list, as rows() hands it out, and is checked again because the answer may have
// been replaced since the row was drawn.
void CustomerMessagesPageState::pickRow(int index) {
    if (!_answer)
        return;
    const Json& log = memberOf(*_answer, "messages");
    const auto at = static_cast<size_t>(index);
    if (!log.is_array() || index < 0 || at >= log.size() || !log[at].is_object())
        return;
    const QString peer = platform::fields::textForm(memberOf(log[at], "peer"));
    _numberText = peer;
    _pendingRequestId.reset();
    emit fieldsChanged();
}

void CustomerMessagesPageState::topUp() {
    platform::startGuarded(this, _topUp());
}

// Awaits a request on behalf of the page and gives its answer, or nothing in three cases: the page
// is gone, the business changed meanwhile, or the request failed. Only the last one shows an
// error. Callers still have to test their own QPointer, since an empty result does not tell them
// whether the page exists.
template <typename T>
QCoro::Task<std::optional<T>> CustomerMessagesPageState::ownRequest(QCoro::Task<T> asking) {
    const QPointer<CustomerMessagesPageState> self(this);
    const int run = _run;
    ++_inFlight;
    std::optional<T> answer;
    std::exception_ptr failure;
    try {
        answer = co_await std::move(asking);
    } catch (...) {
        // Kept and handled after the block, because the page may be gone by now and `_error` may
        // be touched only once `self` is checked.
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    // Counted down before the run check, so the counter stays balanced also for answers that are
    // dropped.
    --_inFlight;
    if (run != _run)
        co_return std::nullopt;
    if (failure) {
        _error = apiErrorText(failure);
        rebuild();
    }
    co_return answer;
}

void CustomerMessagesPageState::chooseCustomer(QQuickItem* context) {
    platform::startGuarded(this, _customer(context));
}

// Loads the customers, lets the user pick one in a dialog and puts the phone number into the
// recipient field. `context` is a QPointer because the item may be destroyed while the customers
// load.
QCoro::Task<void> CustomerMessagesPageState::_customer(QPointer<QQuickItem> context) {
    const QPointer<CustomerMessagesPageState> self(this);
    CloudSession* on = session();
    if (!on)
        co_return;
    // ownRequest() covers only the first wait. The dialog can stay open across a change of
    // business, so the run is compared again after it.
    const int run = _run;
    // Held by the coroutine, so the object lives until its request has answered.
    const std::unique_ptr<CustomersApi> customers = CustomersApi::make(on->model());
    const std::optional<CustomersAnswer> answer = co_await ownRequest(customers->customers());
    if (!self || !answer)
        co_return;
    if (!context)
        co_return;
    const QString w = wording();
    const QString separator = u' ' + listSeparator(w) + u' ';
    QVariantList options;
    for (const Member& member : answer->members) {
        if (member.phone.isEmpty())
            continue;
        options << QVariantMap{{QStringLiteral("label"), member.name + separator + member.phone},
                               {QStringLiteral("phone"), member.phone}};
    }
    auto asking = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Phone/ChooseCustomerDialog.qml")),
        {{QStringLiteral("options"), options},
         {QStringLiteral("heading"), words::word(w, QStringLiteral("chooseTitle"))},
         {QStringLiteral("emptyText"), words::word(w, QStringLiteral("noCustomerPhones"))}});
    const QVariant chosen = co_await std::move(asking);
    // A dialog closed without a choice gives no string, or an empty one, and leaves the field as
    // it was.
    if (!self || run != _run || chosen.typeId() != QMetaType::QString || chosen.toString().isEmpty())
        co_return;
    _numberText = chosen.toString();
    _pendingRequestId.reset();
    emit fieldsChanged();
}

// Loads the business's numbers, selects one and then fetches its messages. When loading fails, the
// earlier numbers, selection and messages stay beside the error.
QCoro::Task<void> CustomerMessagesPageState::_load() {
    const QPointer<CustomerMessagesPageState> self(this);
    CloudSession* on = session();
    if (!on || !on->workspace())
        co_return;
    const int run = _run;
    const QString tenantId = on->workspace()->id;
    ++_inFlight;
    std::vector<PhoneNumber> loaded;
    std::exception_ptr failure;
    try {
        auto listing = PhoneNumbers::list(on->api(), tenantId);
        loaded = co_await std::move(listing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    --_inFlight;
    if (run != _run)
        co_return;
    // Cleared on failure too, so the placeholder makes way for the error.
    _loading = false;
    if (failure) {
        _error = apiErrorText(failure);
        rebuild();
        co_return;
    }
    _numbers = std::move(loaded);
    _answer.reset();
    _error.reset();
    // A number without an id cannot be asked for: it is never chosen.
    _selected.reset();
    // The number asked for by setNumberId() goes first, then the first one with an id. With the
    // numbers a and b, asking for b selects b, and asking for an absent c selects a.
    for (const PhoneNumber& number : _numbers) {
        if (number.hasId() && number.id == _numberId)
            _selected = number.id;
    }
    for (const PhoneNumber& number : _numbers) {
        if (!_selected && number.hasId())
            _selected = number.id;
    }
    rebuild();
    auto refreshing = _refresh();
    co_await std::move(refreshing);
}

// Fetches the messages of the selected number. A failure sets the error but keeps the messages
// already shown.
QCoro::Task<void> CustomerMessagesPageState::_refresh() {
    const QPointer<CustomerMessagesPageState> self(this);
    CloudSession* on = session();
    if (!_selected || !on || !on->workspace())
        co_return;
    const int run = _run;
    // Only the latest refresh may write. If refreshes 4 and 5 overlap, the answer of 4 is dropped
    // whether it comes before or after that of 5.
    const int generation = ++_refreshGeneration;
    const QString numberId = *_selected;
    const QString tenantId = on->workspace()->id;
    ++_inFlight;
    Json answer;
    std::exception_ptr failure;
    try {
        auto asking = listCustomerMessages(on->api(), tenantId, numberId);
        answer = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    --_inFlight;
    if (run != _run || generation != _refreshGeneration)
        co_return;
    if (failure) {
        _error = apiErrorText(failure);
        rebuild();
        co_return;
    }
    // The generation does not cover a _load() that ended with nothing selected: its _refresh()
    // returns before counting up, so the number itself is compared.
    if (_selected != numberId)
        co_return;
    // Anything but an object is kept as an empty one: the page then counts as answered, with no
    // rows and a credit of 0.
    _answer = answer.is_object() ? answer : Json::object();
    _error.reset();
    rebuild();
}

// Sends the message with outer spaces removed. `_sending` keeps a second press from starting
// another send while this one runs.
QCoro::Task<void> CustomerMessagesPageState::_send() {
    const QPointer<CustomerMessagesPageState> self(this);
    CloudSession* on = session();
    const QString to = _numberText.trimmed();
    const QString body = _messageText.trimmed();
    if (_sending || !_selected || !on || !on->workspace() || to.isEmpty() || body.isEmpty())
        co_return;
    const int run = _run;
    _sending = true;
    // A failed send keeps its id, so pressing Send again posts the same `requestId` and the repeat
    // can be recognised as the same message. Editing the text or the recipient, or choosing
    // another number, clears it, and the next send makes a new one.
    if (!_pendingRequestId)
        _pendingRequestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Copied before the wait, since the members can change while the request runs.
    const QString requestId = *_pendingRequestId;
    const QString numberId = *_selected;
    const QString tenantId = on->workspace()->id;
    ++_inFlight;
    rebuild();
    std::exception_ptr failure;
    try {
        auto sending = sendCustomerMessage(on->api(), tenantId, numberId, requestId, to, body);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    --_inFlight;
    if (run != _run)
        co_return;
    if (failure) {
        _error = apiErrorText(failure);
    } else {
        // Only the text is cleared; the recipient stays for a further message.
        _messageText.clear();
        _pendingRequestId.reset();
        emit fieldsChanged();
        // `_sending` stays set during this refresh, so the composer opens again only once the
        // messages have been asked for anew.
        auto refreshing = _refresh();
        co_await std::move(refreshing);
        if (!self || run != _run)
            co_return;
    }
    _sending = false;
    rebuild();
}

QCoro::Task<void> CustomerMessagesPageState::_topUp() {
    const QPointer<CustomerMessagesPageState> self(this);
    CloudSession* on = session();
    if (!on)
        co_return;
    // Needs no run check of its own: ownRequest() gives nothing when the business has changed.
    const std::optional<QUrl> link = co_await ownRequest(businessBrowserLink(on->api()));
    if (!self || !link)
        co_return;
    // `_openLink`, when set, takes the place of the system's browser.
    if (_openLink)
        _openLink(*link);
    else
        openInBrowser(*link);
}

// Makes the whole map anew and compares it by value, so callers may call it freely: an unchanged
// view emits nothing.
void CustomerMessagesPageState::rebuild() {
    QVariantMap next = buildView();
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

// Needs `_answer` to be set; buildView() calls it only after that check.
QVariantList CustomerMessagesPageState::rows() const {
    QVariantList shown;
    const QString& w = wording();
    const Json& log = memberOf(*_answer, "messages");
    if (!log.is_array())
        return shown;
    const QString separator = u' ' + listSeparator(w) + u' ';
    int index = 0;
    for (const Json& message : log) {
        // Counts skipped entries too, so that pickRow() finds the same message. In a list of an
        // object, a string and an object, the rows get the indexes 0 and 2.
        const int at = index++;
        if (!message.is_object())
            continue;
        // Any other direction, or none, is shown as a sent message.
        const bool inbound = memberOf(message, "direction") == Json("inbound");
        const QString id = platform::fields::textForm(memberOf(message, "id"));
        const QString peer = platform::fields::textForm(memberOf(message, "peer"));
        const Json& charged = memberOf(message, "charged_pence");
        // Until the service gives a number as the charge, the row says that the cost is pending.
        const QString cost = charged.is_number() ? smsMoney(w, static_cast<qint64>(charged.get<double>()))
                                                 : words::word(w, QStringLiteral("costPending"));
        QStringList meta;
        meta << words::messageDateLabel(w, platform::fields::textForm(memberOf(message, "created_at")))
             << words::messageStatusLabel(w, platform::fields::textForm(memberOf(message, "status"))) << cost;
        shown << QVariantMap{
            {QStringLiteral("index"), at},
            {QStringLiteral("id"), id},
            {QStringLiteral("inbound"), inbound},
            {QStringLiteral("title"),
             persianIsolate(w, peer) + separator +
                 words::word(w, inbound ? QStringLiteral("reply") : QStringLiteral("sent"))},
            {QStringLiteral("body"), platform::fields::textForm(memberOf(message, "body"))},
            {QStringLiteral("meta"), meta.join(separator)},
            // Reports need the message's own id.
            {QStringLiteral("menu"), inbound && !id.isEmpty()},
        };
    }
    return shown;
}

// Makes the map from the state without changing it. Texts that do not apply are empty strings and
// not missing keys.
QVariantMap CustomerMessagesPageState::buildView() const {
    const QString& w = wording();
    QVariantMap view{
        {QStringLiteral("heading"), words::word(w, QStringLiteral("heading"))},
        {QStringLiteral("intro"), words::word(w, QStringLiteral("intro"))},
        {QStringLiteral("skeleton"), _loading && _numbers.empty() && !_error},
        {QStringLiteral("error"), _error.value_or(QString())},
        {QStringLiteral("tryAgain"), words::word(w, QStringLiteral("tryAgain"))},
        {QStringLiteral("tryAgainEnabled"), !_sending},
        {QStringLiteral("noNumbers"),
         !_loading && _numbers.empty() ? words::word(w, QStringLiteral("noNumbers")) : QString()},
    };
    QVariantList items;
    for (const PhoneNumber& number : _numbers) {
        if (number.hasId())
            items << QVariantMap{{QStringLiteral("value"), number.id},
                                 {QStringLiteral("label"), persianIsolate(w, number.number)}};
    }
    view.insert(QStringLiteral("chooser"), !_numbers.empty());
    view.insert(QStringLiteral("numberItems"), items);
    view.insert(QStringLiteral("numberLabel"), words::word(w, QStringLiteral("numberLabel")));
    view.insert(QStringLiteral("selected"), _selected.value_or(QString()));
    view.insert(QStringLiteral("chooseEnabled"), !_sending);
    // Without an answer the keys further down are absent, so a reader of the map has to look at
    // "answered" first.
    if (!_answer) {
        view.insert(QStringLiteral("answered"), false);
        return view;
    }
    const Json& answer = *_answer;
    const bool enabled = isTrue(answer, "enabled");
    const bool creditEnabled = isTrue(answer, "creditEnabled");
    const bool byBrenvik = isTrue(answer, "writtenByBrenvik");
    const Json& usage = memberOf(answer, "usage");
    // Missing usage, or a null count, shows as "0" calls.
    const QString calls = usage.is_object() && !memberOf(usage, "calls").is_null()
                              ? platform::fields::textForm(memberOf(usage, "calls"))
                              : QStringLiteral("0");
    const double seconds = usage.is_object() ? numberOr(usage, "seconds", 0) : 0;
    const double credit = numberOr(answer, "creditPence", 0);
    const Json& syncError = memberOf(answer, "syncError");
    view.insert(QStringLiteral("answered"), true);
    view.insert(QStringLiteral("credit"),
                words::word(w, QStringLiteral("creditLeft")) + smsMoney(w, static_cast<qint64>(credit)));
    view.insert(QStringLiteral("creditNote"), words::word(w, QStringLiteral("creditNote")));
    view.insert(QStringLiteral("usage"),
                words::fill(w, QStringLiteral("thisMonth"), {calls, words::minutesOf(seconds)}));
    // Two separate conditions: the billing permission decides whether the button is there, and the
    // service's "creditEnabled" whether it can be pressed.
    view.insert(QStringLiteral("addCredit"), can(QStringLiteral("billing")));
    view.insert(QStringLiteral("addCreditLabel"), words::word(w, QStringLiteral("addCredit")));
    view.insert(QStringLiteral("addCreditEnabled"), creditEnabled);
    view.insert(QStringLiteral("creditWaits"),
                creditEnabled ? QString() : words::word(w, QStringLiteral("creditWaits")));
    view.insert(QStringLiteral("byBrenvik"),
                byBrenvik ? words::word(w, QStringLiteral("byBrenvik")) : QString());
    // Three cases. Written by Brenvik: a note and no composer. Otherwise, while not enabled: the
    // composer is shown but locked, with this waiting text. Otherwise, when enabled: it can be
    // used except during a send.
    view.insert(QStringLiteral("activation"),
                !byBrenvik && !enabled ? words::word(w, QStringLiteral("smsWaits")) : QString());
    view.insert(QStringLiteral("compose"), !byBrenvik);
    view.insert(QStringLiteral("composeEnabled"), enabled && !_sending);
    view.insert(QStringLiteral("toLabel"), words::word(w, QStringLiteral("toLabel")));
    view.insert(QStringLiteral("chooseCustomer"), can(QStringLiteral("contacts")));
    view.insert(QStringLiteral("chooseCustomerLabel"), words::word(w, QStringLiteral("chooseCustomer")));
    view.insert(QStringLiteral("messageLabel"), words::word(w, QStringLiteral("messageLabel")));
    // Counts the text as typed, including the outer spaces that _send() removes.
    view.insert(QStringLiteral("counter"), words::counter(w, _messageText.size(), maxMessage));
    view.insert(QStringLiteral("sendNote"), words::word(w, QStringLiteral("sendNote")));
    view.insert(QStringLiteral("sendLabel"),
                words::word(w, _sending ? QStringLiteral("sending") : QStringLiteral("send")));
    view.insert(QStringLiteral("syncError"),
                syncError.is_null() ? QString() : platform::fields::textForm(syncError));
    view.insert(QStringLiteral("refreshLabel"), words::word(w, QStringLiteral("refresh")));
    const QVariantList shown = rows();
    view.insert(QStringLiteral("rows"), shown);
    view.insert(QStringLiteral("empty"),
                shown.isEmpty() ? words::word(w, QStringLiteral("empty")) : QString());
    return view;
}

} // namespace brenvik

#include "moc_customer_messages_page.cpp"
