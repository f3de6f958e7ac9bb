/*
 * Shows a workspace's device accounts in two sections, reloads them on a timer and runs the
 * actions on them. The first session starts a load and the timer; user actions run as coroutines
 * through startFlow, which turns an escaping failure into the error line. Adding and the menu
 * actions send their change through act, which holds _busy and reloads the list before it hands
 * back the answer. The panel can be destroyed during a wait, so the coroutines check a QPointer to
 * it before they touch members again. A 404 from loading hides the panel and ends the timer.
 */
#include "brenvik_app/src/cloud/settings/devices/device_accounts_panel.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/devices/device_dialogs.h"
#include "brenvik_app/src/cloud/settings/devices/device_requests.h"
#include "brenvik_app/src/cloud/settings/devices/device_setup.h"
#include "brenvik_app/src/cloud/settings/devices/device_words.h"
#include "brenvik_app/src/cloud/settings/website/site_requests.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/dialogs.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcDeviceAccounts, "brenvik.settings.devices")

constexpr const char* kKinds[] = {"shared", "self_service"};

// The key is the id's JSON text, so the number 7 gives 7 while the string "7" keeps its quotes,
// and the two stay apart. Lookups have to build the key the same way, as deviceOf does.
QString deviceKey(const Json& device) {
    return platform::toQString(platform::fields::member(device, "id").dump());
}

QString deviceName(const Json& device) {
    const Json& name = platform::fields::member(device, "name");
    return name.is_null() ? QString() : platform::fields::textForm(name);
}

// An exception_ptr can only be inspected by throwing it again. It must not be null, since
// rethrowing a null one is undefined.
QString failureWhat(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& thrown) {
        return QString::fromUtf8(thrown.what());
    } catch (...) {
        return QStringLiteral("an unknown failure");
    }
}

} // namespace

// _timers borrows the object _ownTimers owns. Members are initialised in the order the class
// declares them, so _ownTimers has to be declared first.
DeviceAccountsPanelState::DeviceAccountsPanelState(QObject* parent)
    : SessionView(parent)
    , _ownTimers(std::make_unique<platform::ClockTimers>(platform::systemClock()))
    , _timers(_ownTimers.get())
    , _clock(&platform::systemClock()) {}

DeviceAccountsPanelState::~DeviceAccountsPanelState() {
    // The timer's callback holds a plain `this`, so it must be cancelled before the panel is gone.
    stopTimer();
}

// Both arguments are kept as pointers and have to outlive the panel. The running timer is
// cancelled on the old timers before the switch, since its handle belongs to them, and starts
// again with a full interval on the new ones.
void DeviceAccountsPanelState::useTimers(platform::ClockTimers& timers, const platform::Clock& clock) {
    const bool running = _timer.has_value();
    stopTimer();
    _timers = &timers;
    _clock = &clock;
    _ownTimers.reset();
    if (running)
        armTimer();
    emit changed();
}

void DeviceAccountsPanelState::setRefreshEvery(int milliseconds) {
    // Intervals below one second are raised to it: 200 becomes 1000.
    const std::chrono::milliseconds every(std::max(1000, milliseconds));
    if (every == _refreshEvery)
        return;
    _refreshEvery = every;
    // A running countdown starts over with the new interval; setting the same interval returned
    // above and leaves the countdown alone.
    if (_timer) {
        stopTimer();
        armTimer();
    }
    emit changed();
}

void DeviceAccountsPanelState::armTimer() {
    _timer = _timers->start(_refreshEvery, [this] {
        // The spent handle is dropped and the next run armed before the reload starts. A slow load
        // thus does not delay the next tick, and a 404 from it finds the new timer to cancel.
        _timer.reset();
        armTimer();
        refresh();
    });
}

void DeviceAccountsPanelState::stopTimer() {
    if (_timer && _timers)
        _timers->cancel(*_timer);
    _timer.reset();
}

QDateTime DeviceAccountsPanelState::now() const {
    return QDateTime::fromMSecsSinceEpoch(_clock->nowMs());
}

// Empty without a session or a workspace. It is read afresh on each call, so coroutines keep the
// id they began with in a local across their waits.
QString DeviceAccountsPanelState::tenant() const {
    const CloudSession* on = session();
    if (!on || !on->workspace())
        return {};
    return on->workspace()->id;
}

