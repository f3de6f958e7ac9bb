/*
 * Shows and changes one notification setting of the current workspace, with network calls running
 * as coroutines. Session changes and the end of QML construction both lead to followWorkspace(),
 * which queues a single load when the workspace differs from _loadedFor. That field ties every
 * answer to its workspace: read() and save() compare it after waiting, before they touch the
 * switch. An empty _enabled means the setting is not known yet, and _saving locks the switch
 * during a change.
 */
#include "brenvik_app/src/cloud/ui/market_notify_panel.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/market_summary_texts.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include "platform/async/start_guarded.h"

#include <QQuickItem>

#include <exception>
#include <utility>

namespace brenvik {

MarketNotifyPanelModel::MarketNotifyPanelModel(QObject* parent)
    : SessionView(parent) {}

MarketNotifyPanelModel::~MarketNotifyPanelModel() = default;

void MarketNotifyPanelModel::sessionMoved() {
    followWorkspace();
}

void MarketNotifyPanelModel::componentComplete() {
    // Until now sessionMoved() has no effect, so no read starts while QML is still setting
    // properties.
    _complete = true;
    followWorkspace();
}

bool MarketNotifyPanelModel::shown() const {
    return session() && canSeeWebsiteOrders(session()->workspace() ? &*session()->workspace() : nullptr);
}

QString MarketNotifyPanelModel::currentWording() const {
    return market_summary::wordingFor(wording(), this);
}

QString MarketNotifyPanelModel::title() const {
    return market_summary::notifyTitle(currentWording());
}

QString MarketNotifyPanelModel::text() const {
    return market_summary::notifyText(currentWording());
}

QString MarketNotifyPanelModel::loadingText() const {
    return market_summary::notifyLoading(currentWording());
}

QString MarketNotifyPanelModel::retryLabel() const {
    return market_summary::retryLabel(currentWording());
}

void MarketNotifyPanelModel::followWorkspace() {
    // The order matters: shown() is false without a session, so the last test can use the session.
    // Before the first load _loadedFor holds nothing and differs from any id.
    if (!_complete || _loadQueued || !shown() || _loadedFor == session()->workspaceId())
        return;
    _loadQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first so that a later move can queue again. The conditions are tested anew
            // because the session may have changed since the call was queued.
            _loadQueued = false;
            if (shown() && _loadedFor != session()->workspaceId())
                load();
        },
        Qt::QueuedConnection);
}

void MarketNotifyPanelModel::retry() {
    // Goes past followWorkspace(), which would refuse: a failed read leaves _loadedFor at this
    // same workspace.
    load();
}

void MarketNotifyPanelModel::load() {
    if (!session() || !session()->workspace())
        return;
    const QString tenant = session()->workspaceId();
    // Set before the read starts, since read() drops its answer when this no longer matches.
    // Clearing both results below brings the loading state back.
    _loadedFor = tenant;
    _enabled.reset();
    _error.reset();
    emit changed();
    platform::startGuarded(this, read(tenant));
}

// The id is taken by value, so the coroutine keeps its own copy while it is suspended.
QCoro::Task<void> MarketNotifyPanelModel::read(QString tenant) {
    const QPointer<MarketNotifyPanelModel> self(this);
    const QPointer<CloudSession> cloud = session();
    std::optional<bool> answer;
    std::exception_ptr failure;
    try {
        auto reading = fetchMarketNotify(cloud->api(), tenant);
        answer = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // The person may have moved to another business meanwhile: its setting is not this one.
    if (!self || self->_loadedFor != tenant)
        co_return;
    if (answer)
        self->_enabled = *answer;
    else
        self->_error = apiErrorText(failure);
    emit self->changed();
}

void MarketNotifyPanelModel::toggle(bool on) {
    if (!switchEnabled() || !session() || !session()->workspace())
        return;
    _saving = true;
    _enabled = on;
    emit changed();
    platform::startGuarded(this, save(session()->workspaceId(), on, qobject_cast<QQuickItem*>(parent())));
}

// The item for the snack bar is held by a guarded pointer, as it may be destroyed before the reply
// arrives.
QCoro::Task<void> MarketNotifyPanelModel::save(QString tenant, bool on, QPointer<QQuickItem> snacks) {
    const QPointer<MarketNotifyPanelModel> self(this);
    const QPointer<CloudSession> cloud = session();
    std::exception_ptr failure;
    try {
        auto saving = setMarketNotify(cloud->api(), tenant, on);
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (snacks)
            harlune::ui::showSnack(snacks, apiErrorText(failure));
        // Put back only while the switch still shows this business.
        if (self->_loadedFor == tenant)
            self->_enabled = !on;
    }
    // Cleared whichever workspace is shown by now: the flag is the panel's, and leaving it set
    // would lock the switch for the next workspace too.
    self->_saving = false;
    emit self->changed();
}

} // namespace brenvik

#include "moc_market_notify_panel.cpp"
