/*
 * Gives each test a new database file in a temporary directory and an Agents wired to callbacks
 * the test can read back. Rows go in through the add helpers and come back through agent(), while
 * log lines and notifications land in plain members for the test to assert on. The lambdas from
 * deps() capture the fixture, so an Agents built from them must not be used after it is gone.
 */
#pragma once

#include "harlune_core/data/db.h"
#include "harlune_engine/engine/agents.h"
#include "platform/core/user_error.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace harlune::testing {

// The columns of an agent row a test cares about; the rest take the table's defaults.
struct AgentSeed {
    QString name = QStringLiteral("Ava");
    QString role = QStringLiteral("Receptionist");
    QString handles = QStringLiteral("incoming");
    int enabled = 1;
    std::optional<QString> when{};
    std::optional<QString> access{};
    QString instructions{};
};

// A fresh database and an Agents that logs and notifies into lists.
class AgentFixture : public ::testing::Test {
protected:
    // The callbacks look at db and assets when they are called, not when deps() runs, so a test
    // can fill assets long after agents was built. A test can also take the returned struct and
    // replace a single callback.
    AgentDeps deps() {
        AgentDeps d;
        d.db = [this] { return db.get(); };
        d.log = [this](QString what) -> QCoro::Task<void> {
            logs << what;
            co_return;
        };
        d.notify = [this] { ++notified; };
        d.assetText = [this](QString path) -> QCoro::Task<QString> {
            if (!assets.contains(path))
                throw platform::UserError(QStringLiteral("No asset ") + path);
            co_return assets.value(path);
        };
        return d;
    }

    // An unset when or access goes in as an empty QVariant, not as empty text.
    qint64 addAgent(const AgentSeed& seed) {
        return db->insert(
            QStringLiteral("agents"),
            DbRow{{QStringLiteral("name"), seed.name},
                  {QStringLiteral("role"), seed.role},
                  {QStringLiteral("greeting"), QStringLiteral("Hello")},
                  {QStringLiteral("instructions"), seed.instructions},
                  {QStringLiteral("handles"), seed.handles},
                  {QStringLiteral("enabled"), seed.enabled},
                  {QStringLiteral("transfer_when"), seed.when ? QVariant(*seed.when) : QVariant()},
                  {QStringLiteral("access"), seed.access ? QVariant(*seed.access) : QVariant()}});
    }

    qint64 addSkill(std::optional<qint64> sourceId) {
        return db->insert(QStringLiteral("skills"),
                          DbRow{{QStringLiteral("name"), QStringLiteral("Skill")},
                                {QStringLiteral("description"), QStringLiteral("Does a thing")},
                                {QStringLiteral("enabled"), 1},
                                {QStringLiteral("source_id"), sourceId ? QVariant(*sourceId) : QVariant()}});
    }

    DbRow agent(qint64 id) {
        const QList<DbRow> rows =
            db->query(QStringLiteral("agents"), DbQuery{.where = QStringLiteral("id = ?"), .args = {id}});
        // EXPECT_EQ does not return on failure; value(0) then gives an empty row instead of
        // reading out of range.
        EXPECT_EQ(rows.size(), 1) << "agent " << id;
        return rows.value(0);
    }

    // Declaration order matters from here on: db needs the path of dir, and agents comes last
    // because its callbacks use the members above it. Destruction runs in reverse, so db is
    // released before dir removes its files.
    QTemporaryDir dir;
    std::unique_ptr<Db> db = Db::openFile(dir.filePath(QStringLiteral("harlune.db")));
    QMap<QString, QString> assets;
    QStringList logs;
    int notified = 0;
    Agents agents{deps()};
};

} // namespace harlune::testing