QVariantMap DeviceAccountsPanelState::words() const {
    return deviceWords(wording());
}

QVariantList DeviceAccountsPanelState::sections() const {
    QVariantList sections;
    // Before the first successful load there are no sections at all; a loaded but empty list still
    // gives both sections, each with its "none" text.
    if (!_devices)
        return sections;
    // One time serves all rows, so their "seen" texts are measured from the same moment.
    const QDateTime at = now();
    for (const char* kind : kKinds) {
        const QString kindName = QString::fromLatin1(kind);
        const bool shared = kindName == u"shared";
        QVariantList rows;
        for (const Json& device : *_devices) {
            // A device whose type is neither of the two kinds appears in no section.
            if (platform::fields::member(device, "device_type") != Json(kind))
                continue;
            const QString name = deviceName(device);
            // "online" and "signedIn" need the JSON value true itself; null or the string "true"
            // counts as false.
            rows.append(QVariantMap{
                {QStringLiteral("key"), deviceKey(device)},
                {QStringLiteral("name"), name},
                {QStringLiteral("subtitle"), deviceSeenText(device, at, wording())},
                {QStringLiteral("icon"),
                 shared ? QStringLiteral("smartphone") : QStringLiteral("storefront")},
                {QStringLiteral("online"), platform::fields::member(device, "online") == Json(true)},
                {QStringLiteral("signedIn"), platform::fields::member(device, "signed_in") == Json(true)},
                {QStringLiteral("manageTip"),
                 deviceWord(QStringLiteral("manage"), wording()) + deviceNameIn(name, wording())},
            });
        }
        sections.append(QVariantMap{
            {QStringLiteral("kind"), kindName},
            {QStringLiteral("title"),
             deviceWord(shared ? QStringLiteral("sharedTitle") : QStringLiteral("selfServiceTitle"),
                        wording())},
            {QStringLiteral("addKey"), QStringLiteral("device-add-") + kindName},
            {QStringLiteral("none"),
             deviceWord(shared ? QStringLiteral("noneShared") : QStringLiteral("noneSelfService"),
                        wording())},
            {QStringLiteral("rows"), rows},
        });
    }
    return sections;
}

// Returns a copy, so a menu action keeps its device even when a reload replaces the list. The
// result is empty when the device has left the list in the meantime.
std::optional<Json> DeviceAccountsPanelState::deviceOf(const QString& key) const {
    if (!_devices)
        return std::nullopt;
    for (const Json& device : *_devices) {
        if (deviceKey(device) == key)
            return device;
    }
    return std::nullopt;
}

void DeviceAccountsPanelState::sessionSet() {
    // Later calls start nothing, which keeps a second timer from being armed; a changed session or
    // workspace is picked up by the next reload.
    if (_started)
        return;
    _started = true;
    refresh();
    armTimer();
}

void DeviceAccountsPanelState::startFlow(QCoro::Task<void> flow) {
    // Receives what a flow did not catch itself. It releases _busy so that the actions work again,
    // and logs just the first of a run of failures; a successful load resets that.
    platform::startGuarded(this, std::move(flow), [this](std::exception_ptr failure) {
        _busy = false;
        _error = genericFailureText(wording());
        if (!_failureLogged)
            qCWarning(lcDeviceAccounts) << "Device accounts failed:" << failureWhat(failure);
        _failureLogged = true;
        emit changed();
    });
}

void DeviceAccountsPanelState::refresh() {
    startFlow(_refresh());
}

void DeviceAccountsPanelState::add(const QString& kind, QQuickItem* context) {
    startFlow(_add(kind, context));
}

void DeviceAccountsPanelState::showSetupCode(const QString& key, QQuickItem* context) {
    startFlow(_menu(MenuAction::setupCode, key, context));
}

void DeviceAccountsPanelState::rename(const QString& key, QQuickItem* context) {
    startFlow(_menu(MenuAction::rename, key, context));
}

void DeviceAccountsPanelState::signOut(const QString& key, QQuickItem* context) {
    startFlow(_menu(MenuAction::signOut, key, context));
}

void DeviceAccountsPanelState::remove(const QString& key, QQuickItem* context) {
    startFlow(_menu(MenuAction::remove, key, context));
}

