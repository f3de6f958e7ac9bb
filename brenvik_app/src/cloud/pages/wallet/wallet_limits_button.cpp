/*
 * Runs the limits dialog from opening to saving as one coroutine. Opening fills a dialog state
 * from the current controls and waits for the dialog's answer; a confirmed answer sends the boxes'
 * values to the workspace, then either calls the saved callback or sets an error text.
 */
#include "brenvik_app/src/cloud/pages/wallet/wallet_limits_button.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pages/wallet/wallet_limits.h"
#include "brenvik_app/src/cloud/pages/wallet/wallet_requests.h"
#include "brenvik_app/src/cloud/pages/wallet/wallet_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include "platform/async/start_guarded.h"

namespace brenvik {

WalletLimitsButtonState::WalletLimitsButtonState(QObject* parent)
    : SessionView(parent) {}

QVariantMap WalletLimitsButtonState::words() const {
    return walletWords(wording());
}

void WalletLimitsButtonState::open(QQuickItem* context) {
    platform::startGuarded(this, _open(context));
}

QCoro::Task<void> WalletLimitsButtonState::_open(QPointer<QQuickItem> context) {
    // The busy flag stays set across both waits, so a second call while the dialog is open or a
    // save is running returns here.
    if (_busy || !context)
        co_return;
    auto* boxes = new WalletLimitsDialogState(_controls, wording());
    const QPointer<WalletLimitsDialogState> held(boxes);
    _busy = true;
    _error.reset();
    emit changed();
    // This object can be destroyed while the coroutine is suspended, so members are touched after
    // a wait only once this pointer is checked.
    const QPointer<WalletLimitsButtonState> self(this);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(boxes)},
                           {QStringLiteral("wording"), wording()}};
    QCoro::Task<QVariant> showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Money/WalletLimitsDialog.qml")), std::move(properties),
        boxes);
    const QVariant answer = co_await std::move(showing);
    // Saved only through "Save", which closes with true once every box passed its check.
    const bool save = answer.userType() == QMetaType::Bool && answer.toBool() && held;
    // Read after the dialog closes, so the save uses the session and workspace current then.
    CloudSession* on = self ? session() : nullptr;
    if (save && on && on->workspace()) {
        // Copied before the next wait: "12.50" in the purchase box becomes 1250 pence, an empty
        // box no limit.
        const WalletLimitValues limits = held->values();
        bool saved = false;
        try {
            QCoro::Task<void> saving = wallet_api::saveControls(on->api(), on->workspace()->id, limits);
            co_await std::move(saving);
            saved = true;
        } catch (...) {
            if (self)
                _error = walletWord(wording(), "saveFailed");
        }
        // Outside the try, so an exception from the callback isn't shown as a failed save.
        if (saved && self && _onSaved)
            _onSaved();
    }
    if (!self)
        co_return;
    _busy = false;
    emit changed();
}

} // namespace brenvik

#include "moc_wallet_limits_button.cpp"
