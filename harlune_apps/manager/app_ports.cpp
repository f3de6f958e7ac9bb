#include "harlune_apps/manager/app_ports.h"

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/assistant_link.h"
#include "harlune_core/data/db.h"
#include "harlune_model/llm/build_error.h"

#include <QHostAddress>
#include <QSet>
#include <QTcpServer>

namespace harlune {

bool portFree(quint16 port) {
    for (const QHostAddress::SpecialAddress address : {QHostAddress::AnyIPv4, QHostAddress::LocalHost}) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress(address), port))
            return false;
        probe.close();
    }
    return true;
}

quint16 AppsManager::freePort() {
    QSet<qint64> held;
    const std::vector<BuiltApp> all = apps();
    for (const BuiltApp& each : all)
        held.insert(each.port());
    for (int port = ports.first; port <= ports.last; ++port) {
        // An app's port stays its own even while the app is stopped.
        if (held.contains(port))
            continue;
        if (portFree(static_cast<quint16>(port)))
            return static_cast<quint16>(port);
    }
    throw BuildError(QStringLiteral("No free port for the app."));
}

QCoro::Task<quint16> AppsManager::movePort(qint64 id, quint16 oldPort) {
    const quint16 port = freePort();
    _db.update(QStringLiteral("apps"), id, DbRow{{QStringLiteral("port"), port}});
    // The assistant's rows point at the app's local address, which names the port.
    _link->moveServers(id, oldPort, port);
    co_return port;
}

} // namespace harlune
