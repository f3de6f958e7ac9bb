#pragma once

#include "brenvik_app/src/cloud/business/orders/alerts/order_alerts_form.h"
#include "brenvik_app/src/cloud/order_alerts.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class CloudSession;

// The new-order alerts page of the current business: the record is read when the page gets its session
// (Retry after a failed read), edited locally in the detailed form and sent only by Save. Only the owner or
// an admin edits; anyone else sees the form read-only, with a note instead of Save. Answers of a read that
// is no longer the latest, or that come after the page closed, are dropped.
class OrderAlertsPageState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(brenvik::OrderAlertsFormState* form READ form CONSTANT)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // Neither a record nor an error yet: the placeholder shows.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // Owner or admin of the current workspace.
    Q_PROPERTY(bool mayEdit READ mayEdit NOTIFY changed)
    // title, save, saving, retry, onlyAdmins, loading.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit OrderAlertsPageState(QObject* parent = nullptr);
    ~OrderAlertsPageState() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    void setSession(CloudSession* session);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);

    OrderAlertsFormState* form() const { return _form; }
    const std::optional<OrderAlerts>& alerts() const { return _alerts; }
    bool loaded() const { return _alerts.has_value(); }
    bool loading() const { return !_alerts && !_error; }
    QString error() const { return _error.value_or(QString()); }
    bool saving() const { return _saving; }
    bool mayEdit() const;
    QVariantMap words() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void save();
    QCoro::Task<void> _load();
    QCoro::Task<void> _save();

signals:
    // A save went through: the confirmation to show.
    void savedNotice(const QString& text);

private:
    void edited(const OrderAlerts& alerts);
    void refreshForm();
    void sessionChanged();

    QPointer<CloudSession> _session{};
    QMetaObject::Connection _sessionWatch{};
    QString _wording = QStringLiteral("en");
    OrderAlertsFormState* _form = nullptr;
    std::optional<OrderAlerts> _alerts{};
    std::optional<QString> _error{};
    // The business the record was read for: a save goes there.
    QString _tenant{};
    bool _saving = false;
    bool _started = false;
    quint64 _loads = 0;
};

} // namespace brenvik
