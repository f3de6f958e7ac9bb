// The deliveries page over the owner's real session: the board of a hosted engine, the cloud stand-in's
// drivers on duty and live board, and a change made from the page reaching the engine.

#include "brenvik_app/src/cloud/deliveries/assign_driver_sheet.h"
#include "brenvik_app/src/cloud/deliveries/board_rows.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_page_state.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_fixture.h"
#include "brenvik_app/src/cloud/deliveries/tests/pages_double.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"
#include "harlune_ui/testing/view_tasks.h"

#include <QJSValue>

#include <QSignalSpy>
#include <QTest>

namespace brenvik::deliveries_testing {
namespace {

class DeliveriesPageEngine : public DeliveriesTest {
protected:
    // The page goes first, while the session and model it was given still exist: the base class is
    // destroyed only after this body. Then the flush hook returns to its saved value, because a
    // test may have replaced it with a lambda that refers to its own local counter.
    ~DeliveriesPageEngine() override {
        page.reset();
        flushEvidence = _savedFlush;
    }
    // Needs readyAs() first, since it reads the session. Session and model are both set before
    // start(), so the first refresh already has them.
    void openPage() {
        page = std::make_unique<DeliveriesPageState>();
        page->setSessionObject(session.get());
        page->setEngineModel(session->model());
        page->start();
    }
    // Runs the event loop for up to a minute and returns false if the refresh has not settled by
    // then, so callers assert on the result.
    bool idle() {
        // The whole refresh: the live board comes last.
        return QTest::qWaitFor([this] { return !page->busy() && page->hasBoard() && page->live(); }, 60000);
    }
    // Counts over the cloud's whole request record, so a single value means little; callers
    // compare a count taken before a step with one taken after. A request without a path counts as
    // zero.
    int driversCalls() {
        int n = 0;
        for (const Json& request : cloud->requests())
            n += request.value("path", std::string()).ends_with("/drivers") ? 1 : 0;
        return n;
    }

