/*
 * Loads the refund share of the current workspace, saves another one the person picks, and turns
 * both into the map the view reads. A change of workspace raises _run and clears the earlier
 * state; _load and _save note _run before they wait and drop their answer if it has moved on.
 * Changes to what is shown go through rebuild, which signals only when the map differs. Until a
 * share has loaded, the map says only that the panel is not shown.
 */
#include "brenvik_app/src/cloud/pages/refund_policy/refund_policy_panel.h"

#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/pages/refund_policy/refund_policy_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"

#include "platform/async/start_guarded.h"

namespace brenvik {

namespace refund_words = refund_policy_texts;

RefundPolicyPanelState::RefundPolicyPanelState(QObject* parent)
    : SessionView(parent) {
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
}

QString RefundPolicyPanelState::tenant() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

bool RefundPolicyPanelState::canChange() const {
    const CloudSession* on = session();
    return on && on->workspace() && on->workspace()->isAdmin();
}

void RefundPolicyPanelState::sessionSet() {
    sessionMoved();
}

void RefundPolicyPanelState::sessionMoved() {
    // An empty id stands for no session or no workspace. Losing the workspace therefore counts as
    // a move too: the share is cleared and the panel hides, but no load starts.
    const QString now = tenant();
    if (now == _tenant)
        return;
    // Another workspace: its own share, and nothing of the earlier one's saves.
    _tenant = now;
    // Raised before the new load starts, so that load notes the new count and the ones still
    // waiting no longer match.
    ++_run;
    _percent.reset();
    _saving = false;
    _saved = false;
    rebuild();
    if (!now.isEmpty())
        platform::startGuarded(this, _load());
}

QCoro::Task<void> RefundPolicyPanelState::_load() {
    const QPointer<RefundPolicyPanelState> self(this);
    CloudSession* on = session();
    if (!on || !on->workspace())
        co_return;
    const int run = _run;
    const QString tenantId = on->workspace()->id;
    ++_loadsInFlight;
    std::optional<qint64> loaded;
    try {
        QCoro::Task<qint64> asking = refundPolicy(on->api(), tenantId);
        loaded = co_await std::move(asking);
    } catch (...) {
        // A panel that could not load stays hidden.
    }
    // The panel may be destroyed during the wait, so no member may be touched before this check.
    if (!self)
        co_return;
    // Counted down before the stale check, because a dropped answer has also ended; otherwise
    // loading() would stay true after a change of workspace.
    --_loadsInFlight;
    if (run != _run || !loaded)
        co_return;
    _percent = loaded;
    rebuild();
}

void RefundPolicyPanelState::choose(int percent, QQuickItem* context) {
    // Without a loaded share there is nothing to compare with, so a pick is ignored until the load
    // has answered.
    if (_saving || !_percent || *_percent == percent || !canChange())
        return;
    platform::startGuarded(this, _save(percent, context));
}

QCoro::Task<void> RefundPolicyPanelState::_save(qint64 percent, QPointer<QQuickItem> context) {
    CloudSession* on = session();
    if (_saving || !on || !on->workspace())
        co_return;
    const QPointer<RefundPolicyPanelState> self(this);
    const int run = _run;
    // Set before the first wait, so a second pick is turned away while this save runs.
    _saving = true;
    rebuild();
    QCoro::Task<qint64> saving = setRefundPolicy(on->api(), on->workspace()->id, percent);
    // The message is dropped if the item it belongs to is gone or the workspace has changed, since
    // it would then speak of another workspace's save.
    const auto snack = [context, self, run](const QString& text) {
        if (context && self && self->_run == run)
            harlune::ui::showSnack(context, text);
    };
    QCoro::Task<std::optional<qint64>> guarded = platform::runShowingError(std::move(saving), snack);
    const std::optional<qint64> kept = co_await std::move(guarded);
    // A stale save leaves _saving alone: sessionMoved has already cleared it, and a save for the
    // new workspace may have set it again.
    if (!self || run != _run)
        co_return;
    // Empty when the save failed; the earlier share then stays shown. On success the service's
    // answer is taken, not the percent asked for.
    if (kept) {
        _percent = kept;
        _saved = true;
    }
    _saving = false;
    rebuild();
}

void RefundPolicyPanelState::rebuild() {
    QVariantMap next = buildView();
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

QVariantMap RefundPolicyPanelState::buildView() const {
    if (!_percent || tenant().isEmpty())
        return QVariantMap{{QStringLiteral("shown"), false}};
    const QString& w = wording();
    const bool admin = canChange();
    return QVariantMap{
        {QStringLiteral("shown"), true},
        {QStringLiteral("heading"), refund_words::word(w, QStringLiteral("heading"))},
        {QStringLiteral("note"), refund_words::word(w, QStringLiteral("note"))},
        {QStringLiteral("steps"), refund_words::steps(w, *_percent)},
        {QStringLiteral("choiceLabel"),
         refund_words::word(w, admin ? QStringLiteral("chooseLabel") : QStringLiteral("showLabel"))},
        {QStringLiteral("choices"), refund_words::choices(w, _percent)},
        {QStringLiteral("enabled"), admin && !_saving},
        {QStringLiteral("saving"), _saving},
        {QStringLiteral("saved"), _saved ? refund_words::word(w, QStringLiteral("saved")) : QString()},
        {QStringLiteral("staffNote"), admin ? QString() : refund_words::word(w, QStringLiteral("staffNote"))},
    };
}

} // namespace brenvik

#include "moc_refund_policy_panel.cpp"
