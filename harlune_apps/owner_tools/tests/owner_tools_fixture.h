#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/owner_tools/owner_tools.h"
#include "platform/testing/run_task.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing {

// A layout with just a name (and whatever `more` adds).
inline Json ownerLayout(const Json& more = Json::object()) {
    Json layout = Json{{"name", "Rosa’s Kitchen"}};
    layout.update(more);
    return layout;
}

// An app server over real SQLite for owner tool calls; nothing is served over the network.
class OwnerToolsTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        useLayout(ownerLayout());
    }
    void TearDown() override {
        server.reset();
        data.reset();
        AppDataTest::TearDown();
    }

    void useLayout(const Json& layout) {
        server.reset();
        data.emplace(dataOf(layout.dump().c_str()));
        server = std::make_unique<AppServer>(*data, QStringLiteral("4321"), QStringLiteral("tool-key"),
                                             QString(43, QLatin1Char('s')), files.path(), clock);
    }

    // The answer of one call through the dispatcher.
    QString call(const char* name, Json arguments = Json::object()) {
        return platform::testing::runTask(
            OwnerTools::run(*server, QString::fromLatin1(name), std::move(arguments)));
    }
    // The refusal sentence of a call, or "(no refusal)".
    QString refusal(const char* name, Json arguments = Json::object()) {
        return refusalOf(OwnerTools::run(*server, QString::fromLatin1(name), std::move(arguments)));
    }
    // The names the catalogue offers, in order.
    QStringList offered() {
        QStringList names;
        for (const AppTool& tool : OwnerTools::tools(*server))
            names.append(tool.name);
        return names;
    }
    // The descriptor of one offered tool ("tools/list" form), or null.
    Json descriptor(const char* name) {
        for (const AppTool& tool : OwnerTools::tools(*server))
            if (tool.name == QLatin1String(name))
                return tool.toJson();
        return Json();
    }
    // "who | what" of every activity-log line, oldest first.
    QStringList auditLines() {
        QStringList lines;
        for (const DbRow& row : db->select(QStringLiteral("SELECT who, what FROM audit ORDER BY id")))
            lines.append(row.text(QStringLiteral("who")) + QStringLiteral(" | ") +
                         row.text(QStringLiteral("what")));
        return lines;
    }

    QTemporaryDir files;
    std::optional<AppData> data;
    std::unique_ptr<AppServer> server;
};

} // namespace harlune::testing
