/*
 * Runs a card that asks for notification permission through a NotificationPrompts service. Reading
 * the permission and turning notifications on are separate coroutines; both end by writing
 * `_allowed`, from which shown() decides whether the card is visible. They share the counter
 * `_checks`, so a reading that was overtaken by a newer reading or by a finished turn-on drops its
 * answer. Each state change is followed by changed(), which the QML properties listen to.
 */
#include "brenvik_app/src/push/ring_this_phone_card.h"

#include "brenvik_app/src/push/device_settings_words.h"
#include "brenvik_app/src/push/notification_prompts.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcRingThisPhone, "brenvik.push")

bool ringPermissionGranted(const std::optional<platform::PushPermission>& permission) {
    // A permission that cannot be read counts as granted: the card never nags on a guess.
    return !permission || *permission == platform::PushPermission::authorized ||
           *permission == platform::PushPermission::provisional;
}

} // namespace

RingThisPhoneCardState::RingThisPhoneCardState(QObject* parent)
    : SessionView(parent) {
    setPrompts(notificationPrompts());
}

RingThisPhoneCardState::~RingThisPhoneCardState() = default;

void RingThisPhoneCardState::setPrompts(std::shared_ptr<NotificationPrompts> prompts) {
    // Cutting the old connection first keeps a replaced service from still refreshing this card.
    // On the first call there is no connection yet and the disconnect does nothing.
    disconnect(_promptsChanges);
    _prompts = std::move(prompts);
    if (_prompts)
        _promptsChanges =
            connect(_prompts.get(), &NotificationPrompts::availabilityChanged, this, &SessionView::changed);
    check();
}

QString RingThisPhoneCardState::word(const QString& english) const {
    return deviceSettingsWord(english, wording());
}

bool RingThisPhoneCardState::shown() const {
    // An empty `_allowed` does not equal false, so the card stays hidden while a reading runs.
    return _prompts && _prompts->offered() && !_prompts->unavailable() && _allowed == false;
}

QString RingThisPhoneCardState::title() const {
    return word(QStringLiteral("Let calls and orders ring this phone"));
}

QString RingThisPhoneCardState::text() const {
    return word(QStringLiteral(
        "Calls passed to you, new orders and messages ring here, even when the app is closed."));
}

QString RingThisPhoneCardState::buttonLabel() const {
    return _busy ? word(QStringLiteral("Turning on…")) : word(QStringLiteral("Turn on"));
}

void RingThisPhoneCardState::check() {
    platform::startGuarded(this, _check(), [](const QString& failure) {
        qCWarning(lcRingThisPhone) << "[push] reading the notification permission failed:" << failure;
    });
}

QCoro::Task<void> RingThisPhoneCardState::_check() {
    // If reading 1 still waits when setPrompts starts reading 2, reading 1 later finds `_checks`
    // at 2 and returns without writing.
    const int reading = ++_checks;
    _allowed.reset();
    emit changed();
    // The local copy keeps the service alive across the await even if setPrompts replaces the
    // member meanwhile.
    const std::shared_ptr<NotificationPrompts> prompts = _prompts;
    if (!prompts || !prompts->offered()) {
        _allowed = false;
        emit changed();
        co_return;
    }
    const QPointer<RingThisPhoneCardState> self(this);
    // Starting from true means a reading that throws leaves the card hidden.
    bool allowed = true;
    try {
        auto asking = prompts->permissionNow();
        allowed = ringPermissionGranted(co_await std::move(asking));
    } catch (const std::exception& error) {
        qCWarning(lcRingThisPhone) << "[push] reading the notification permission failed:" << error.what();
    }
    // The pointer is tested first because `_checks` is a member and must not be read once the card
    // is gone.
    if (!self || reading != _checks)
        co_return;
    _allowed = allowed;
    emit changed();
}

void RingThisPhoneCardState::turnOn() {
    platform::startGuarded(this, _turnOn(), [](const QString& failure) {
        qCWarning(lcRingThisPhone) << "[push] turning notifications on failed:" << failure;
    });
}

QCoro::Task<void> RingThisPhoneCardState::_turnOn() {
    if (_busy || !_prompts)
        co_return;
    const QPointer<RingThisPhoneCardState> self(this);
    const std::shared_ptr<NotificationPrompts> prompts = _prompts;
    _busy = true;
    emit changed();
    bool granted = false;
    try {
        auto enabling = prompts->enable();
        granted = co_await std::move(enabling);
    } catch (const std::exception& error) {
        qCWarning(lcRingThisPhone) << "[push] turning notifications on failed:" << error.what();
    }
    if (!self)
        co_return;
    _busy = false;
    // Retires a reading still under way, so its older answer cannot overwrite the result of
    // enabling.
    ++_checks;
    _allowed = granted;
    emit changed();
    // An enable that threw also lands here, since `granted` was never set.
    if (!granted)
        emit message(
            word(QStringLiteral("Notifications are off for this app. Turn them on in your phone’s Settings "
                                "→ Notifications → Brenvik Business.")));
}

} // namespace brenvik

#include "moc_ring_this_phone_card.cpp"
