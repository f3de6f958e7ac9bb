#pragma once

#include "platform/push/push_client.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

namespace brenvik {

// What the notification settings views ask of the push service: whether this region offers push, whether
// the push client failed to start, the permission as it stands, and turning notifications on.
class NotificationPrompts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool offered() const = 0;
    virtual bool unavailable() const = 0;
    // None when the permission cannot be read.
    virtual QCoro::Task<std::optional<platform::PushPermission>> permissionNow() = 0;
    // Asks for permission and registers when it is granted; true when notifications are on.
    virtual QCoro::Task<bool> enable() = 0;

signals:
    // offered(), unavailable() or the permission may have changed.
    void availabilityChanged();
};

// The prompts the views use: the process's push service, unless replaced.
std::shared_ptr<NotificationPrompts> notificationPrompts();
// Replaces what notificationPrompts() answers (tests); none puts the push service back.
void setNotificationPrompts(std::shared_ptr<NotificationPrompts> prompts);

} // namespace brenvik
