/*
 * Drives "business.orderHistory" and "receipts.photo" over an engine that has no app at first and
 * a restaurant in the other tests. Orders are put in beneath the rows, through the app's data
 * layer or its deliveries, and then read back through the rows as a client would. The tests cover
 * paging, search, the source filter, receipt photos and the sentences of the refusals. Two of them
 * also hold answers against the methods' contracts.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/deliveries/receipt_draft.h"
#include "harlune_apps/manager/apps_manager.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"
#include "tools/standins/cloud/control/contracts.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using cloud_standin::testing::kEngineRowsTime;
using platform::testing::runTask;

// The order history rows over a hosted engine with a restaurant that takes orders.
class HistoryRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    void addMethods(cloud_standin::RpcMethods& rows) override { cloud_standin::addHistoryMethods(rows); }

    // Adds an order as the manager and returns its id. `via` is the stored channel, from which the
    // history works out "from" and so what the source filter matches.
    qint64 addOrder(qint64 app, Json values, const char* via = "seed") {
        std::shared_ptr<harlune::AppData> data = model->appsManager().dataOf(app);
        EXPECT_TRUE(data);
        harlune::AddOptions options;
        options.manager = true;
        // The tests add orders in quick succession that differ in little more than a name, and
        // they count every one.
        options.dedupe = false;
        options.via = QString::fromLatin1(via);
        // `emplace` leaves an existing key alone, so this is a default and a caller's own "type"
        // wins.
        values.emplace("type", "Collection");
        // Lets a test give just the values it is about, such as a name alone, without filling in
        // the rest of the order.
        for (const char* field : {"items", "table", "address", "postcode", "ready_at", "phone"})
            options.optional.insert(QString::fromLatin1(field));
        return runTask(data->add(QStringLiteral("orders"), std::move(values), options), kEngineRowsTime);
    }
    Json history(Json n = Json::object()) {
        return call(QStringLiteral("business.orderHistory"), std::move(n));
    }
    // What the method's contract finds wrong with an answer; none when it keeps it.
    static std::optional<QString> contractProblem(const char* method, const Json& answer) {
        const cloud_standin::Contracts contracts = cloud_standin::Contracts::fromFolder(
            platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
        // Without this, a method that has no contract could not be told from one that keeps it;
        // the text makes the caller's comparison fail.
        if (!contracts.find("RPC", QString::fromLatin1(method)))
            return QStringLiteral("no contract");
        return contracts.checkAnswer("RPC", QString::fromLatin1(method),
                                     QByteArray::fromStdString(answer.dump()));
    }
    // Keeps the order of the answer, so comparing the ids also checks the sorting.
    static std::vector<qint64> idsOf(const Json& answer) {
        std::vector<qint64> ids;
        for (const Json& order : answer["orders"])
            ids.push_back(order["id"].get<qint64>());
        return ids;
    }
};

TEST_F(HistoryRowsTest, WithoutAnOrderingAppThereIsNoHistory) {
    // Compared as a whole, so a stray "next" would fail as well.
    EXPECT_EQ(history(), Json::parse(R"({"orders":[],"more":false})"));
    // Photo number 1 passes the check for negative numbers, so the refusal comes from the missing
    // app.
    EXPECT_EQ(refusal(QStringLiteral("receipts.photo"), Json{{"order", 1}, {"n", 1}}),
              QStringLiteral("This business doesn’t take orders yet."));
}

TEST_F(HistoryRowsTest, PagesGoNewestFirstAndTheCursorFetchesTheOlderOnes) {
    const qint64 app = makeApp("restaurant", "Olive");
    std::vector<qint64> added;
    // 25 orders make one full page of 20 and a rest of 5.
    for (int i = 0; i < 25; ++i)
        added.push_back(addOrder(app, Json{{"name", "Guest " + std::to_string(i)}, {"type", "Collection"}}));
    const Json first = history();
    ASSERT_EQ(first["orders"].size(), 20u);
    EXPECT_EQ(first["more"], true);
    ASSERT_TRUE(first["next"].is_number_integer());
    // Orders made within the same stored time are sorted by id, higher first, so the last one
    // added leads even when the times are equal.
    EXPECT_EQ(first["orders"][0]["id"], added.back());
    EXPECT_EQ(first["orders"][0]["table"], "orders");
    EXPECT_EQ(first["orders"][0]["app_id"], app);
    // "next" is 20, the place of the first order not yet sent. The second page runs from 20 to
    // min(40, 25) = 25, which is the end, so "more" is false and there is no further cursor.
    const Json second = history(Json{{"before", first["next"]}});
    EXPECT_EQ(second["orders"].size(), 5u);
    EXPECT_EQ(second["more"], false);
    EXPECT_FALSE(second.contains("next"));
    EXPECT_EQ(contractProblem("business.orderHistory", first), std::nullopt);
    EXPECT_EQ(contractProblem("business.orderHistory", second), std::nullopt);
    std::vector<qint64> all = idsOf(first);
    for (qint64 id : idsOf(second))
        all.push_back(id);
    // Both pages joined are the added ids in reverse, so no order was skipped or repeated where
    // the pages meet.
    EXPECT_EQ(all, std::vector<qint64>(added.rbegin(), added.rend()));
    // A cursor of the wrong type is refused rather than read as no cursor, which would start again
    // from the first page.
    EXPECT_EQ(refusal(QStringLiteral("business.orderHistory"), Json{{"before", "soon"}}),
              QStringLiteral("\"before\" must be a whole number."));
}

TEST_F(HistoryRowsTest, SearchLooksInTitlesItemsAndPhonesAndSourceFiltersByChannel) {
    // The app is made with its examples, yet the count further down expects just the two orders
    // added here.
    const qint64 app = makeApp("restaurant", "Olive", true);
    const qint64 ann = addOrder(app, Json{{"name", "Ann"}, {"phone", "07700 900123"}}, "phone");
    const qint64 bo = addOrder(
        app, Json{{"name", "Bo"}, {"items", Json::parse(R"([{"qty":2,"name":"Diavola"}])")}}, "website");
    // The search text and the searched text are both put in lower case, so capitals don't matter,
    // and part of a title, item name or phone is enough.
    EXPECT_EQ(idsOf(history(Json{{"search", "ANN"}})), std::vector<qint64>{ann});
    EXPECT_EQ(idsOf(history(Json{{"search", "diavola"}})), std::vector<qint64>{bo});
    EXPECT_EQ(idsOf(history(Json{{"search", "900123"}})), std::vector<qint64>{ann});
    EXPECT_EQ(idsOf(history(Json{{"source", "phone"}})), std::vector<qint64>{ann});
    EXPECT_EQ(idsOf(history(Json{{"source", "website"}})), std::vector<qint64>{bo});
    // A source without orders gives an empty page, not a refusal.
    EXPECT_TRUE(idsOf(history(Json{{"source", "just_eat"}})).empty());
    const Json both = history();
    ASSERT_EQ(both["orders"].size(), 2u);
    // Ann's order was added first, so it is the older one and comes second.
    EXPECT_EQ(both["orders"][1]["from"], "phone");
    EXPECT_EQ(both["orders"][1]["phone"], "07700 900123");
    EXPECT_EQ(both["orders"][1]["photos"], 0);
    EXPECT_EQ(both["orders"][0]["items"], Json::parse(R"([{"qty":2,"name":"Diavola"}])"));
}

TEST_F(HistoryRowsTest, AReceiptOrderListsItsPhotoAndTheFirstPhotoComesBackAsBase64) {
    const qint64 app = makeApp("restaurant", "Olive");
    // Filler bytes behind the two that open a JPEG file, FF D8. The content is otherwise of no
    // matter, as the test compares bytes.
    QByteArray jpeg(64, 'r');
    jpeg[0] = char(0xFF);
    jpeg[1] = char(0xD8);
    harlune::ReceiptDraft draft;
    draft.ref = QStringLiteral("R-7");
    draft.name = QStringLiteral("Cy");
    draft.address = QStringLiteral("1 High St");
    harlune::AppsManager& apps = model->appsManager();
    std::shared_ptr<harlune::Deliveries> deliveries = apps.deliveriesOf(app);
    // Photos go in as base64 text and come back the same way, so the answer below can be compared
    // with the encoding of the same bytes.
    const harlune::Deliveries::ReceiptSaved saved = runTask(
        deliveries->addFromReceipt(draft, QStringList{QString::fromLatin1(jpeg.toBase64())},
                                   QStringLiteral("Ann"), QStringLiteral("pin"), QStringLiteral("manager")),
        kEngineRowsTime);
    // A delivery is placed on the map in the background (here it has no address): that ends before the
    // engine closes.
    runTask(apps.deliveryServices()->enqueue(*apps.dataOf(app), {}), kEngineRowsTime);
    const Json listed = history();
    ASSERT_EQ(listed["orders"].size(), 1u);
    EXPECT_EQ(listed["orders"][0]["id"], saved.id);
    EXPECT_EQ(listed["orders"][0]["photos"], 1);
    // This order was given no `via` by the test; the source comes out of the stored order and its
    // receipt.
    EXPECT_EQ(listed["orders"][0]["from"], "local_receipt");
    EXPECT_EQ(idsOf(history(Json{{"source", "local_receipt"}})), std::vector<qint64>{saved.id});

    const Json photo = call(QStringLiteral("receipts.photo"), Json{{"order", saved.id}, {"n", 0}});
    // The inner parentheses keep the commas between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(photo, (Json{{"data", jpeg.toBase64().toStdString()}}));
    EXPECT_EQ(contractProblem("receipts.photo", photo), std::nullopt);
    // Photos count from 0, so the only one is 0 and 1 is already past the end.
    EXPECT_EQ(refusal(QStringLiteral("receipts.photo"), Json{{"order", saved.id}, {"n", 1}}),
              QStringLiteral("There’s no such photo."));
}

TEST_F(HistoryRowsTest, AReceiptPhotoThatIsNotKeptIsRefusedClearly) {
    const qint64 app = makeApp("restaurant", "Olive");
    // `addOrder` makes this a "Collection", so the order exists but is no delivery.
    const qint64 order = addOrder(app, Json{{"name", "Ann"}});
    // The engine keeps receipt photos of deliveries only.
    EXPECT_EQ(refusal(QStringLiteral("receipts.photo"), Json{{"order", order}, {"n", 0}}),
              QStringLiteral("That delivery isn’t there any more."));
    // A negative number is refused before the order is looked up, hence a different sentence for
    // the same order.
    EXPECT_EQ(refusal(QStringLiteral("receipts.photo"), Json{{"order", order}, {"n", -1}}),
              QStringLiteral("There’s no such photo."));
    // "order" is read first, so its absence is reported whatever "n" says.
    EXPECT_EQ(refusal(QStringLiteral("receipts.photo"), Json{{"n", 1}}),
              QStringLiteral("\"order\" must be a whole number."));
}

} // namespace