QCoro::Task<void> DeviceAccountsPanelState::_refresh() {
    CloudSession* on = session();
    const QString tenantId = tenant();
    if (!on || _hidden || tenantId.isEmpty())
        co_return;
    // Each load takes a number, and one that is no longer the newest does not touch the list or
    // the error. If loads 1 and 2 overlap and 2 answers first, 1 finds _runs at 2 and is dropped.
    const int run = ++_runs;
    const QPointer<DeviceAccountsPanelState> self(this);
    std::optional<std::vector<Json>> loaded;
    std::optional<int> refusedStatus;
    QString refusal;
    std::exception_ptr broke;
    // Outcomes are kept in locals and judged after the check on `self`, because the panel may be
    // gone when the wait ends.
    try {
        QCoro::Task<std::vector<Json>> loading = loadDeviceAccounts(on->api(), tenantId);
        loaded = co_await std::move(loading);
    } catch (const ApiException& refused) {
        refusedStatus = refused.status();
        refusal = refused.message();
    } catch (...) {
        broke = std::current_exception();
    }
    // _hidden is tested again because another load may have met the 404 during the wait.
    if (!self || _hidden)
        co_return;
    // This comes before the check for an overtaken load, so a 404 counts even from an older one.
    if (refusedStatus == 404) {
        // Final for this panel: the business has no device accounts.
        stopTimer();
        _hidden = true;
        emit changed();
        co_return;
    }
    // A later load overtook this one: its answer stands.
    if (run != _runs)
        co_return;
    // Success also clears an error left by an earlier action. The failure branches leave _devices
    // alone, so the last loaded list stays visible beside the error.
    if (loaded) {
        _devices = std::move(loaded);
        _error.clear();
        _failureLogged = false;
    } else if (refusedStatus) {
        _error = refusal;
    } else {
        _error = genericFailureText(wording());
        if (!_failureLogged)
            qCWarning(lcDeviceAccounts) << "Loading the device accounts failed:" << failureWhat(broke);
        _failureLogged = true;
    }
    emit changed();
}

