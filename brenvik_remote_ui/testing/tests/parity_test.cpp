// One script of engine changes run on an engine in this process and on one behind the cloud stand-in's
// remote link: both must answer alike and leave alike databases.

#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/auth_api.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace brenvik::testing::parity_test {
namespace {

using harlune::ui::AppModel;
using platform::testing::runTask;

std::string said(const QString& text) {
    return text.toStdString();
}

// Runs one step; a failure is kept as its sentence, so both runs can be compared step by step.
QCoro::Task<Json> step(QCoro::Task<Json> work) {
    try {
        co_return co_await std::move(work);
    } catch (const platform::UserError& error) {
        Json failed = Json::object();
        failed["error"] = said(error.message());
        co_return failed;
    }
}

QCoro::Task<Json> setLinesStep(AppModel* model) {
    co_await model->setLines(2);
    const Json lines = model->lines();
    co_return lines;
}

QCoro::Task<Json> answeringStep(AppModel* model) {
    co_await model->setAnswering(false);
    co_await model->setRecordCalls(true);
    Json read = Json::object();
    read["answering"] = model->answering();
    read["recordCalls"] = model->recordCalls();
    co_return read;
}

QCoro::Task<Json> settingStep(AppModel* model) {
    QString key = QStringLiteral("owner.note");
    QString value = QStringLiteral("Open late on Fridays");
    co_await model->db().setSetting(key, value);
    const std::optional<QString> back = co_await model->db().setting(key);
    const Json read = back ? Json(said(*back)) : Json();
    co_return read;
}

QCoro::Task<Json> contactStep(AppModel* model) {
    QString table = QStringLiteral("contacts");
    Json contact = Json::object();
    contact["name"] = "Ada Baker";
    contact["number"] = "+447700900123";
    contact["rule"] = "vip";
    const qint64 id = co_await model->db().insert(table, contact);
    Json change = Json::object();
    change["rule"] = "block";
    co_await model->db().update(table, id, change);
    const QList<Json> rows = co_await model->db().all(table);
    Json kept = Json::array();
    for (Json row : rows) {
        row.erase("id");
        kept.push_back(std::move(row));
    }
    co_return kept;
}

QCoro::Task<Json> userStep(AppModel* model) {
    QString name = QStringLiteral("Sam Till");
    QString password = QStringLiteral("till-pass-1");
    QString username = QStringLiteral("sam");
    const harlune::User made =
        co_await model->auth().createUser(name, password, harlune::Role::admin, username);
    const QList<harlune::User> users = co_await model->auth().users();
    Json names = Json::array();
    for (const harlune::User& each : users)
        names.push_back(said(each.username));
    Json read = Json::object();
    read["name"] = said(made.name);
    read["role"] = said(harlune::roleName(made.role));
    read["users"] = names;
    co_return read;
}

QCoro::Task<Json> appStep(AppModel* model) {
    const harlune::AppTemplate* takeaway = harlune::templateById("takeaway");
    Json read = Json::object();
    if (!takeaway) {
        read["error"] = "no takeaway template";
        co_return read;
    }
    harlune::AppTemplate from = *takeaway;
    harlune::SetupAnswers details;
    details.features = {{"duz", false}};
    details.name = "Quay Pizza";
    details.phone = "+441234567890";
    const qint64 id = co_await model->apps().createFromTemplate(from, details);
    co_await model->apps().setOnlineTools(id, true, false);
    Json dish = Json::object();
    dish["name"] = "Margherita";
    dish["price"] = 9.5;
    std::vector<Json> rows{dish};
    QString table = QStringLiteral("menu_items");
    const int added = co_await model->apps().addRows(id, table, rows);
    const std::vector<harlune::BuiltApp> apps = co_await model->apps().apps();
    Json names = Json::array();
    for (const harlune::BuiltApp& each : apps)
        names.push_back(each.name());
    read["added"] = added;
    read["apps"] = names;
    co_return read;
}

// The script: settings, a setting of the data service, a contact, a user, an app made from a template and
// then changed. Each step's result, and what the model reads afterwards.
QCoro::Task<Json> runScript(AppModel* model) {
    Json out = Json::object();
    auto linesRun = step(setLinesStep(model));
    out["lines"] = co_await std::move(linesRun);
    auto answeringRun = step(answeringStep(model));
    out["answering"] = co_await std::move(answeringRun);
    auto settingRun = step(settingStep(model));
    out["setting"] = co_await std::move(settingRun);
    auto contactRun = step(contactStep(model));
    out["contact"] = co_await std::move(contactRun);
    auto userRun = step(userStep(model));
    out["user"] = co_await std::move(userRun);
    auto appRun = step(appStep(model));
    out["app"] = co_await std::move(appRun);
    co_return out;
}

// The rows of one table, each reduced to the columns that do not differ by nature, sorted.
Json tableRows(harlune::Db& db, const QString& sql) {
    Json rows = Json::array();
    for (const harlune::DbRow& row : db.select(sql))
        rows.push_back(row.toJson());
    std::sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) { return a.dump() < b.dump(); });
    return rows;
}

