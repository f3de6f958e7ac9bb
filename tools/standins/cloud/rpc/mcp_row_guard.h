#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

namespace harlune::ui {
class DataApi;
}

namespace cloud_standin {

// What "db." calls from the link may write to the engine's MCP servers. A local command runs on the
// engine's computer, so only the owner there adds one, turns a server into one or changes what it runs
// (its command line and environment). A remote edit cannot read a server's sealed credentials, so an edit
// that brings none keeps the stored ones as they are; new ones are sealed by the engine's data service.
class McpRowGuard {
public:
    // Refuses (platform::UserError) a new local command and credentials that are already sealed.
    static void checkInsert(const QString& table, const Json& values);
    // The values of an update as they may be written: refuses what checkInsert refuses and any change to
    // what a stored local command runs; credentials that bring nothing new are left out, unless the
    // server's address changes (the stored ones belong to the old one).
    static QCoro::Task<Json> checkUpdate(harlune::ui::DataApi& db, QString table, qint64 id, Json values);
};

} // namespace cloud_standin
