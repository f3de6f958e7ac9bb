/*
 * Ties a step's body to the set-up flow and, for bodies that read first, runs that read. Setting
 * the flow registers the body and then calls started(), which a loading body uses to start
 * runLoad(). The result arrives as either the loaded flag or an error, and state() is worked out
 * from those two.
 */
#include "brenvik_app/src/cloud/business/setup/setup_body.h"

#include "brenvik_app/src/cloud/business/setup/setup_flow.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

SetupBodyState::SetupBodyState(QObject* parent)
    : QObject(parent) {}

SetupBodyState::~SetupBodyState() {
    if (_flow)
        _flow->releaseBody(this);
}

void SetupBodyState::setFlow(SetupFlowState* flow) {
    if (_flow == flow)
        return;
    if (_flow)
        _flow->releaseBody(this);
    // The old flow is released before the new one registers the body, and started() comes last so
    // that a load finds the flow already in place.
    _flow = flow;
    if (_flow)
        _flow->registerBody(this);
    emit flowChanged();
    if (_flow)
        started();
}

QCoro::Task<bool> SetupBodyState::save() {
    co_return true;
}

QCoro::Task<void> SetupBodyState::saveForLater() {
    auto saving = save();
    co_await std::move(saving);
}

RpcBusinessApi SetupBodyState::flowApi() const {
    if (!_flow || !_flow->existing())
        throw BusinessNotConnected();
    return _flow->api();
}

QString SetupBodyState::tenant() const {
    CloudSession* session = _flow ? _flow->session() : nullptr;
    return session && session->workspace() ? session->workspace()->id : QString();
}

bool SetupBodyState::fail(const QString& message) {
    setError(message);
    return false;
}

void SetupBodyState::clearError() {
    setError(std::nullopt);
}

void SetupBodyState::setError(std::optional<QString> error) {
    if (_error == error)
        return;
    _error = std::move(error);
    emit changed();
}

SetupLoadingBodyState::SetupLoadingBodyState(QObject* parent)
    : SetupBodyState(parent) {}

QString SetupLoadingBodyState::state() const {
    // Loaded is tested first, so a later error, such as a refused save, leaves the body "ready"
    // with its message.
    if (_loaded)
        return QStringLiteral("ready");
    return hasError() ? QStringLiteral("failed") : QStringLiteral("loading");
}

QCoro::Task<void> SetupLoadingBodyState::loadData() {
    co_return;
}

void SetupLoadingBodyState::started() {
    platform::startGuarded(this, runLoad());
}

QCoro::Task<void> SetupLoadingBodyState::runLoad() {
    // The body can be destroyed while the read is under way; after the wait this pointer is
    // checked before any member is touched.
    QPointer<SetupLoadingBodyState> self(this);
    try {
        auto loading = loadData();
        co_await std::move(loading);
        if (!self)
            co_return;
        _loaded = true;
        emit changed();
    } catch (...) {
        if (self)
            setError(failureSentence(std::current_exception()));
    }
}

} // namespace brenvik

#include "moc_setup_body.cpp"