std::map<QString, QString> allSettings(harlune::Db& db) {
    std::map<QString, QString> settings;
    for (const harlune::DbRow& row : db.select(QStringLiteral("SELECT key, value FROM settings")))
        settings[row.text(QStringLiteral("key"))] = row.text(QStringLiteral("value"));
    return settings;
}

TEST(RemoteParity, OneScriptOnAnEngineHereAndOneBehindTheLinkGivesEqualResultsAndDatabases) {
    harlune::ui::testing::EngineTestModel local;
    runTask(local.open(), std::chrono::seconds(60));
    harlune::Db& localDb = local.engine().db();
    const std::map<QString, QString> before = allSettings(localDb);
    const Json localResults = runTask(runScript(&local), std::chrono::seconds(60));
    const std::map<QString, QString> after = allSettings(localDb);

    RemoteEngine remote;
    std::unique_ptr<RemoteModel> model = remote.makeModel();
    ASSERT_TRUE(RemoteEngine::waitReady(*model));
    const Json remoteResults = runTask(runScript(model.get()), std::chrono::seconds(60));

    // The remote run went over the link, as the client sent it.
    EXPECT_EQ(remote.sent(QStringLiteral("setLines"))["a"], Json::array({2}));
    EXPECT_EQ(remote.sentCount(QStringLiteral("setLines")), 1);
    // The script did its work (equal failures would prove nothing).
    EXPECT_EQ(localResults["lines"], 2);
    EXPECT_EQ(localResults["answering"], (Json{{"answering", false}, {"recordCalls", true}}));
    EXPECT_EQ(localResults["setting"], "Open late on Fridays");
    EXPECT_EQ(localResults["user"].value("name", Json()), "Sam Till");
    EXPECT_EQ(localResults["app"].value("added", Json()), 1) << localResults["app"].dump();
    for (const auto& [stepName, result] : localResults.items()) {
        SCOPED_TRACE(stepName);
        EXPECT_EQ(remoteResults.value(stepName, Json()), result);
    }

    // The databases. Ignored as differing by nature: ids, created_at, updated_at and last_active, the
    // password hashes (salted), the apps' ports (free ones) and manager PINs (random), and settings the
    // script did not touch, or that hold a random secret the engine made for an app ("app.<id>.tablekey",
    // "...toolkey", any key ending in "key", "secret", "token" or "pin").
    std::unique_ptr<harlune::Db> remoteDb = harlune::Db::openFile(
        QDir(remote.engineDataDir()).filePath(QString::fromLatin1(harlune::Db::fileName)));
    const std::vector<QString> queries = {
        QStringLiteral("SELECT name, username, role FROM users"),
        QStringLiteral("SELECT name, number, rule FROM contacts"),
        QStringLiteral("SELECT name, request, spec, status FROM apps"),
        QStringLiteral("SELECT a.name AS app, r.tbl, r.data FROM app_rows r JOIN apps a ON a.id = r.app_id"),
    };
    for (const QString& sql : queries) {
        SCOPED_TRACE(sql.toStdString());
        const Json here = tableRows(localDb, sql);
        EXPECT_FALSE(here.empty());
        EXPECT_EQ(tableRows(*remoteDb, sql), here);
    }
    const std::map<QString, QString> remoteSettings = allSettings(*remoteDb);
    int touched = 0;
    static const QRegularExpression secretKey(QStringLiteral("(key|secret|token|pin)$"));
    for (const auto& [key, value] : after) {
        const auto old = before.find(key);
        if ((old != before.end() && old->second == value) || secretKey.match(key).hasMatch())
            continue;
        ++touched;
        SCOPED_TRACE(key.toStdString());
        const auto there = remoteSettings.find(key);
        ASSERT_NE(there, remoteSettings.end());
        EXPECT_EQ(there->second, value);
    }
    EXPECT_GE(touched, 3);
    model->dispose();
    runTask(local.close(), std::chrono::seconds(30));
}

} // namespace
} // namespace brenvik::testing::parity_test
