/*
 * Gives tests a database in a temporary folder, helpers that insert agents, lines and call tasks,
 * and the dependency structs for the prompts and the agent chooser. The lambdas in those structs
 * capture the fixture and read its members at call time, so a test may set userName or
 * scenarioRunning after the objects that use them exist. None of them may be called once the
 * fixture is gone.
 */
#pragma once

#include "harlune_core/data/db.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/agent_prompts.h"
#include "platform/json/json.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace harlune::testing {

using platform::testing::runTask;

// The columns of an agent row a test cares about; the rest take plain values.
struct AgentRow {
    // Written to the row as it stands, zero included, so a test that adds several agents gives
    // each its own id.
    qint64 id = 0;
    QString name;
    QString handles = QStringLiteral("handoff");
    int enabled = 1;
    // Fills the transfer_when column.
    std::optional<QString> when{};
    std::optional<QString> access{};
    QString role = QStringLiteral("Assistant");
    QString instructions{};
};

// A fresh engine database with the prompts and the agent choice over it. The signed-in user and the
// product name are the test's to set.
class ChoiceFixture : public ::testing::Test {
protected:
    // Runs while prompts is being initialised, so it only packs lambdas and reads no member
    // itself.
    AgentPromptDeps promptDeps() {
        AgentPromptDeps d;
        d.db = [this] { return db.get(); };
        d.userName = [this] { return userName; };
        d.productName = [] { return QStringLiteral("Brenvik"); };
        return d;
    }

    // Virtual, so a derived fixture can hand the chooser other or further dependencies.
    virtual AgentChooserDeps choiceDeps() {
        AgentChooserDeps d;
        d.db = [this] { return db.get(); };
        d.scenarioRunning = [this] { return scenarioRunning; };
        return d;
    }

    // An unset when or access goes in as an empty QVariant and not as empty text, which keeps "no
    // value" apart from "a value with nothing in it".
    void addAgent(const AgentRow& row) {
        db->insert(QStringLiteral("agents"),
                   DbRow{{QStringLiteral("id"), row.id},
                         {QStringLiteral("name"), row.name},
                         {QStringLiteral("role"), row.role},
                         {QStringLiteral("greeting"), QStringLiteral("Hello")},
                         {QStringLiteral("instructions"), row.instructions},
                         {QStringLiteral("language"), QStringLiteral("English")},
                         {QStringLiteral("handles"), row.handles},
                         {QStringLiteral("enabled"), row.enabled},
                         {QStringLiteral("transfer_when"), row.when ? QVariant(*row.when) : QVariant()},
                         {QStringLiteral("access"), row.access ? QVariant(*row.access) : QVariant()}});
    }

    void addLine(qint64 id, const QString& config) {
        db->insert(QStringLiteral("lines"), DbRow{{QStringLiteral("id"), id},
                                                  {QStringLiteral("provider"), QStringLiteral("sip")},
                                                  {QStringLiteral("label"), QStringLiteral("Line")},
                                                  {QStringLiteral("config"), config},
                                                  {QStringLiteral("status"), QStringLiteral("ready")}});
    }

    // The names are QVariant so that a test can also store a task without one of them.
    qint64 addTask(const QVariant& toName, const QVariant& fromName, const QString& goal) {
        return db->insert(QStringLiteral("call_tasks"),
                          DbRow{{QStringLiteral("to_name"), toName},
                                {QStringLiteral("from_name"), fromName},
                                {QStringLiteral("number"), QStringLiteral("+447700900123")},
                                {QStringLiteral("goal"), goal},
                                {QStringLiteral("status"), QStringLiteral("draft")},
                                {QStringLiteral("created_at"), 0}});
    }

    // The size check doesn't stop the test; value(0) then gives an empty row instead of reading
    // past the end of the list.
    DbRow row(const QString& table, qint64 id) {
        const QList<DbRow> rows = db->query(table, DbQuery{.where = QStringLiteral("id = ?"), .args = {id}});
        EXPECT_EQ(rows.size(), 1) << table.toStdString() << " " << id;
        return rows.value(0);
    }

    // The order of these members matters: db needs the path from dir, and on destruction db closes
    // before the folder is removed. prompts comes last because its lambdas reach back to the
    // members above.
    QTemporaryDir dir;
    std::unique_ptr<Db> db = Db::openFile(dir.filePath(QStringLiteral("harlune.db")));
    std::optional<QString> userName;
    bool scenarioRunning = false;
    AgentPrompts prompts{promptDeps()};
};

} // namespace harlune::testing
