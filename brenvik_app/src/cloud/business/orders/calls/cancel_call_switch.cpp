/*
 * Loads, shows and saves one on/off setting through coroutines that talk to the engine's order
 * calls. start() triggers the first load, change() saves, and both tasks share _on, _busy, _error
 * and the _serial counter. Each marks itself busy, waits, then applies its outcome only if the
 * object still lives and no later task has begun.
 */
#include "brenvik_app/src/cloud/business/orders/calls/cancel_call_switch.h"

#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/cloud/business/engine/order_calls_api.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/state/app_model.h"

namespace brenvik {

CancelCallSwitchState::CancelCallSwitchState(QObject* parent)
    : platform::Notifier(parent) {}

CancelCallSwitchState::~CancelCallSwitchState() = default;

void CancelCallSwitchState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    _engine = engine;
    notifyListeners();
}

void CancelCallSwitchState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    notifyListeners();
}

QString CancelCallSwitchState::title() const {
    return inWording(_wording, QStringLiteral("بعد از لغو سفارش تلفنی، با مشتری هم تماس بگیر"),
                     QStringLiteral("Also call when you cancel a phone order"));
}

QString CancelCallSwitchState::subtitle() const {
    return inWording(
        _wording,
        QStringLiteral("پیامک لغو همیشه فرستاده می\u200Cشود. با فعال کردن این گزینه، دستیار برای عذرخواهی هم "
                       "تماس می\u200Cگیرد و می\u200Cتواند سفارش تازه بگیرد. هر تماس حدود ۱ تا ۲ دقیقه از "
                       "اعتبار تماس مصرف می\u200Cکند. این گزینه در ابتدا خاموش است."),
        QStringLiteral(
            "The customer always gets a text. With this on, your assistant also calls to say sorry and can "
            "take their order again. About 1–2 call minutes each. Off unless you turn it on."));
}

QString CancelCallSwitchState::retryLabel() const {
    return inWording(_wording, QStringLiteral("تلاش دوباره"), QStringLiteral("Try again"));
}

std::shared_ptr<const OrderCallsApi> CancelCallSwitchState::api() {
    // Made on first use over the engine the view gave, and kept for the switch's life.
    if (!_api)
        _api = OrderCallsApi::make(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
    return _api;
}

void CancelCallSwitchState::start() {
    if (_started)
        return;
    // Set even if the load then fails, so a second start() does nothing and another attempt needs
    // load().
    _started = true;
    load();
}

void CancelCallSwitchState::load() {
    QCoro::connect(loading(), this, [] {});
}

void CancelCallSwitchState::change(bool on) {
    QCoro::connect(changing(on), this, [] {});
}

QCoro::Task<void> CancelCallSwitchState::loading() {
    const QPointer<CancelCallSwitchState> self(this);
    // Taking a new serial makes earlier tasks stale: if a change holds 4 and this load takes 5,
    // the change's answer finds 4 != 5 and is dropped, and this load clears _busy.
    const quint64 mine = ++_serial;
    const std::shared_ptr<const OrderCallsApi> front = api();
    _busy = true;
    _error.clear();
    notifyListeners();
    std::optional<bool> answer;
    QString failure;
    try {
        auto asking = front->orderCallbacks();
        answer = co_await std::move(asking);
    } catch (...) {
        failure = engineFailureText(std::current_exception());
    }
    // self is tested first, since reading _serial on a destroyed object would be invalid. A stale
    // task leaves _busy alone because the newer task owns it.
    if (!self || mine != _serial)
        co_return;
    // After a failure the answer is empty, so a value known from an earlier load stays.
    if (answer)
        _on = answer;
    _error = failure;
    _busy = false;
    notifyListeners();
}

QCoro::Task<void> CancelCallSwitchState::changing(bool on) {
    // Nothing is sent before the first successful load or while a task runs.
    if (!canChange())
        co_return;
    const QPointer<CancelCallSwitchState> self(this);
    const quint64 mine = ++_serial;
    const std::shared_ptr<const OrderCallsApi> front = api();
    _busy = true;
    _error.clear();
    notifyListeners();
    QString failure;
    bool saved = false;
    try {
        auto saving = front->setOrderCallbacks(on);
        co_await std::move(saving);
        saved = true;
    } catch (...) {
        failure = engineFailureText(std::current_exception());
    }
    if (!self || mine != _serial)
        co_return;
    // _on moves only after the engine accepted the value, so a failed save needs no rollback.
    if (saved)
        _on = on;
    _error = failure;
    _busy = false;
    notifyListeners();
}

} // namespace brenvik

#include "moc_cancel_call_switch.cpp"