// Gives the cloud's answer, or nothing when the change could not start, was refused or the panel
// went away. A refusal is already in the error line by then, so callers just stop.
QCoro::Task<std::optional<Json>> DeviceAccountsPanelState::act(Json body) {
    CloudSession* on = session();
    const QString tenantId = tenant();
    if (!on || tenantId.isEmpty() || _busy)
        co_return std::nullopt;
    // Set before the first wait, so a second action started meanwhile returns at the check above.
    _busy = true;
    emit changed();
    const QPointer<DeviceAccountsPanelState> self(this);
    std::optional<Json> answer;
    std::optional<QString> refusal;
    std::exception_ptr broke;
    try {
        QCoro::Task<Json> posting = postDeviceAccounts(on->api(), tenantId, std::move(body));
        answer = co_await std::move(posting);
    } catch (const ApiException& refused) {
        refusal = refused.message();
    } catch (...) {
        broke = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    // Other failures travel through the awaiting flow to startFlow's handler, which writes the
    // error line. The lock is released first.
    if (broke) {
        _busy = false;
        emit changed();
        std::rethrow_exception(broke);
    }
    if (refusal) {
        _error = *refusal;
        _busy = false;
        emit changed();
        co_return std::nullopt;
    }
    // The reload runs while _busy is still set, so no other change can start on the outdated list.
    // _refresh handles its own loading failures, so a failed reload does not lose the answer.
    QCoro::Task<void> reloading = _refresh();
    co_await std::move(reloading);
    if (!self)
        co_return std::nullopt;
    _busy = false;
    emit changed();
    Json answered = *answer;
    co_return answered;
}

QCoro::Task<void> DeviceAccountsPanelState::_add(QString kind, QPointer<QQuickItem> context) {
    CloudSession* on = session();
    const QString tenantId = tenant();
    // _busy is tested here but not taken: it stays free while the websites load and the dialog is
    // open, and act tests it again before sending.
    if (!on || tenantId.isEmpty() || _busy || _hidden || !context)
        co_return;
    const QPointer<DeviceAccountsPanelState> self(this);
    std::vector<Site> websites;
    std::optional<QString> refusal;
    try {
        QCoro::Task<std::vector<Site>> loading = sites(on->api(), tenantId);
        websites = co_await std::move(loading);
    } catch (const ApiException& refused) {
        refusal = refused.message();
    }
    if (!self)
        co_return;
    // A device cannot be added without a website, so the dialog is not opened for an empty list; a
    // refusal's message takes precedence over "noWebsite".
    if (refusal || websites.empty()) {
        _error = refusal ? *refusal : deviceWord(QStringLiteral("noWebsite"), wording());
        emit changed();
        co_return;
    }
    if (!context)
        co_return;
    QCoro::Task<std::optional<Json>> asking = addDeviceDialog(context, kind, std::move(websites));
    const std::optional<Json> body = co_await std::move(asking);
    if (!body || !self)
        co_return;
    // The body holds an email when an invitation was asked for, and only then does the setup view
    // get a note. The answer must say "email_sent": true for "invitationSent"; anything else gives
    // "emailFailed".
    const bool invited = !platform::fields::member(*body, "email").is_null();
    QCoro::Task<std::optional<Json>> acting = act(*body);
    const std::optional<Json> answer = co_await std::move(acting);
    if (!answer || !self || !context)
        co_return;
    std::optional<QString> note;
    if (invited)
        note = deviceWord(platform::fields::member(*answer, "email_sent") == Json(true)
                              ? QStringLiteral("invitationSent")
                              : QStringLiteral("emailFailed"),
                          wording());
    QCoro::Task<void> showing = showDeviceSetup(context, *answer, note);
    co_await std::move(showing);
}

QCoro::Task<void> DeviceAccountsPanelState::_menu(MenuAction action, QString key,
                                                  QPointer<QQuickItem> context) {
    const std::optional<Json> device = deviceOf(key);
    if (!device || _busy || !context)
        co_return;
    const QPointer<DeviceAccountsPanelState> self(this);
    // The id and the name are taken before any question is asked, so the request stays aimed at
    // the device the menu was opened on.
    const Json id = platform::fields::member(*device, "id");
    const QString name = deviceName(*device);
    const QString shownName = deviceNameIn(name, wording());
    Json body = Json::object();
    if (action == MenuAction::setupCode) {
        body = Json{{"action", "setup_code"}, {"id", id}};
    } else if (action == MenuAction::rename) {
        QCoro::Task<std::optional<QString>> asking = askDeviceName(context, name);
        const std::optional<QString> renamed = co_await std::move(asking);
        // A dismissed dialog and an empty name both end without a request.
        if (!renamed || renamed->isEmpty() || !self)
            co_return;
        body = Json{{"action", "rename"}, {"id", id}, {"name", platform::toStdString(*renamed)}};
    } else {
        // What remains is signing out or removing. Both ask first and share this branch; only
        // removing is marked as dangerous.
        const bool removing = action == MenuAction::remove;
        ConfirmOptions options;
        options.no = deviceWord(QStringLiteral("cancel"), wording());
        options.danger = removing;
        options.yesKey =
            removing ? QStringLiteral("device-remove-yes") : QStringLiteral("device-sign-out-yes");
        // The title is joined from a lead, the shown name and an ending, so each wording can place
        // text on both sides of the name.
        const QString title = removing ? deviceWord(QStringLiteral("removeTitle"), wording()) + shownName +
                                             deviceWord(QStringLiteral("removeTitleEnd"), wording())
                                       : deviceWord(QStringLiteral("signOutTitle"), wording()) + shownName +
                                             deviceWord(QStringLiteral("signOutTitleEnd"), wording());
        const QString text =
            deviceWord(removing ? QStringLiteral("removeBody") : QStringLiteral("signOutBody"), wording());
        const QString yes = deviceWord(
            removing ? QStringLiteral("removeDevice") : QStringLiteral("signOutDevice"), wording());
        QCoro::Task<bool> asking = askConfirm(context, text, title, yes, options);
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !self)
            co_return;
        body = Json{{"action", removing ? "remove" : "sign_out"}, {"id", id}};
    }
    QCoro::Task<std::optional<Json>> acting = act(std::move(body));
    const std::optional<Json> answer = co_await std::move(acting);
    // Only a setup code has something to show afterwards; for the other actions the reload in act
    // already brought the list up to date.
    if (action != MenuAction::setupCode || !answer || !self || !context)
        co_return;
    QCoro::Task<void> showing = showDeviceSetup(context, *answer, std::nullopt);
    co_await std::move(showing);
}

} // namespace brenvik

#include "moc_device_accounts_panel.cpp"
