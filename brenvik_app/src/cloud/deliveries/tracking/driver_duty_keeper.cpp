/*
 * Follows one session in process-wide state and turns its change notifications into stopping and
 * starting driver tracking. A notification reads the current workspace, and only a different
 * driver business has an effect: all trackings are stopped, then a coroutine loads the duty state,
 * announces it and syncs the new business's tracking. A generation number ties that coroutine to
 * its change, so it gives up when a newer change or a reset has come in between. Following a
 * session also installs the duty check that location sources ask.
 */
#include "brenvik_app/src/cloud/deliveries/tracking/driver_duty_keeper.h"

#include "brenvik_app/src/cloud/deliveries/history/business_history.h"
#include "brenvik_app/src/cloud/deliveries/tracking/driver_tracking.h"
#include "brenvik_app/src/cloud/deliveries/tracking/location_source.h"
#include "brenvik_app/src/cloud/deliveries/tracking/self_duty.h"
#include "brenvik_app/src/cloud/session.h"
#include "platform/async/start_guarded.h"
#include "platform/core/notifier.h"

#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace brenvik {

namespace {

struct KeeperState {
    std::optional<DriverDutyKeeper::Followed> session{};
    QPointer<platform::Notifier> watched{};
    platform::Notifier::ListenerId listener = 0;
    QMetaObject::Connection gone{};
    bool started = false;
    std::optional<QString> lastTenant{};
    // Counts the changes acted on, so a late continuation of an older one does nothing.
    quint64 generation = 0;
};

KeeperState& keeperState() {
    static KeeperState state;
    return state;
}

bool anyoneOnDuty() {
    if (SelfDuty::shared().on())
        return true;
    const auto& trackings = DriverTracking::_all();
    return std::any_of(trackings.begin(), trackings.end(),
                       [](const auto& entry) { return entry.second->onDuty(); });
}

void stopFollowing(KeeperState& state) {
    // A destroyed notifier has already cleared the QPointer, and then there is nothing left to
    // remove the listener from.
    if (state.watched && state.listener != 0)
        state.watched->removeListener(state.listener);
    QObject::disconnect(state.gone);
    state.listener = 0;
    state.watched = nullptr;
    state.session.reset();
}

QCoro::Task<void> followDuty(std::optional<QString> tenant, quint64 generation) {
    auto loading = SelfDuty::shared().loaded();
    co_await std::move(loading);
    if (keeperState().generation != generation)
        co_return;
    // Announced without a tenant too, so that leaving a business is also made known; only the
    // steps after it need one.
    auto announcing = announceDuty();
    co_await std::move(announcing);
    KeeperState& state = keeperState();
    // Checked again after the second wait, during which the session may have been dropped or
    // replaced.
    if (state.generation != generation || !tenant || !state.session || !state.session->api)
        co_return;
    ControlApi* api = state.session->api();
    if (!api)
        co_return;
    DriverTracking& tracking =
        DriverTracking::of(*tenant, [api, tenant] { return DriverControl::make(*api, *tenant); });
    auto syncing = tracking.sync();
    co_await std::move(syncing);
}

QCoro::Task<void> reconcileDriverHistory(QString accountId, std::vector<Workspace> workspaces) {
    // The history lives in the coroutine's frame and so lasts until the awaited reconcile has
    // finished.
    BusinessHistory history(accountId);
    auto reconciling = history.reconcile(accountId, std::move(workspaces));
    co_await std::move(reconciling);
}

} // namespace

void DriverDutyKeeper::watch(CloudSession* session) {
    if (!session) {
        follow(std::nullopt);
        return;
    }
    QPointer<CloudSession> guarded(session);
    session->driverHistory = reconcileDriverHistory;
    Followed followed;
    followed.notifier = session;
    followed.workspace = [guarded]() -> std::optional<Workspace> {
        // A session that is disposed or gone reads as having no workspace, which _changed treats
        // as leaving the business.
        if (!guarded || guarded->disposed())
            return std::nullopt;
        return guarded->workspace();
    };
    followed.api = [guarded]() -> ControlApi* { return guarded ? &guarded->api() : nullptr; };
    follow(std::move(followed));
}

void DriverDutyKeeper::follow(std::optional<Followed> session) {
    locationOnDuty = anyoneOnDuty;
    KeeperState& state = keeperState();
    platform::Notifier* notifier = session ? session->notifier : nullptr;
    // Following the same notifier again changes nothing. A null notifier also equals a watched
    // pointer cleared by destruction, so in that case the stored session must be gone too before
    // returning early.
    if (state.started && state.watched == notifier && (notifier != nullptr || !state.session))
        return;
    stopFollowing(state);
    if (session && notifier) {
        state.session = std::move(session);
        state.watched = notifier;
        state.listener = notifier->addListener([] { DriverDutyKeeper::_changed(); });
        // A session destroyed without a word still ends the driver's tracking, whose control calls through
        // it.
        state.gone = QObject::connect(notifier, &QObject::destroyed, [] {
            KeeperState& left = keeperState();
            // The listener went with its notifier; zero keeps stopFollowing from removing a stale
            // id.
            left.listener = 0;
            left.session.reset();
            DriverDutyKeeper::_changed();
        });
    }
    // The session may already have a workspace, so its state is read now rather than at its next
    // notification.
    _changed();
}

void DriverDutyKeeper::_changed() {
    KeeperState& state = keeperState();
    std::optional<QString> tenant;
    if (state.session && state.session->workspace) {
        const std::optional<Workspace> current = state.session->workspace();
        if (current && current->sections.contains(QStringLiteral("driver")))
            tenant = current->id;
    }
    // `started` lets the first call through even without a tenant, when none would equal the
    // initial none.
    if (state.started && tenant == state.lastTenant)
        return;
    state.started = true;
    state.lastTenant = tenant;
    const quint64 generation = ++state.generation;
    // Empties the map before followDuty runs, so its `of` makes a new tracking instead of finding
    // one that is being halted.
    DriverTracking::stopAll();
    platform::startGuarded(nullptr, followDuty(tenant, generation));
}

bool DriverDutyKeeper::started() {
    return keeperState().started;
}

const std::optional<QString>& DriverDutyKeeper::lastTenant() {
    return keeperState().lastTenant;
}

void DriverDutyKeeper::reset() {
    KeeperState& state = keeperState();
    stopFollowing(state);
    state.started = false;
    state.lastTenant.reset();
    // Raised rather than set to zero: a pending followDuty gives up, and its old number can't come
    // up again later.
    ++state.generation;
}

} // namespace brenvik
