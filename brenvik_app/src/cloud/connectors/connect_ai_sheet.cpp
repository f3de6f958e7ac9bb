/*
 * Starts one help load for the sheet and holds its result. setSession hands a CloudSession's
 * client to setApi, which launches _loadHelp on its first non-null call; the finished load fills
 * _help and emits changed().
 */
#include "brenvik_app/src/cloud/connectors/connect_ai_sheet.h"

#include "brenvik_app/src/cloud/session.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

ConnectAiSheetModel::ConnectAiSheetModel(QObject* parent)
    : ConnectorViewModel(parent) {}

void ConnectAiSheetModel::setSession(QObject* session) {
    if (session == _session)
        return;
    _session = session;
    emit changed();
    if (auto* cloud = qobject_cast<CloudSession*>(session))
        setApi(&cloud->api());
}

void ConnectAiSheetModel::setApi(ControlApi* api) {
    if (!api || _started)
        return;
    // Set before the load starts, so a later session brings no second load.
    _started = true;
    platform::startGuarded(this, _loadHelp(*api));
}

QString ConnectAiSheetModel::title() const {
    return words().say(QStringLiteral("Connect Brenvik to your AI"));
}

QVariantMap ConnectAiSheetModel::videos() const {
    return _help.videoMap();
}

QCoro::Task<void> ConnectAiSheetModel::_loadHelp(ControlApi& api) {
    const QPointer<ConnectAiSheetModel> self(this);
    auto loading = loadConnectorHelp(api);
    ConnectorHelp help = co_await std::move(loading);
    // The sheet may be destroyed while the request runs, so no member is touched before this
    // check.
    if (!self)
        co_return;
    _help = std::move(help);
    // Becomes true after a failed load too, because loadConnectorHelp then answers with the
    // default help.
    _loaded = true;
    emit changed();
}

} // namespace brenvik

#include "moc_connect_ai_sheet.cpp"
