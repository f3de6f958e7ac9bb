/*
 * Sets up what the page's tests share: a database file in a temporary folder, the data service
 * over it and an app model whose limits a test can set. Tests write rows with addAgent and
 * addLine, then open() builds a page model and returns once it has loaded. Commands that write go
 * through andReload, and column() and setting() read the result back from the database, past the
 * page model.
 */
#pragma once

#include "harlune_core/data/db.h"
#include "harlune_ui/state/local_data.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/pages/call_flow/call_flow_model.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui::testing {

// The pure model with a plan cap, live calls and the chosen number under the test's control.
class FlowAppModel : public FakeAppModel {
public:
    using FakeAppModel::FakeAppModel;
    // Empty means a plan without a limit.
    std::optional<int> cap{};
    int suggested = 2;
    int active = 0;
    // Each number passed to setMaxCalls, in order, so a test can tell a refused press from one
    // that got through.
    QList<int> maxSet{};

    int defaultMaxCalls() const override { return suggested; }
    std::optional<int> callsCap() const override { return cap; }
    int activeCalls() const override { return active; }
    // Only records the number; the calls.max setting is not written here.
    QCoro::Task<void> setMaxCalls(int count) override {
        maxSet.append(count);
        co_return;
    }
};

// Real SQLite under the page's model, rows written straight into it.
class FlowFixture : public ::testing::Test {
protected:
    // The order of these members matters, as they are destroyed from the last to the first: the
    // app model goes before the data it points to, the data before its database, and the database
    // before the folder that holds its file.
    QTemporaryDir folder;
    std::unique_ptr<Db> database;
    std::unique_ptr<LocalData> data;
    FlowAppModel app;
    // What the remove question answers, and what it was asked.
    bool removeAnswer = true;
    // Texts of the questions in the order they were asked, with those answered no included.
    QStringList asked;

    void SetUp() override {
        // A new file for each test, so ids start at 1 again.
        database = Db::openFile(folder.filePath(QStringLiteral("flow.db")));
        data = std::make_unique<LocalData>(*database);
        app.dataService = data.get();
    }

    // With access left out the column reads back as an empty string, which stands for the
    // defaults; passing "{}" or a list is a different case. Returns the new row's id.
    qint64 addAgent(const QString& name, const QString& handles, const QVariant& access = {},
                    const QVariant& when = {}) {
        DbRow row{{QStringLiteral("name"), name},          {QStringLiteral("role"), QStringLiteral("Role")},
                  {QStringLiteral("greeting"), QString()}, {QStringLiteral("instructions"), QString()},
                  {QStringLiteral("handles"), handles},    {QStringLiteral("access"), access},
                  {QStringLiteral("transfer_when"), when}};
        return database->insert(QStringLiteral("agents"), row);
    }
    qint64 addLine(const QString& number, const QString& config = QStringLiteral("{}")) {
        return database->insert(QStringLiteral("lines"),
                                DbRow{{QStringLiteral("provider"), QStringLiteral("sip")},
                                      {QStringLiteral("label"), QStringLiteral("Front desk")},
                                      {QStringLiteral("number"), number},
                                      {QStringLiteral("config"), config},
                                      {QStringLiteral("status"), QStringLiteral("ok")}});
    }
    // A missing row and an unset column both give an empty string, so a check for empty cannot
    // tell them apart.
    QString column(const QString& table, qint64 id, const QString& name) {
        const QList<DbRow> rows = database->query(table, DbQuery{QStringLiteral("id = ?"), {id}});
        return rows.isEmpty() ? QString() : rows.first().value(name).toString();
    }
    std::optional<QString> setting(const QString& key) {
        return platform::testing::runTask(data->setting(key));
    }

    // A page model over the fixture's data, loaded.
    std::unique_ptr<CallFlowModel> open() {
        auto flow = std::make_unique<CallFlowModel>();
        FlowActions actions;
        // Replaces the dialog: it notes the text and answers at once from removeAnswer.
        actions.confirmRemove = [this](QQuickItem*, QString text) -> QCoro::Task<bool> {
            asked << text;
            co_return removeAnswer;
        };
        flow->setActions(actions);
        // The spy has to exist before setModel, since the load may finish inside that call. The
        // count is checked first because wait() only sees signals that come after it starts.
        QSignalSpy loaded(flow.get(), &CallFlowModel::loaded);
        flow->setModel(&app);
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(5000));
        return flow;
    }
    // Runs a command of the view and waits for the reload that follows its write.
    static void andReload(CallFlowModel& flow, const std::function<void()>& command) {
        // Created before the command for the same reason as in open(). Only for commands that lead
        // to a reload; with others the wait runs out and the test fails.
        QSignalSpy loaded(&flow, &CallFlowModel::loaded);
        command();
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(5000));
    }
};

} // namespace harlune::ui::testing
