/*
 * Drives a button that asks to turn notifications on and reports the outcome as one message.
 * enable() starts _enable(), which holds _busy while the shared prompts object works and finishes
 * with changed() and message(). setPrompts() exchanges that object together with the connection to
 * its availability signal, on which the subtitle depends.
 */
#include "brenvik_app/src/push/notification_button.h"

#include "brenvik_app/src/push/device_settings_words.h"
#include "brenvik_app/src/push/notification_prompts.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcNotificationButton, "brenvik.push")

} // namespace

NotificationButtonState::NotificationButtonState(QObject* parent)
    : SessionView(parent) {
    setPrompts(notificationPrompts());
}

NotificationButtonState::~NotificationButtonState() = default;

void NotificationButtonState::setPrompts(std::shared_ptr<NotificationPrompts> prompts) {
    // The old object may live on with other owners; left connected, it would still trigger
    // changed() here.
    disconnect(_promptsChanges);
    _prompts = std::move(prompts);
    if (_prompts)
        _promptsChanges =
            connect(_prompts.get(), &NotificationPrompts::availabilityChanged, this, &SessionView::changed);
    emit changed();
}

QString NotificationButtonState::word(const QString& english) const {
    return deviceSettingsWord(english, wording());
}

// Without prompts this reads false, so _enable() has to test _prompts separately.
bool NotificationButtonState::unavailable() const {
    return _prompts && _prompts->unavailable();
}

QString NotificationButtonState::title() const {
    return word(QStringLiteral("Get updates on this device"));
}

QString NotificationButtonState::subtitle() const {
    if (unavailable())
        return word(QStringLiteral("Notifications are unavailable on this device right now."));
    return word(
        QStringLiteral("Allow notifications for calls, orders and messages, even when Brenvik is closed. "
                       "This is optional."));
}

QString NotificationButtonState::buttonLabel() const {
    return _busy ? word(QStringLiteral("Enabling…")) : word(QStringLiteral("Enable"));
}

void NotificationButtonState::enable() {
    platform::startGuarded(this, _enable(), [](const QString& failure) {
        qCWarning(lcNotificationButton) << "[push] enabling notifications failed:" << failure;
    });
}

QCoro::Task<void> NotificationButtonState::_enable() {
    // Where the client did not start, a request could only answer "off".
    if (_busy || !_prompts || unavailable())
        co_return;
    const QPointer<NotificationButtonState> self(this);
    // Holds the object for the whole await, since setPrompts() may drop the member's reference
    // meanwhile.
    const std::shared_ptr<NotificationPrompts> prompts = _prompts;
    _busy = true;
    emit changed();
    // Kept in English until the end: word() needs a living object, which is known only after the
    // test of `self`.
    QString text;
    try {
        auto enabling = prompts->enable();
        const bool on = co_await std::move(enabling);
        text = on ? QStringLiteral("Notifications are enabled.")
                  : QStringLiteral(
                        "Notifications are off. You can keep using Brenvik and enable notifications in "
                        "your device settings later.");
    } catch (const std::exception& error) {
        qCWarning(lcNotificationButton) << "[push] enabling notifications failed:" << error.what();
        text = QStringLiteral("Notifications could not be enabled. You can try again later in Settings.");
    }
    if (!self)
        co_return;
    // Cleared before the signals, so a listener can call enable() again at once.
    _busy = false;
    emit changed();
    emit message(word(text));
}

} // namespace brenvik

#include "moc_notification_button.cpp"
