/*
 * Loads, edits and saves one alerts record, with _alerts serving as both the last answer and the
 * working copy. Form edits come in through edited(), and refreshForm() pushes wording, edit
 * permission and record back after each change, which keeps the form in step. _load() and _save()
 * share the _loads counter to discard outdated reads, and both check that the page still exists
 * after waiting.
 */
#include "brenvik_app/src/cloud/business/orders/alerts/order_alerts_page.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/word_twins.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

namespace {

const WordTable& alertPageWords() {
    static const WordTable table{
        {QStringLiteral("title"), {u"New-order alerts", u"اعلان سفارش\u200Cهای جدید"}},
        {QStringLiteral("save"), {u"Save", u"ذخیره"}},
        {QStringLiteral("saving"), {u"Saving…", u"در حال ذخیره…"}},
        {QStringLiteral("retry"), {u"Retry", u"تلاش دوباره"}},
        {QStringLiteral("onlyAdmins"),
         {u"Only the owner or an admin changes these.",
          u"فقط صاحب کسب\u200Cوکار یا مدیر می\u200Cتواند این تنظیمات را تغییر دهد."}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگذاری"}},
        {QStringLiteral("saved"), {u"Saved.", u"ذخیره شد."}},
    };
    return table;
}

} // namespace

// The form is a child of the page and is deleted with it, so its handler can capture this. With no
// session yet, the first refresh leaves the form read-only.
OrderAlertsPageState::OrderAlertsPageState(QObject* parent)
    : platform::Notifier(parent)
    , _form(new OrderAlertsFormState(this)) {
    _form->setDetailed(true);
    _form->setHandler([this](const OrderAlerts& alerts) { edited(alerts); });
    refreshForm();
}

// Ends the watch while this class's members still exist; the base class would drop the connection
// only after they are gone.
OrderAlertsPageState::~OrderAlertsPageState() {
    disconnect(_sessionWatch);
}

QObject* OrderAlertsPageState::sessionObject() const {
    return _session.data();
}

// An object of another type casts to null and counts as no session.
void OrderAlertsPageState::setSessionObject(QObject* session) {
    setSession(qobject_cast<CloudSession*>(session));
}

void OrderAlertsPageState::setSession(CloudSession* session) {
    if (_session == session)
        return;
    disconnect(_sessionWatch);
    _session = session;
    if (session)
        _sessionWatch = connect(session, &platform::Notifier::changed, this, [this] { sessionChanged(); });
    sessionChanged();
}

// The form is refreshed first because the person's role may have changed. _load() sets _started
// before it waits, so later session signals do not start another automatic read.
void OrderAlertsPageState::sessionChanged() {
    refreshForm();
    notifyListeners();
    // The first read waits for a business to read it for.
    if (!_started && _session && _session->workspace())
        load();
}

void OrderAlertsPageState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    refreshForm();
    notifyListeners();
}

bool OrderAlertsPageState::mayEdit() const {
    return _session && _session->workspace() && _session->workspace()->isAdmin();
}

QVariantMap OrderAlertsPageState::words() const {
    return twinWords(alertPageWords(), _wording);
}

// Editing is locked during a save, because the answer will replace the record and would overwrite
// anything typed meanwhile.
void OrderAlertsPageState::refreshForm() {
    _form->setWording(_wording);
    _form->setEditable(mayEdit() && !_saving);
    _form->setAlerts(_alerts);
}

// Storing the copy and refreshing is what makes the edited control show its new value; nothing is
// sent until save().
void OrderAlertsPageState::edited(const OrderAlerts& alerts) {
    if (!_alerts || _saving || !mayEdit())
        return;
    _alerts = alerts;
    refreshForm();
    notifyListeners();
}

void OrderAlertsPageState::load() {
    platform::startGuarded(this, _load());
}

void OrderAlertsPageState::save() {
    platform::startGuarded(this, _save());
}

QCoro::Task<void> OrderAlertsPageState::_load() {
    if (!_session || !_session->workspace())
        co_return;
    _started = true;
    const QPointer<OrderAlertsPageState> self(this);
    // Each read takes a number, and only the latest may store its result. If a second read starts,
    // the counter is 2 and the first, holding 1, drops its answer or its error.
    const quint64 serial = ++_loads;
    const QString tenant = _session->workspaceId();
    _error.reset();
    notifyListeners();
    try {
        auto reading = orderAlerts(_session->api(), tenant);
        OrderAlerts answered = co_await std::move(reading);
        // The pointer is tested first, since _loads belongs to a page that may be gone.
        if (!self || serial != _loads)
            co_return;
        _alerts = std::move(answered);
        _tenant = tenant;
    } catch (...) {
        if (!self || serial != _loads)
            co_return;
        // A record read earlier stays in place, so the page can show it together with the error.
        _error = apiErrorText(std::current_exception());
    }
    refreshForm();
    notifyListeners();
}

QCoro::Task<void> OrderAlertsPageState::_save() {
    if (!_alerts || _saving || !_session || !mayEdit())
        co_return;
    const QPointer<OrderAlertsPageState> self(this);
    // A read still under way must not put back what it found over the saved record.
    ++_loads;
    // Set before the wait, so that a second save() returns at once and the refresh below locks the
    // form.
    _saving = true;
    _error.reset();
    refreshForm();
    notifyListeners();
    const Json body = _alerts->toJson();
    try {
        auto storing = saveOrderAlerts(_session->api(), _tenant, body);
        OrderAlerts stored = co_await std::move(storing);
        if (!self)
            co_return;
        _alerts = std::move(stored);
        // Receivers still see saving as true, as the flag is cleared further down.
        emit savedNotice(words().value(QStringLiteral("saved")).toString());
    } catch (...) {
        if (!self)
            co_return;
        // The edits stay for another attempt.
        _error = apiErrorText(std::current_exception());
    }
    // Success and failure both come through here, which unlocks the form again.
    _saving = false;
    refreshForm();
    notifyListeners();
}

} // namespace brenvik

#include "moc_order_alerts_page.cpp"
