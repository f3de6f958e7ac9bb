#pragma once

#include "brenvik_app/src/cloud/connectors/connector_help.h"
#include "brenvik_app/src/cloud/connectors/connector_view_model.h"

#include <QPointer>
#include <QVariantMap>

namespace brenvik {

class ControlApi;

// The connect sheet: its title and the connect panel, given the connector help once it has loaded (until
// then, and when it cannot be loaded, the help that is not listed and has no video). The help loads once,
// when the sheet gets its client.
class ConnectAiSheetModel : public ConnectorViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The CloudSession whose client loads the help.
    Q_PROPERTY(QObject* session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool listed READ listed NOTIFY changed)
    Q_PROPERTY(QVariantMap videos READ videos NOTIFY changed)

public:
    explicit ConnectAiSheetModel(QObject* parent = nullptr);

    QObject* session() const { return _session; }
    void setSession(QObject* session);
    // Loads the help through `api`, which must outlive the load.
    void setApi(ControlApi* api);

    QString title() const;
    bool loaded() const { return _loaded; }
    const ConnectorHelp& help() const { return _help; }
    bool listed() const { return _help.listed; }
    QVariantMap videos() const;

    QCoro::Task<void> _loadHelp(ControlApi& api);

private:
    QPointer<QObject> _session{};
    bool _started = false;
    bool _loaded = false;
    ConnectorHelp _help{};
};

} // namespace brenvik
