#pragma once

#include "platform/notifications/local_notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QStringList>

#include <chrono>
#include <memory>

namespace platform {

// Notifications through the desktop's notification server on D-Bus (org.freedesktop.Notifications).
class DesktopNotifications final : public LocalNotifications {
    Q_OBJECT
public:
    struct Options {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QString appName = QStringLiteral("Brenvik");
        // Every call to the server fails after this, so a server that never answers cannot hold us up.
        std::chrono::milliseconds callLimit{5000};
    };

    // Longest title or body sent, in UTF-16 units: servers draw what they get, and a page of text
    // helps nobody in a pop-up.
    static constexpr qsizetype maxTextLength = 1000;

    explicit DesktopNotifications(Options options, QObject* parent = nullptr);
    ~DesktopNotifications() override;

    QCoro::Task<bool> initialize() override;
    bool available() const override { return _available; }
    bool supportsActions() const override { return _capabilities.contains(QStringLiteral("actions")); }
    QCoro::Task<void> show(LocalNotification notification) override;

private slots:
    void onActionInvoked(uint serverId, const QString& actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    struct Shown {
        quint32 id = 0;
        QString payload{};
    };

    void listen();
    QStringList actionList(const LocalNotification& notification) const;

    Options _options;
    bool _available = false;
    bool _listening = false;
    QStringList _capabilities;
    // Our id → the server's id of the notification showing it, and back.
    QHash<quint32, uint> _serverIds;
    QHash<uint, Shown> _shown;
};

std::unique_ptr<LocalNotifications> makeDesktopNotifications(DesktopNotifications::Options options = {});

} // namespace platform
