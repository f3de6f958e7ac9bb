#pragma once

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The switch with which the signed-in person mutes every notification of the current business on all
// their devices. Loads once when first given a session; the switch moves only after the cloud took the
// change, and can be used only once a value is loaded and nothing runs.
class NotificationMuteState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(NotificationMuteState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // Off while none is loaded.
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool switchable READ switchable NOTIFY changed)
    // The last failure's message; empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // This device's own notification views above the switch, by address; empty where the program has none.
    Q_PROPERTY(QString deviceButtonView READ deviceButtonView CONSTANT)
    Q_PROPERTY(QString deviceAlertsView READ deviceAlertsView CONSTANT)

public:
    explicit NotificationMuteState(QObject* parent = nullptr);

    bool muted() const { return _muted.value_or(false); }
    bool loaded() const { return _muted.has_value(); }
    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    bool switchable() const { return _muted && !_loading && !_saving; }
    QString errorText() const { return _error; }
    QVariantMap words() const;
    static QString deviceButtonView();
    static QString deviceAlertsView();

    Q_INVOKABLE void load();
    Q_INVOKABLE void save(bool muted);

    QCoro::Task<void> _load();
    QCoro::Task<void> _save(bool muted);

protected:
    void sessionSet() override;

private:
    std::optional<bool> _muted{};
    QString _error{};
    bool _loading = false;
    bool _saving = false;
    bool _started = false;
};

} // namespace brenvik