    std::unique_ptr<DeliveriesPageState> page;

private:
    // Copied when the fixture is built, before a test body can replace the hook.
    FlushEvidence _savedFlush = flushEvidence;
};

TEST_F(DeliveriesPageEngine, TheEnginesBoardAndTheCloudsDriversMeetOnThePage) {
    readyAs(standin_client::ownerId);
    const qint64 app = makeRestaurant();
    addDeliveries(app, {Json{{"name", "Ann"}, {"address", "1 Marlow Street"}, {"postcode", "YO1 7HH"}}});
    // Dan is added to the engine first and the id it returns is reused for the cloud's driver
    // below. The on-duty check and the assignment both rely on the two sides knowing him by the
    // same id.
    const Json dan =
        engineCall(QStringLiteral("standin.addDriver"), Json::array(), Json{{"name", "Dan Driver"}});
    const QString danId = QString::fromStdString(dan.value("id", std::string()));
    // A failed add leaves no id, which reads as an empty string. Stopping here keeps the later
    // checks from comparing against it.
    ASSERT_FALSE(danId.isEmpty());
    cloud->control(
        "POST", QStringLiteral("/_standin/drivers"),
        Json{{"business", kTenant.toStdString()},
             {"drivers",
              Json::array({Json{
                  {"id", danId.toStdString()},
                  {"name", "Dan Driver"},
                  {"position",
                   Json{{"lat", 53.9594},
                        {"lng", -1.083},
                        {"at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()}}}}})}});
    openPage();
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->hasBoard() && page->live().has_value(); }, 60000))
        << page->errorLine().toStdString();
    EXPECT_EQ(page->errorLine(), QString());
    // The owner may add orders from receipts.
    EXPECT_TRUE(page->view().value("addFromReceiptShown").toBool());
    // Ann's delivery has no driver yet, so it is the one card under the Unassigned tab.
    ASSERT_EQ(page->cards()->count(), 1);
    ASSERT_TRUE(page->onDuty().has_value());
    EXPECT_TRUE(page->onDuty()->contains(danId));
    // The size is asserted, not merely expected, because the next line indexes the first driver.
    ASSERT_EQ(page->live()->drivers.size(), 1u);
    EXPECT_TRUE(page->live()->drivers[0].position.has_value());

    // Give Ann's delivery to Dan from the sheet: the engine keeps it and the page shows Dan's run.
    const QString ann = page->cards()->row(0).value("id").toString();
    // The spy must be in place before assign(): the signal is expected by the time that call
    // returns, and the count is checked with no wait.
    QSignalSpy asked(page.get(), &DeliveriesPageState::assignSheetRequested);
    page->assign(ann);
    ASSERT_EQ(asked.count(), 1);
    // The signal carries the sheet as a plain QObject. The cast gives null for any other type,
    // which the assertion catches before choose() is called on it.
    auto* sheet = qobject_cast<AssignDriverSheetState*>(asked[0][0].value<QObject*>());
    ASSERT_NE(sheet, nullptr);
    sheet->choose(danId);
    ASSERT_TRUE(idle());
    // Read from the engine rather than from the page, so this shows that the assignment was stored
    // and not just displayed.
    const DeliveryBoard board = engineBoard();
    ASSERT_EQ(board.orders.size(), 1u);
    // A delivery left without a driver gives an empty string here, so the check fails instead of
    // reading an empty optional.
    EXPECT_EQ(board.orders[0].driver ? board.orders[0].driver->id : QString(), danId);
    // Dan's tab comes second, after Unassigned. The page stays on Unassigned after the assignment,
    // so it shows no cards until his tab is selected, and then the one delivery.
    EXPECT_EQ(page->tabs()->indexOf(QStringLiteral("tab-") + danId), 1);
    EXPECT_EQ(page->cards()->count(), 0);
    page->selectTab(danId);
    EXPECT_EQ(page->cards()->count(), 1);
}

TEST_F(DeliveriesPageEngine, ADragHoldsBackTheCloudCallsButNotTheEvidenceOutbox) {
    readyAs(standin_client::ownerId);
    makeRestaurant();
    int flushed = 0;
    // Replaced before the page opens so that the first refresh is counted too.
    flushEvidence = [&flushed](ControlApi&) { ++flushed; };
    openPage();
    ASSERT_TRUE(idle()) << page->errorLine().toStdString();
    EXPECT_EQ(flushed, 1);
    // The baseline has to be at least one. Otherwise the equality at the end would also hold for a
    // page that had never asked for drivers.
    const int before = driversCalls();
    EXPECT_GE(before, 1);
    page->beginDrag();
    // The task is run to its end before the counts are read. The flush count goes from 1 to 2
    // while the drivers count stays put, so the refresh did run and left out only the cloud call.
    runTask(page->refreshNow());
    EXPECT_EQ(flushed, 2);
    EXPECT_EQ(driversCalls(), before);
}

TEST_F(DeliveriesPageEngine, TheOwnerAddsFromAReceiptAndThePageReloadsWhenTheCaptureCloses) {
    readyAs(standin_client::ownerId, false);
    auto api = std::make_shared<ScriptedDeliveriesApi>();
    api->boardAnswer =
        Json{{"app", 3},
             {"drivers", Json::array()},
             {"orders", Json::array({Json{{"id", 12}, {"name", "Ann"}, {"status", "Preparing"}}})},
             {"done", Json::array()}};
    const DeliveriesApi::Factory saved = DeliveriesApi::make;
    // Must be replaced before the QML loads, because the page makes its api through this factory.
    // The lambda holds its own reference to the scripted api and ignores the model it is given,
    // which is why a bare QObject can serve as the engine below.
    DeliveriesApi::make = [api](harlune::ui::AppModel*) {
        return std::static_pointer_cast<DeliveriesApi>(api);
    };
    QObject otherEngine;
    harness = std::make_unique<harlune::ui::testing::ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    ASSERT_TRUE(harness->load(
        QStringLiteral("Item { width: 1000; height: 700\n DeliveriesPage { anchors.fill: parent; session: "
                       "cloudSession; engineModel: engine; pages: pagesDouble }\n %1 }")
            .arg(deliveries_page_testing::pagesDoubleQml()),
        {1032, 732}, {},
        {{QStringLiteral("cloudSession"), QVariant::fromValue<QObject*>(session.get())},
         {QStringLiteral("engine"), QVariant::fromValue<QObject*>(&otherEngine)}}))
        << harness->errors().toStdString();
    // With a session's workspace each card carries its hand-over evidence button.
    EXPECT_TRUE(waitShown(QStringLiteral("handover-evidence-12")));
    // Taken once the card is on screen, so the first board is already counted.
    const int before = api->count(QStringLiteral("deliveries.board"));
    ASSERT_TRUE(press(QStringLiteral("add-from-receipt")));
    // The double keeps its record in a JavaScript array, so the value is unwrapped into a list of
    // maps. It is read afresh on each call, which lets the wait below see new entries.
    auto opened = [this] {
        return harness->property(QStringLiteral("pages-double"), "opened")
            .value<QJSValue>()
            .toVariant()
            .toList();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened().size() == 1; }, 5000));
    const QVariantMap capture = opened().at(0).toMap();
    EXPECT_TRUE(capture.value("url").toString().endsWith(QStringLiteral("ReceiptCapturePage.qml")));
    const QVariantMap given = capture.value("properties").toMap();
    // Compared by address: the capture page must get the very engine object the deliveries page
    // was given.
    EXPECT_EQ(given.value("engineModel").value<QObject*>(), &otherEngine);
    EXPECT_NE(given.value("api").value<QObject*>(), nullptr);
    // Closing everything on the host stands for the owner leaving the capture page. The page must
    // answer with exactly one more board call.
    QMetaObject::invokeMethod(harness->find(QStringLiteral("pages-double")), "closeAll");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return api->count(QStringLiteral("deliveries.board")) == before + 1; }, 5000));
    // The QML page goes before the factory is restored, while the engine object it points to is
    // still alive.
    harness.reset();
    DeliveriesApi::make = saved;
}

} // namespace
} // namespace brenvik::deliveries_testing
