#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/mcp_api.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QHash>
#include <QStringList>

#include <stdexcept>

namespace harlune::ui::testing {

// The table "mcp_servers" as the section reads and writes it; every read and insert is recorded in order.
// Object values are kept as objects (the engine's database layer stores them as their text).
class ServersTable : public DataApi {
public:
    QList<Json> rows{};
    QStringList asked{};
    QString failWith{};
    qint64 nextId = 1;

    QCoro::Task<QList<Json>> all(QString table, std::optional<QString>, std::optional<QList<Json>>,
                                 std::optional<QString> orderBy) override {
        asked << QStringLiteral("all %1 by %2").arg(table, orderBy.value_or(QStringLiteral("-")));
        // A copy: co_return of a member would move it away.
        QList<Json> copy = rows;
        co_return copy;
    }
    QCoro::Task<qint64> count(QString, std::optional<QString>) override { co_return rows.size(); }
    QCoro::Task<qint64> insert(QString table, Json values) override {
        if (!failWith.isEmpty())
            throw platform::UserError(failWith);
        asked << QStringLiteral("insert ") + table;
        values["id"] = nextId;
        rows.append(values);
        co_return nextId++;
    }
    QCoro::Task<void> update(QString, qint64, Json) override { co_return; }
    QCoro::Task<void> delete_(QString, qint64) override { co_return; }
    QCoro::Task<std::optional<QString>> setting(QString) override { co_return std::nullopt; }
    QCoro::Task<void> setSetting(QString, QString) override { co_return; }
    QCoro::Task<void> seedDefaults(QString) override { co_return; }
    QCoro::Task<void> unlinkSkills(qint64) override { co_return; }
    QString path() const override { return {}; }
};

// The MCP client over that table: connecting records the call in `journal` and gives the status the test
// chose.
class ServersMcp : public McpApi {
public:
    ServersMcp(ServersTable& table, QStringList& journal)
        : _table(table)
        , _journal(journal) {}

    McpStatus statusAfterConnect = McpStatus::connected;
    QHash<qint64, McpStatus> statuses{};

    QCoro::Task<QList<McpServer>> servers() override {
        QList<McpServer> list;
        for (const Json& row : _table.rows) {
            DbRow columns;
            for (const auto& [column, value] : row.items())
                columns.set(platform::toQString(column), value.is_object()
                                                             ? QVariant(platform::dumpJsonQ(value))
                                                             : platform::toVariant(value));
            list.append(McpServer(std::move(columns)));
        }
        co_return list;
    }
    QCoro::Task<void> connect(qint64 id, bool interactive) override {
        _journal << QStringLiteral("connect=%1%2")
                        .arg(id)
                        .arg(interactive ? QStringLiteral(" interactive") : QString());
        statuses[id] = statusAfterConnect;
        co_return;
    }
    QCoro::Task<void> disconnect(qint64) override { co_return; }
    QCoro::Task<void> signOut(qint64) override { co_return; }
    bool hasStatus(qint64 id) const override { return statuses.contains(id); }
    McpStatus statusOf(const McpServer& server) const override {
        return statuses.value(server.id(), McpStatus::unknown);
    }
    std::optional<QString> errorOf(const McpServer&) const override { return std::nullopt; }
    // Plain JSON text, as the engine's own reader takes it; junk is refused as the engine refuses it.
    Json secretOf(const McpServer& server) const override {
        const QString text = server.row().text(QStringLiteral("secret"));
        if (text.trimmed().isEmpty())
            return Json::object();
        std::optional<Json> secret = platform::parseJson(text);
        if (!secret || !secret->is_object())
            throw platform::UserError(
                QStringLiteral("The stored credentials of this server cannot be read."));
        return *secret;
    }

private:
    ServersTable& _table;
    QStringList& _journal;
};

class ConnectorsFakeModel : public FakeAppModel {
public:
    ServersTable table;
    ServersMcp servers{table, calls};
    bool hosted = false;

    // `calls` records, in order: "log=...", "changed" (every notification), "connect=<id> interactive".
    ConnectorsFakeModel() {
        dataService = &table;
        QObject::connect(this, &platform::Notifier::changed, this,
                         [this] { calls << QStringLiteral("changed"); });
    }
    McpApi& mcp() override { return servers; }
    bool isHosted() const override { return hosted; }
};

} // namespace harlune::ui::testing
