/*
 * Runs the authenticator set-up from fetching a secret to confirming the first code. The state
 * object loads the key, then waits for a submitted code and asks the cloud to enable the app; on
 * success it requests the close. One busy flag covers both requests, so they never overlap, and a
 * disposed flag makes late answers harmless. showTotpSetupDialog owns the sequence: create, load,
 * show, wait, dispose.
 */
#include "brenvik_app/src/cloud/account/two_step/totp_setup_dialog.h"

#include "brenvik_app/src/cloud/account/two_step/two_step_requests.h"
#include "brenvik_app/src/cloud/account/two_step/two_step_texts.h"
#include "brenvik_app/src/cloud/sign_in/six_digit_input.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/start_guarded.h"

#include <QQuickItem>
#include <QUrl>

#include <exception>
#include <utility>

namespace brenvik {

TotpSetupDialogState::TotpSetupDialogState(ControlApi* api, QString wording, QObject* parent)
    : QObject(parent)
    , _api(api)
    , _wording(std::move(wording))
    , _code(new SixDigitInput(this)) {
    connect(_code, &SixDigitInput::submitted, this, &TotpSetupDialogState::enable);
    // loadingShown, retryShown and confirmEnabled depend on whether the key is ready, so its
    // signal has to be passed on as this object's own.
    connect(&_key, &TotpKey::changed, this, &TotpSetupDialogState::changed);
}

QString TotpSetupDialogState::word(const QString& name) const {
    return two_step_texts::word(name, _wording);
}

QString TotpSetupDialogState::confirmLabel() const {
    return word(_busy ? QStringLiteral("checking") : QStringLiteral("turnOnShort"));
}

void TotpSetupDialogState::load() {
    platform::startGuarded(this, _load());
}

void TotpSetupDialogState::enable() {
    platform::startGuarded(this, _enable());
}

void TotpSetupDialogState::cancel() {
    if (!_disposed)
        Q_EMIT closeRequested(false);
}

void TotpSetupDialogState::dispose() {
    // Set before the drop, because drop emits changed at once and a handler that calls load or
    // enable must already be turned away.
    _disposed = true;
    _key.drop();
}

QCoro::Task<void> TotpSetupDialogState::_load() {
    if (_busy || !_api || _disposed)
        co_return;
    _busy = true;
    _error.reset();
    Q_EMIT changed();
    const QPointer<TotpSetupDialogState> self(this);
    std::optional<TotpSetup> record;
    std::exception_ptr failure;
    try {
        auto setting = totpSetup(*_api);
        record = co_await std::move(setting);
    } catch (...) {
        failure = std::current_exception();
    }
    // The object may have been deleted or disposed during the wait. Going on would touch freed
    // members or put a secret back into a dropped key.
    if (!self || self->_disposed)
        co_return;
    if (record) {
        self->_key.hold(std::move(*record));
    } else {
        self->_error = two_step_texts::failureText(failure, self->_wording);
    }
    self->_busy = false;
    // hold has already emitted changed, but with busy still on; confirmEnabled becomes true only
    // now, so it needs this second signal.
    Q_EMIT self->changed();
    Q_EMIT self->settled();
}

QCoro::Task<void> TotpSetupDialogState::_enable() {
    if (_busy || !_key.ready() || !_api || _disposed)
        co_return;
    _busy = true;
    _error.reset();
    Q_EMIT changed();
    const QPointer<TotpSetupDialogState> self(this);
    std::exception_ptr failure;
    try {
        auto enabling = totpEnable(*_api, _code->code());
        co_await std::move(enabling);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->_disposed)
        co_return;
    // The enabled flag goes up before the close request, since showTotpSetupDialog returns true
    // only when both the flag and the dialog's answer say so.
    if (!failure) {
        // Busy stays on: the dialog is closing.
        self->_enabled = true;
        Q_EMIT self->settled();
        Q_EMIT self->closeRequested(true);
        co_return;
    }
    self->_error = two_step_texts::failureText(failure, self->_wording);
    // The key stays held after a refused code, so another code can be tried against the same
    // secret.
    self->_busy = false;
    Q_EMIT self->changed();
    Q_EMIT self->settled();
}

QCoro::Task<bool> showTotpSetupDialog(QQuickItem* context, ControlApi& api) {
    const QString wording = wordingAt(context);
    // The context is the parent, so the state dies with it if the window goes away during the
    // wait; the guarded pointer then reads null. The api is kept by address and must outlive the
    // state.
    const QPointer<TotpSetupDialogState> state = new TotpSetupDialogState(&api, wording, context);
    state->load();
    QCoro::Task<QVariant> showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Account/TotpSetupDialog.qml")),
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(state.data())},
         {QStringLiteral("wording"), wording}});
    const QVariant answer = co_await std::move(showing);
    if (!state)
        co_return false;
    // A close without an answer gives an empty variant, which toBool reads as false.
    const bool enabled = state->enabled() && answer.toBool();
    // deleteLater waits for the event loop, so dispose drops the secret now instead of at
    // deletion.
    state->dispose();
    state->deleteLater();
    co_return enabled;
}

} // namespace brenvik

#include "moc_totp_setup_dialog.cpp"
