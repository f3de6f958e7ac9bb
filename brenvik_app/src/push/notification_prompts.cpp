/*
 * Gives the settings views one shared object to ask about push: an adapter over the process's
 * Push, or the replacement a test has put in. The adapter holds no state; it forwards each
 * question to Push and passes its availabilityChanged signal on.
 */
#include "brenvik_app/src/push/notification_prompts.h"

#include "brenvik_app/src/push/push.h"

namespace brenvik {

namespace {

// The process's push service behind the prompts.
class PushServicePrompts final : public NotificationPrompts {
public:
    PushServicePrompts() {
        connect(&Push::instance(), &Push::availabilityChanged, this,
                &NotificationPrompts::availabilityChanged);
    }
    bool offered() const override { return Push::instance().offered(); }
    bool unavailable() const override { return Push::instance().unavailable(); }
    QCoro::Task<std::optional<platform::PushPermission>> permissionNow() override {
        return Push::instance().permissionNow();
    }
    QCoro::Task<bool> enable() override { return Push::instance().enable(); }
};

std::shared_ptr<NotificationPrompts>& promptsOverride() {
    static std::shared_ptr<NotificationPrompts> prompts;
    return prompts;
}

} // namespace

std::shared_ptr<NotificationPrompts> notificationPrompts() {
    if (const std::shared_ptr<NotificationPrompts>& replaced = promptsOverride())
        return replaced;
    // Built on the first call that finds no replacement, so a test that sets its own beforehand
    // does not bring up Push::instance() through here.
    static const std::shared_ptr<NotificationPrompts> service = std::make_shared<PushServicePrompts>();
    return service;
}

void setNotificationPrompts(std::shared_ptr<NotificationPrompts> prompts) {
    promptsOverride() = std::move(prompts);
}

} // namespace brenvik

#include "moc_notification_prompts.cpp"
