#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// A button of a notification: the id the response carries and the label shown.
struct NotificationAction {
    QString id{};
    QString label{};
};

// One notification to show. The same id shows again in the place of the earlier one.
struct LocalNotification {
    quint32 id = 0;
    QString title{};
    QString body{};
    QList<NotificationAction> actions{};
    // Handed back with the response.
    QString payload{};
};

// What the person did with a notification: a button's id ("default" for the notification itself), and
// the payload it was shown with.
struct NotificationResponse {
    std::optional<QString> actionId{};
    std::optional<QString> payload{};
};

// The desktop's notifications with buttons and responses.
class LocalNotifications : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Finds the notification server; false (and unavailable) when there is none. Never throws.
    virtual QCoro::Task<bool> initialize() = 0;
    virtual bool available() const = 0;
    // Whether the server shows buttons; notifications are shown without them otherwise.
    virtual bool supportsActions() const = 0;
    // Nothing while unavailable; throws when the server refuses or does not answer.
    virtual QCoro::Task<void> show(LocalNotification notification) = 0;

signals:
    void responded(const platform::NotificationResponse& response);
};

} // namespace platform
