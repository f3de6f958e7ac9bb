#pragma once

#include "brenvik_app/src/cloud/connectors/ai_platforms.h"
#include "brenvik_app/src/cloud/connectors/connector_help.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>
#include <vector>

namespace brenvik {

// "/api/me/connectors", with "/" and the id as one percent-encoded segment for one connection.
QString connectionPath(const std::optional<QString>& id);

// The connections of GET "/api/me/connectors" in the cloud's order: its "connections" objects (anything
// else in the list is skipped; a missing or null list is empty), each "business" one given the answer's
// "business_ceiling" as its "ceiling".
std::vector<Json> connectionsOf(const Json& answer);

// The connected AI apps page: the connect panel, the person's connections with their access and
// disconnecting, and for owners and admins of the current business its two assistant switches. The
// workspace and the role are the session's at each load. Changes after an answer land only while the page
// lives; every failure ends as the page's error line.
class ConnectedAppsPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(ConnectedAppsPageState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // One map per connection: "id", "title", "dates".
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool switchesShown READ switchesShown NOTIFY changed)
    Q_PROPERTY(bool businessAllowed READ businessAllowed NOTIFY changed)
    Q_PROPERTY(bool foodAllowed READ foodAllowed NOTIFY changed)
    // The connector help for the connect panel.
    Q_PROPERTY(bool listed READ listed NOTIFY changed)
    Q_PROPERTY(QVariantMap videos READ videos NOTIFY changed)

public:
    explicit ConnectedAppsPageState(QObject* parent = nullptr);

    bool loaded() const { return _connections.has_value(); }
    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    QString errorText() const { return _error.value_or(QString()); }
    const std::optional<std::vector<Json>>& connections() const { return _connections; }
    QVariantList cards() const;
    // The person may change the switches, there is a workspace and its switches were read.
    bool switchesShown() const;
    bool businessAllowed() const { return _businessAllowed; }
    bool foodAllowed() const { return _foodAllowed; }
    bool tenantLoaded() const { return _tenantLoaded; }
    bool listed() const { return _help.listed; }
    QVariantMap videos() const { return _help.videoMap(); }
    const ConnectorHelp& help() const { return _help; }
    const BrenvikConnector& connector() const { return _connector; }

    QVariantMap words() const;
    // A connection's card title and its two date lines.
    QString titleOf(const Json& connection) const;
    QString datesOf(const Json& connection) const;
    // An ISO 8601 date and time in local time as the page writes it; "Unknown" when it does not read.
    QString _dateText(const Json& value) const;
    // The cloud's message, or the page's own sentence for a failure without one.
    QString _errorText(const std::exception_ptr& failure) const;

    Q_INVOKABLE void load();
    // Pull-down: a load unless a change is being saved.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void allow(bool value, bool food);
    Q_INVOKABLE void disconnect(const QString& id);
    // `context`: the page, over which the access dialog opens.
    Q_INVOKABLE void changeAccess(const QString& id, QQuickItem* context);

    QCoro::Task<void> _load();
    QCoro::Task<void> _allow(bool value, bool food);
    QCoro::Task<void> _disconnect(QString id);
    QCoro::Task<void> _changeAccess(Json connection, QPointer<QQuickItem> context);

protected:
    void sessionSet() override;

private:
    std::optional<QString> workspaceId() const;
    bool mayChangeSwitches() const;

    BrenvikConnector _connector{};
    std::optional<std::vector<Json>> _connections{};
    std::optional<QString> _error{};
    bool _saving = false;
    bool _loading = false;
    bool _businessAllowed = true;
    bool _foodAllowed = true;
    bool _tenantLoaded = false;
    ConnectorHelp _help{};
    bool _started = false;
};

} // namespace brenvik
