/*
 * Drives the delivery rows by method name against a hosted engine holding a restaurant app, and
 * checks answers, refusals and what later reads show. Tests first make the app, then seed orders
 * directly into its data where they need them, and from there on go through the same calls a
 * client would make. Some answers are also held against the contract files, so a change of shape
 * fails even where the values still match. Evidence photos are kept apart from the engine, so the
 * test that records one clears it again.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/apps_manager.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"
#include "tools/standins/cloud/control/contracts.h"
#include "tools/standins/cloud/routes/delivery_evidence.h"
#include "tools/standins/cloud/rpc/deliveries_rows.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

namespace {

using cloud_standin::testing::kEngineRowsTime;
using platform::testing::runTask;

// The delivery rows over a hosted engine with a restaurant that takes deliveries.
class DeliveriesRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    // The delivery rows go in first and the scripted answers second, into the same table; a
    // scripted answer then stands in for one of those rows.
    void addMethods(cloud_standin::RpcMethods& rows) override {
        cloud_standin::addDeliveriesMethods(rows);
        cloud_standin::addScriptedDeliveryAnswers(rows);
    }

    // Puts an order straight into the app's orders table, without going through a row, and returns
    // its id. Defaults fill in only what the test left out.
    qint64 addDelivery(qint64 app, Json values) {
        std::shared_ptr<harlune::AppData> data = model->appsManager().dataOf(app);
        EXPECT_TRUE(data);
        harlune::AddOptions options;
        options.manager = true;
        options.dedupe = false;
        options.via = QStringLiteral("seed");
        // Named as optional because the seeds give little more than a name and an address, with no
        // items, table or postcode.
        for (const char* field : {"items", "table", "address", "postcode", "ready_at", "phone"})
            options.optional.insert(QString::fromLatin1(field));
        // emplace leaves an existing key alone, so a value from the test wins: a seed with status
        // "Cancelled" stays cancelled, while one without a status becomes "Preparing". Plain
        // assignment would overwrite the test's choice.
        values.emplace("type", "Delivery");
        values.emplace("status", "Preparing");
        values.emplace("phone", "+447700900111");
        return runTask(data->add(QStringLiteral("orders"), std::move(values), options), kEngineRowsTime);
    }
    // Returns nothing when the answer fits its contract and a description of the trouble
    // otherwise. A method without a contract counts as a problem too, so a mistyped name can't
    // pass unnoticed.
    static std::optional<QString> contractProblem(const char* method, const Json& answer) {
        const cloud_standin::Contracts contracts = cloud_standin::Contracts::fromFolder(
            platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
        if (!contracts.find("RPC", QString::fromLatin1(method)))
            return QStringLiteral("no contract");
        return contracts.checkAnswer("RPC", QString::fromLatin1(method),
                                     QByteArray::fromStdString(answer.dump()));
    }
    // The result points into the list that was passed in, so that list must outlive it; null means
    // no record has the id.
    static const Json* withId(const Json& list, qint64 id) {
        for (const Json& record : list)
            if (record["id"] == Json(id))
                return &record;
        return nullptr;
    }
};

// Follows two orders through a driver's day: given out, put in order, planned, placed on the map,
// and one of them completed. Each step relies on what the earlier ones stored.
TEST_F(DeliveriesRowsTest, ADriverAddedForTestsIsOnTheBoardAndTakesARun) {
    const qint64 app = makeApp("restaurant", "Olive");
    const qint64 first = addDelivery(app, Json{{"name", "Ann"}, {"address", "1 Marlow Street"}});
    const qint64 second = addDelivery(app, Json{{"name", "Bo"}, {"address", "3 Marlow Street"}});
    const Json driver = call(QStringLiteral("standin.addDriver"), Json{{"name", "Dan"}});
    ASSERT_TRUE(driver["id"].get<std::string>().starts_with("site-"));
    EXPECT_EQ(driver["name"], "Dan");
    const Json board = call(QStringLiteral("deliveries.board"));
    // The whole array is compared, so a second driver or an extra field on Dan would fail as well.
    EXPECT_EQ(board["drivers"], Json::array({Json{{"id", driver["id"]}, {"name", "Dan"}}}));
    // Nothing has been set for this app yet, so these are the values a new restaurant starts with.
    EXPECT_EQ(board["assignment"], "manual");
    EXPECT_EQ(board["prep_minutes"], 15);

    // Order ids come as numbers or as their text.
    const Json given = call(QStringLiteral("deliveries.assign"),
                            Json{{"order", std::to_string(first)}, {"driver", driver["id"]}});
    EXPECT_EQ(given["driver"]["id"], driver["id"]);
    call(QStringLiteral("deliveries.assign"), Json{{"order", second}, {"driver", driver["id"]}});
    // The reverse of the order in which they were given out, so a row that ignored the list would
    // be noticed.
    const Json run = call(QStringLiteral("deliveries.reorder"),
                          Json{{"driver", driver["id"]}, {"orders", Json::array({second, first})}});
    ASSERT_TRUE(run.is_array());
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(run[0]["id"], second);
    // Only the length is checked, since the order of a planned run is the engine's to choose.
    const Json planned = call(QStringLiteral("deliveries.optimise"), Json{{"driver", driver["id"]}});
    ASSERT_TRUE(planned.is_array());
    EXPECT_EQ(planned.size(), 2u);

    const Json placed =
        call(QStringLiteral("deliveries.locate"), Json{{"order", first}, {"lat", 53.9594}, {"lng", -1.0818}});
    EXPECT_EQ(placed["id"], first);

    call(QStringLiteral("deliveries.complete"), Json{{"order", first}});
    const Json after = call(QStringLiteral("deliveries.board"));
    // The completed order has to leave the board and turn up in the history. The other is still
    // being prepared, which is why exactly one older delivery is expected.
    EXPECT_EQ(withId(after["orders"], first), nullptr);
    const Json older = call(QStringLiteral("deliveries.history"));
    ASSERT_EQ(older["orders"].size(), 1u);
    EXPECT_EQ(older["orders"][0]["id"], first);
    // One finished delivery is far below a page of 50, so there is no further page and no cursor.
    EXPECT_EQ(older["more"], false);
    EXPECT_EQ(older["next"], nullptr);
    EXPECT_EQ(contractProblem("deliveries.history", older), std::nullopt);
    EXPECT_EQ(contractProblem("standin.addDriver", driver), std::nullopt);
    EXPECT_EQ(contractProblem("deliveries.locate", placed), std::nullopt);
}

// Holds each refusal to its exact sentence, since that is what the client shows.
TEST_F(DeliveriesRowsTest, BadInputIsRefusedWithASentence) {
    const qint64 app = makeApp("restaurant", "Olive");
    const qint64 order = addDelivery(app, Json{{"name", "Ann"}, {"address", "1 Marlow Street"}});
    Json huge = Json::array();
    // 501 entries, one over the longest run. Each is a valid id, so only the count can cause the
    // refusal.
    for (int i = 0; i < 501; ++i)
        huge.push_back(i);
    struct Case {
        const char* method;
        Json n;
        QString sentence;
    };
    // The driver "site-1" is never created: the list of orders is checked before the engine is
    // asked about anyone. Latitude 91 and infinity reach the two halves of the coordinate check,
    // and the driver of two spaces is empty once trimmed.
    const std::vector<Case> cases{
        {"deliveries.assign", Json{{"order", "abc"}}, QStringLiteral("\"order\" must be a whole number.")},
        {"deliveries.locate", Json{{"order", order}, {"lat", 91.0}, {"lng", 0.0}},
         QStringLiteral("That isn’t a place on the map.")},
        {"deliveries.locate",
         Json{{"order", order}, {"lat", std::numeric_limits<double>::infinity()}, {"lng", 0.0}},
         QStringLiteral("That isn’t a place on the map.")},
        {"deliveries.reorder", Json{{"driver", "site-1"}, {"orders", huge}},
         QStringLiteral("A run holds at most 500 deliveries.")},
        {"deliveries.reorder", Json{{"driver", "site-1"}, {"orders", Json::array({"x"})}},
         QStringLiteral("\"orders\" must be a list of order ids.")},
        {"deliveries.optimise", Json{{"driver", "  "}}, QStringLiteral("\"driver\" must name a driver.")},
        {"deliveries.setAssignment", Json{{"mode", "fast"}},
         QStringLiteral("\"mode\" must be manual, suggest or auto.")},
        {"deliveries.setAssignment", Json{{"mode", "auto"}, {"capacity", 0}},
         QStringLiteral("\"capacity\" must be from 1 to 20.")},
        {"deliveries.history", Json{{"before", "later"}},
         QStringLiteral("\"before\" isn’t a cursor of this list.")},
        {"deliveries.handover", Json{{"order", order}, {"handover", Json{{"without_code", true}}}},
         QStringLiteral("Handing over without a code needs your say-so.")},
        {"receipts.read", Json{{"photos", Json::array()}},
         QStringLiteral("Send from 1 to 12 photos of the receipt.")},
        {"standin.useAi", Json{{"url", "http://example.com/v1"}},
         QStringLiteral("The AI server must be on this machine.")},
    };
    // The method name is added to the message because all cases share this one assertion.
    for (const Case& each : cases)
        EXPECT_EQ(refusal(QString::fromLatin1(each.method), each.n), each.sentence) << each.method;
}

TEST_F(DeliveriesRowsTest, TheAssignmentSettingsShowOnTheBoard) {
    makeApp("restaurant", "Olive");
    call(QStringLiteral("deliveries.setAssignment"),
         Json{{"mode", "suggest"}, {"capacity", 3}, {"prep_minutes", 20}});
    Json board = call(QStringLiteral("deliveries.board"));
    EXPECT_EQ(board["assignment"], "suggest");
    EXPECT_EQ(board["capacity"], 3);
    EXPECT_EQ(board["prep_minutes"], 20);
    // These two rows answer with just the setting they changed, under the name it has on the
    // board.
    EXPECT_EQ(call(QStringLiteral("deliveries.setTake"), Json{{"take", true}}),
              (Json{{"drivers_take", true}}));
    EXPECT_EQ(call(QStringLiteral("deliveries.setShare"), Json{{"on", false}}),
              (Json{{"share_driver_location", false}}));
    // Fetched again, as the earlier answer is a copy from before the last two changes.
    board = call(QStringLiteral("deliveries.board"));
    EXPECT_EQ(board["drivers_take"], true);
    EXPECT_EQ(board["share_driver_location"], false);
}

TEST_F(DeliveriesRowsTest, TheHandOverStateSaysWhetherTheCloudHasAPhoto) {
    const qint64 app = makeApp("restaurant", "Olive");
    const qint64 order =
        addDelivery(app, Json{{"name", "Ann"}, {"address", "1 Marlow Street"}, {"total", 12.5}});
    // Without a "handover" value the row only reports the state; the call at the end of this test
    // sends one and so makes a record.
    Json state = call(QStringLiteral("deliveries.handover"), Json{{"order", order}});
    EXPECT_EQ(state["required"], false);
    EXPECT_EQ(state["photo_recorded"], false);
    EXPECT_EQ(state["payment_state"]["state"], "not_paid");
    // The order's total of 12.5 is reported in pence, 12.5 × 100 = 1250, all of it still owed.
    EXPECT_EQ(state["payment_state"]["left_pence"], 1250);
    // Business, app and order together name the photo, with the order id as text. The row finds it
    // only if all three agree with the order it is asked about.
    cloud_standin::recordEvidencePhoto(QStringLiteral("biz_rows"), app, QString::number(order),
                                       QByteArray("\xFF\xD8\xFF\xE0 photo"));
    state = call(QStringLiteral("deliveries.handover"), Json{{"order", order}});
    EXPECT_EQ(state["photo_recorded"], true);
    // Photos are recorded through free functions, outside the model, so they are cleared here
    // rather than left for another test to find.
    cloud_standin::clearEvidencePhotos(QStringLiteral("biz_rows"));
    const Json noted =
        call(QStringLiteral("deliveries.handover"),
             Json{{"order", order}, {"handover", Json{{"fix", nullptr}, {"note", "Left with Sam"}}}});
    EXPECT_EQ(noted["kind"], "note");
    EXPECT_EQ(noted["records"], 1);
}

TEST_F(DeliveriesRowsTest, ThePlatformReportCountsTheLastMonthsDeliveries) {
    const qint64 app = makeApp("restaurant", "Olive");
    const qint64 done =
        addDelivery(app, Json{{"name", "Ann"}, {"address", "1 Marlow Street"}, {"total", 12.5}});
    // The second order has no total, yet the report below expects no unknown totals: a cancelled
    // delivery isn't counted there. Only Ann's 12.5 makes up the 1250 completed pence.
    addDelivery(app, Json{{"name", "Bo"}, {"address", "3 Marlow Street"}, {"status", "Cancelled"}});
    call(QStringLiteral("deliveries.complete"), Json{{"order", done}});
    const Json report = call(QStringLiteral("deliveries.platformReport"));
    EXPECT_EQ(report, Json::parse(R"({"platforms":[{"platform":"Direct","deliveries":2,"completed":1,
        "cancelled":1,"unknown_totals":0,"completed_pence":1250}]})"));
    EXPECT_EQ(contractProblem("deliveries.platformReport", report), std::nullopt);
}

TEST_F(DeliveriesRowsTest, AScriptedAnswerGoesOutOnceInPlaceOfTheRows) {
    makeApp("restaurant", "Olive");
    // The number 5 is nothing the board row could answer, so receiving it shows the script was
    // used. The next call must bring an object again, because a script serves one call only.
    call(QStringLiteral("standin.scriptAnswer"), Json{{"method", "deliveries.board"}, {"answer", 5}});
    EXPECT_EQ(call(QStringLiteral("deliveries.board")), Json(5));
    EXPECT_TRUE(call(QStringLiteral("deliveries.board")).is_object());
    EXPECT_EQ(refusal(QStringLiteral("standin.scriptAnswer"), Json{{"method", "apps.list"}, {"answer", 1}}),
              QStringLiteral("Only delivery and receipt answers can be scripted."));
}

} // namespace
