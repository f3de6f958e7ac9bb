#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace brenvik {

class ControlApi;

// A device that signs the person in without the authenticator code for a while. Dates the answer lacks or
// that do not read stay absent: the panel never shows the time of reading in their place.
struct TrustedDevice {
    QString id{};
    QString label{};
    // "ios", "android", "web" or another.
    QString platform{};
    std::optional<QString> ip{};
    std::optional<QDateTime> created{};
    std::optional<QDateTime> lastUsed{};
    std::optional<QDateTime> expires{};

    // Any "id" value as text; texts of the wrong kind read as absent. Dates in the device's time.
    static TrustedDevice fromJson(const Json& json);
};

// "/api/me/trusted-devices", with "/" and the percent-encoded id for one device.
QString trustedDevicePath(const std::optional<QString>& id);
// GET "/api/me/trusted-devices": the objects of its "devices" list (none when missing), in the cloud's order.
QCoro::Task<std::vector<TrustedDevice>> trustedDevices(ControlApi& api);
// DELETE one device by its id, or all of them with none.
QCoro::Task<void> removeTrustedDevices(ControlApi& api, std::optional<QString> id);

// The trusted devices panel of the account page: loads the list once when first given a session, removes
// one or all, and signs out everywhere after a confirmation. Changes after an answer land only while the
// panel lives.
class TrustedDevicesPanelState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(TrustedDevicesPanelState)
    // Every text of the view by name, in the wording.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // False while a loaded list is empty and the account has no authenticator app: the panel shows nothing.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // The last load's failure while no list is loaded; empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // One map per device: "id", "title", "subtitle", "icon".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool removeAllShown READ removeAllShown NOTIFY changed)

public:
    explicit TrustedDevicesPanelState(QObject* parent = nullptr);

    // The clock the rows' ages are read on; the system's when null.
    void useClock(const platform::Clock* clock);

    bool shown() const;
    bool loaded() const { return _devices.has_value(); }
    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    QString errorText() const { return _devices ? QString() : _error; }
    QVariantList rows() const;
    bool removeAllShown() const { return _devices && _devices->size() > 1; }
    const std::optional<std::vector<TrustedDevice>>& devices() const { return _devices; }

    // The row's muted line: last sign-in (or since when it is trusted), the address, and the end of the
    // trust.
    QString subtitleOf(const TrustedDevice& device) const;
    // The label, or "A device".
    QString titleOf(const TrustedDevice& device) const;

    QVariantMap words() const;
    Q_INVOKABLE QString word(const QString& name) const;
    Q_INVOKABLE void load();
    // `context`: the panel, for the snack bar and the confirmation.
    Q_INVOKABLE void remove(const QString& id, QQuickItem* context);
    Q_INVOKABLE void removeAll(QQuickItem* context);
    Q_INVOKABLE void signOutEverywhere(QQuickItem* context);

    QCoro::Task<void> _load();
    QCoro::Task<void> _remove(std::optional<QString> id, QPointer<QQuickItem> context);
    QCoro::Task<void> _signOutEverywhere(QPointer<QQuickItem> context);

protected:
    void sessionSet() override;

private:
    QDateTime now() const;

    const platform::Clock* _clock = nullptr;
    std::optional<std::vector<TrustedDevice>> _devices{};
    QString _error{};
    bool _loading = false;
    bool _saving = false;
    bool _started = false;
};

} // namespace brenvik
