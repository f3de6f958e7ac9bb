#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace brenvik {

// The business's device accounts: the shared devices and the self-service kiosks with their online state,
// reloaded every `refreshEvery` while the panel lives; adding, showing a device's setup code again, renaming,
// signing out and removing. A 404 to the list means the service offers no device accounts to the business:
// the panel then shows nothing and stops reloading for good. Changes after an answer land only while the
// panel lives.
class DeviceAccountsPanelState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(DeviceAccountsPanelState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // In milliseconds; 15 s on the devices screen.
    Q_PROPERTY(int refreshEvery READ refreshEvery WRITE setRefreshEvery NOTIFY changed)
    Q_PROPERTY(bool hidden READ hidden NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // Per kind, "shared" then "self_service": {kind, title, addKey, none, rows: [{key, name, subtitle, icon,
    // online, signedIn, manageTip}]}.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)

public:
    explicit DeviceAccountsPanelState(QObject* parent = nullptr);
    ~DeviceAccountsPanelState() override;

    // The timers and clock the reloads and the rows' ages run on; the system's until then.
    void useTimers(platform::ClockTimers& timers, const platform::Clock& clock);

    QVariantMap words() const;
    int refreshEvery() const { return int(_refreshEvery.count()); }
    void setRefreshEvery(int milliseconds);
    bool hidden() const { return _hidden; }
    bool busy() const { return _busy; }
    bool loaded() const { return _devices.has_value(); }
    QString errorText() const { return _error; }
    QVariantList sections() const;
    const std::optional<std::vector<Json>>& devices() const { return _devices; }
    bool refreshing() const { return _timer.has_value(); }

    Q_INVOKABLE void refresh();
    // `context`: the panel, for its dialogs. `key`: a row's key.
    Q_INVOKABLE void add(const QString& kind, QQuickItem* context);
    Q_INVOKABLE void showSetupCode(const QString& key, QQuickItem* context);
    Q_INVOKABLE void rename(const QString& key, QQuickItem* context);
    Q_INVOKABLE void signOut(const QString& key, QQuickItem* context);
    Q_INVOKABLE void remove(const QString& key, QQuickItem* context);

    QCoro::Task<void> _refresh();
    // Sends the action body with busy set, reloads, and answers the answer; none after a refusal, whose
    // message becomes the error. Other failures clear busy and pass on.
    QCoro::Task<std::optional<Json>> act(Json body);
    QCoro::Task<void> _add(QString kind, QPointer<QQuickItem> context);

protected:
    void sessionSet() override;

private:
    enum class MenuAction { setupCode, rename, signOut, remove };

    QCoro::Task<void> _menu(MenuAction action, QString key, QPointer<QQuickItem> context);
    // Runs a flow, turning a failure other than a refusal into the generic sentence (logged).
    void startFlow(QCoro::Task<void> flow);
    void armTimer();
    void stopTimer();
    std::optional<Json> deviceOf(const QString& key) const;
    QDateTime now() const;
    QString tenant() const;

    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    const platform::Clock* _clock = nullptr;
    std::optional<quint64> _timer{};
    std::chrono::milliseconds _refreshEvery{15'000};
    std::optional<std::vector<Json>> _devices{};
    QString _error{};
    bool _busy = false;
    bool _hidden = false;
    bool _started = false;
    // A failure other than a refusal is logged once until a load succeeds again.
    bool _failureLogged = false;
    int _runs = 0;
};

} // namespace brenvik
