/*
 * Takes one restaurant from typed answers to a running website, with no stub in between. The steps
 * model collects the answers, the apps manager creates an app from them, and the test then reads
 * the result back from three places: the database rows, the app's spec and the served page. The
 * order matters: the engine model must be open before the steps use its apps manager, and it is
 * closed last.
 */
#include "harlune_ui/ui/setup/setup_steps_model.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/ui/setup/count_each.h"
#include "harlune_ui/ui/setup/tests/setup_fixture.h"
#include "platform/testing/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::ui {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using platform::testing::runTask;

// Takes the address by value because a coroutine can outlive the caller's temporary string. The
// network manager is a local, so it stays alive in the coroutine's frame while the reply is
// awaited.
QCoro::Task<QByteArray> fetch(QString address) {
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(address)};
    // 20 seconds, less than the 30 the test allows for the whole task, so a stalled transfer ends
    // before the task's own limit.
    request.setTransferTimeout(20000);
    QNetworkReply* reply = network.get(request);
    auto waiting = qCoro(reply).waitForFinished();
    co_await std::move(waiting);
    // The reply's error isn't looked at: after a failure this is whatever arrived, and the
    // caller's checks of the content fail on it.
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    co_return body;
}

// The answers of the steps, approved, made into an app by the real engine and apps manager.
TEST(SetupStepsEngine, TheApprovedAnswersBecomeTheApp) {
    EngineTestModel model;
    ASSERT_NO_THROW(runTask(model.open(), 60s));
    const AppTemplate& restaurant = restaurantTemplate();
    SetupStepsModel steps(restaurant, model.isHosted(), menuReadingOf(model.apps()));

    // The spaces around the name are deliberate: the app's name is checked without them further
    // down. Setting it here also keeps walkTo from filling in its own.
    steps.nameText()->setText(QStringLiteral(" Trattoria Bella "));
    steps.phoneText()->setText(QStringLiteral("020 7946 0123"));
    steps.emailText()->setText(QStringLiteral("ciao@bella.example"));
    qobject_cast<TextController*>(steps.socialTexts().value("instagram").value<QObject*>())
        ->setText(QStringLiteral("@trattoriabella"));
    ASSERT_TRUE(walkTo(steps, SetupStep::Place));
    steps.spot()->set(51.5072, -0.1276, QStringLiteral("12 Harbour Street, London"));
    ASSERT_TRUE(walkTo(steps, SetupStep::Features));
    steps.answer(feeQuestion)->setText(QStringLiteral("2.50"));
    steps.setFeature(QStringLiteral("pay_online"), true);
    ASSERT_TRUE(walkTo(steps, SetupStep::Work));
    auto* tables = qobject_cast<CountEachModel*>(
        rowWith(steps.workRows(), "question", tablesQuestion).value("editor").value<QObject*>());
    ASSERT_TRUE(tables);
    tables->setCount(4);
    // Items count from 0, so these are the third and fourth tables. The first two keep 4 seats,
    // which gives "4,4,2,6" below.
    tables->setItem(2, 2);
    tables->setItem(3, 6);
    ASSERT_TRUE(walkTo(steps, SetupStep::Finish));
    QSignalSpy approved(&steps, &SetupStepsModel::finished);
    // On the last step next() has nowhere to move to and emits finished() instead.
    steps.next();
    ASSERT_EQ(approved.count(), 1);

    const SetupAnswers answers = steps.answers();
    EXPECT_EQ(answers.setup[tablesQuestion], "4");
    EXPECT_EQ(answers.setup[seatsQuestion], "4,4,2,6");
    const qint64 id = runTask(model.apps().createFromTemplate(restaurant, answers), 60s);

    const std::optional<BuiltApp> app = runTask(model.apps().app(id));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name(), "Trattoria Bella");
    Db& db = model.engine().db();
    // Sorted by id so that made[0] to made[3] line up with tables 1 to 4.
    const QList<DbRow> rows =
        db.select(QStringLiteral("SELECT data FROM app_rows WHERE app_id = ? AND tbl = ? ORDER BY id"),
                  {id, "dining_tables"});
    ASSERT_EQ(rows.size(), 4);
    std::vector<std::pair<std::string, Json>> made;
    for (const DbRow& row : rows) {
        const Json data = Json::parse(row.text(QStringLiteral("data")).toStdString());
        // The defaults keep a missing key from throwing, so it shows up as a failed comparison.
        // The table number is text, the seats are a number.
        made.emplace_back(data.value("number", ""), data.value("seats", Json()));
    }
    EXPECT_EQ(made[0].first, "1");
    EXPECT_EQ(made[3].first, "4");
    EXPECT_EQ(made[2].second, 2);
    EXPECT_EQ(made[3].second, 6);

    const Json site = app->spec().toJson()["site"];
    EXPECT_EQ(site.value("phone", ""), "020 7946 0123");
    EXPECT_EQ(site.value("email", ""), "ciao@bella.example");
    EXPECT_EQ(site.value("delivery_fee", ""), "2.50");
    // Searches the whole dumped object, so the check doesn't depend on which key holds the link or
    // the address.
    EXPECT_NE(site.dump().find("trattoriabella"), std::string::npos) << site.dump();
    EXPECT_NE(site.dump().find("12 Harbour Street"), std::string::npos) << site.dump();

    // The website of the new app answers on its own port with the business's own name.
    if (model.apps().status(id) != AppRun::running)
        runTask(model.apps().start(id), 30s);
    const QByteArray page = runTask(fetch(model.apps().siteUrl(*app) + QLatin1Char('/')), 30s);
    EXPECT_TRUE(page.contains("Trattoria Bella")) << page.left(400).toStdString();
    EXPECT_TRUE(page.contains("020 7946 0123"));
    runTask(model.close(), 60s);
}

} // namespace
} // namespace harlune::ui
