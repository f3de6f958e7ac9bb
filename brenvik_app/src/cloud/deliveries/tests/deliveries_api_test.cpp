/*
 * Drives the deliveries api against a hosted engine and checks both sides of each call: the frame
 * the engine recorded and the value the api read from the answer. The fixture seeds a restaurant,
 * two deliveries and a driver before each of its tests, and keeps the ids the engine gave them.
 * Most expectations rest on the engine's real behaviour; where an answer has to be malformed or
 * very large, the test scripts it first and then makes the call. The last test uses no engine,
 * because it covers the failures that come before anything can be sent.
 */
#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_fixture.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/state/engine_model.h"
#include "platform/testing/http_peer.h"

#include <QBuffer>
#include <QImage>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brenvik::deliveries_testing {
namespace {

using platform::testing::HttpPeer;

// Upper limit that run() gives each api call.
constexpr std::chrono::seconds kCallTime{60};

// Encodes the picture in memory and returns it as base64 text, the form in which photos travel in
// the calls. The receipt test compares the text it reads back with the text it sent, so the same
// string has to serve for both.
QString smallJpeg() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return QString::fromLatin1(bytes.toBase64());
}

// Keeps the order of the run, so comparing the result checks the sequence of stops as well as
// which deliveries are in it.
Json deliveryIds(const std::vector<Delivery>& run) {
    Json ids = Json::array();
    for (const Delivery& delivery : run)
        ids.push_back(delivery.id);
    return ids;
}

// Each operation against the owner's hosted engine: what went over the link, both ways, and the answer read.
class DeliveriesApiTest : public DeliveriesTest {
protected:
    // The order matters: readyAs() creates the engine and the session, which engineCall() and
    // makeRemote() need, and the rows must exist before the board is read for their ids.
    void SetUp() override {
        readyAs(standin_client::ownerId);
        app = makeRestaurant();
        addDeliveries(app, {Json{{"name", "Ann"}, {"address", "1 Marlow Street"}, {"postcode", "YO1 7HH"}},
                            Json{{"name", "Bo"}, {"address", "3 Marlow Street"}, {"postcode", "YO1 7HH"}}});
        driver = engineCall(QStringLiteral("standin.addDriver"), Json::array(), Json{{"name", "Dan"}})["id"];
        api = DeliveriesApi::makeRemote(session->model());
        const DeliveryBoard board = engineBoard();
        // The size is asserted because the next lines index both orders.
        ASSERT_EQ(board.orders.size(), 2u);
        first = board.orders[0].id;
        second = board.orders[1].id;
    }

    // The one frame that called the method: the parameters as the one positional object and as the named
    // ones; none of either for no parameters.
    void expectSent(const QString& method, const Json& params) {
        // Missing "a" or "n" keys read as empty, so a frame that leaves them out and one that
        // sends them empty both count as having no parameters.
        const Json frame = engine->sent(method);
        ASSERT_FALSE(frame.is_null()) << method.toStdString();
        const Json positional = frame.value("a", Json::array());
        const Json named = frame.value("n", Json::object());
        if (params.empty()) {
            EXPECT_TRUE(positional.empty()) << method.toStdString() << ": " << frame.dump();
            EXPECT_TRUE(named.empty()) << method.toStdString() << ": " << frame.dump();
        } else {
            // For {"order": 1} the frame must hold "a" as [{"order": 1}] and "n" as {"order": 1}.
            EXPECT_EQ(positional, Json::array({params})) << method.toStdString();
            EXPECT_EQ(named, params) << method.toStdString();
        }
    }
    template <typename T>
    T run(QCoro::Task<T> task) {
        return runTask(std::move(task), kCallTime);
    }
    // Sets what the engine answers to the method, so a test can feed the api a shape the engine
    // would not produce itself. It has to run before the call it is meant for.
    void script(const char* method, Json answer) {
        engineCall(QStringLiteral("standin.scriptAnswer"), Json::array(),
                   Json{{"method", method}, {"answer", std::move(answer)}});
    }

    qint64 app = 0;
    // Ids stay in the JSON form the engine gave them, so they can be sent back and compared
    // without conversion. The driver's id is text, which the calls that turn it into a QString
    // rely on.
    Json driver;
    Json first;
    Json second;
    std::shared_ptr<DeliveriesApi> api;
};

// The cases share one engine and build on each other, so their order matters. Assigning the first
// delivery gives the driver the run of one that reorder and optimise expect, the second is
// completed only after its handover state is read, and the saved receipt supplies the id for the
// photo.
TEST_F(DeliveriesApiTest, EachOperationIsOneCallOfItsMethod) {
    const QString photo = smallJpeg();
    struct Case {
        const char* method;
        // A function rather than a value, because it is evaluated after the operation has run: the
        // photo case needs the id that the save case has only just stored.
        std::function<Json()> params;
        // Runs the operation and checks what it read.
        std::function<void()> run;
    };
    // Captured by reference: receipts.save fills it, and receipts.photo uses it both for the call
    // and for the expected parameters.
    Json saved;
    const std::vector<Case> cases{
        {"deliveries.board", [] { return Json::object(); },
         [&] {
             const DeliveryBoard board = run(api->board());
             EXPECT_EQ(board.orders.size(), 2u);
             // An ASSERT inside a lambda returns from that lambda only, so the loop still goes on
             // to check the frame and the remaining cases.
             ASSERT_EQ(board.drivers.size(), 1u);
             EXPECT_EQ(Json(board.drivers[0].id.toStdString()), driver);
         }},
        {"deliveries.assign",
         [&] {
             return Json{{"order", first}, {"driver", driver}};
         },
         [&] {
             const Delivery given =
                 run(api->assign(first, QString::fromStdString(driver.get<std::string>())));
             ASSERT_TRUE(given.driver.has_value());
             EXPECT_EQ(Json(given.driver->id.toStdString()), driver);
         }},
        {"deliveries.reorder",
         [&] {
             // Only the first delivery was assigned, so it is the driver's whole run.
             return Json{{"driver", driver}, {"orders", Json::array({first})}};
         },
         [&] {
             EXPECT_EQ(
                 deliveryIds(run(api->reorder(QString::fromStdString(driver.get<std::string>()), {first}))),
                 Json::array({first}));
         }},
        {"deliveries.optimise",
         [&] {
             return Json{{"driver", driver}};
         },
         [&] {
             EXPECT_EQ(deliveryIds(run(api->optimise(QString::fromStdString(driver.get<std::string>())))),
                       Json::array({first}));
         }},
        {"deliveries.locate",
         [&] {
             return Json{{"order", first}, {"lat", 53.9595}, {"lng", -1.0818}};
         },
         [&] {
             const Delivery placed = run(api->locate(first, 53.9595, -1.0818));
             ASSERT_TRUE(placed.geo.has_value());
             EXPECT_DOUBLE_EQ(placed.geo->lat, 53.9595);
         }},
        {"deliveries.handover",
         [&] {
             return Json{{"order", second}};
         },
         [&] {
             const Json state = run(api->handover(second));
             EXPECT_EQ(state["required"], false);
             EXPECT_EQ(state["photo_recorded"], false);
         }},
        {"deliveries.complete",
         [&] {
             return Json{{"order", second}};
         },
         [&] { run(api->complete(second)); }},
        {"deliveries.history", [] { return Json::object(); },
         [&] {
             // Without a starting point the call carries no parameters at all, not a null
             // "before".
             const Json older = run(api->history(std::nullopt));
             EXPECT_TRUE(older["orders"].is_array());
             EXPECT_EQ(older["more"], false);
         }},
        {"deliveries.evidence",
         [&] {
             return Json{{"order", first}, {"app", app}};
         },
         [&] { run(api->evidence(first, app)); }},
        {"deliveries.setShare",
         [] {
             return Json{{"on", false}};
         },
         [&] { EXPECT_FALSE(run(api->setShare(false))); }},
        {"deliveries.setTake",
         [] {
             return Json{{"take", true}};
         },
         [&] { EXPECT_TRUE(run(api->setTake(true))); }},
        {"deliveries.setAssignment",
         [] {
             return Json{{"mode", "suggest"}};
         },
         [&] { run(api->setAssignment(QStringLiteral("suggest"))); }},
        {"deliveries.platformReport", [] { return Json::object(); },
         [&] { EXPECT_TRUE(run(api->platformReport())["platforms"].is_array()); }},
        {"receipts.save",
         [&] {
             // Built again with the same values as in the operation below; a change to one draft
             // must be made to the other, or the frames will differ.
             ReceiptDraft draft;
             draft.platform = QStringLiteral("Deliveroo");
             draft.ref = QStringLiteral("R-7");
             draft.name = QStringLiteral("Cy");
             draft.address = QStringLiteral("1 Marlow Street");
             // The link's request record masks postcodes.
             Json sent = draft.toJson();
             sent["postcode"] = "***";
             return Json{{"draft", sent}, {"photos", Json::array({photo.toStdString()})}};
         },
         [&] {
             ReceiptDraft draft;
             draft.platform = QStringLiteral("Deliveroo");
             draft.ref = QStringLiteral("R-7");
             draft.name = QStringLiteral("Cy");
             draft.address = QStringLiteral("1 Marlow Street");
             saved = run(api->saveReceipt(draft, {photo}));
             EXPECT_TRUE(saved.is_number_integer()) << saved.dump();
         }},
        {"receipts.photo",
         [&] {
             return Json{{"order", saved}, {"n", 0}};
         },
         [&] { EXPECT_EQ(run(api->receiptPhoto(saved, 0)), photo); }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.method);
        // Drops the frames of earlier cases, so the count and the frame checked below belong to
        // this operation alone.
        engine->clearSent();
        each.run();
        // Exactly one, so an operation that repeats its call fails even when its answer is right.
        EXPECT_EQ(engine->sentCount(QString::fromLatin1(each.method)), 1);
        expectSent(QString::fromLatin1(each.method), each.params());
    }
    // The finished delivery left the board; the assignment settings are what the board answers.
    const DeliveryBoard board = engineBoard();
    for (const Delivery& open : board.orders)
        EXPECT_NE(open.id, second);
    EXPECT_EQ(board.assignMode, QStringLiteral("suggest"));
    EXPECT_TRUE(board.driversTake);
    EXPECT_FALSE(board.shareDriverLocation);
}

// The case with the mode alone, in the test above, expects a frame with no "capacity" or
// "prep_minutes" key; here both are given and both must appear, then come back on the board.
TEST_F(DeliveriesApiTest, CapacityAndPreparationTimeGoOnlyWhenGiven) {
    engine->clearSent();
    run(api->setAssignment(QStringLiteral("suggest"), 3, 20));
    expectSent(QStringLiteral("deliveries.setAssignment"),
               Json{{"mode", "suggest"}, {"capacity", 3}, {"prep_minutes", 20}});
    const DeliveryBoard board = engineBoard();
    EXPECT_EQ(board.capacity, 3);
    EXPECT_EQ(board.prepMinutes, 20);

    engine->clearSent();
    // The starting point is passed on as it was given: the text "0" stays text in the frame and
    // does not become a number.
    EXPECT_EQ(run(api->history(Json("0")))["more"], false);
    expectSent(QStringLiteral("deliveries.history"), Json{{"before", "0"}});
}

TEST_F(DeliveriesApiTest, AReceiptIsReadByTheEnginesReaderThroughItsAi) {
    HttpPeer ai;
    // Plays the AI service for the engine. A chat request gets one streamed event whose content is
    // the receipt as JSON text; other requests get an empty list.
    ai.otherwise([](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
        if (request.path().endsWith(QLatin1String("/chat/completions"))) {
            auto streaming = HttpPeer::events({Json{
                {"choices",
                 Json::array({Json{{"index", 0},
                                   {"delta", Json{{"content", R"({"platform": "Just Eat", "ref": "JE-12",
                                       "items": [{"name": "Margherita", "price": "£9.00"}], "total": "£9.00",
                                       "name": "Kim", "type": "Delivery"})"}}}}})}}})(std::move(request));
            co_return co_await std::move(streaming);
        }
        auto listing = HttpPeer::json(Json{{"object", "list"}, {"data", Json::array()}})(std::move(request));
        co_return co_await std::move(listing);
    });
    // The engine must know the AI's address before the receipt is read. The base ends in "/v1",
    // and the handler above matches only the end of the path.
    engineCall(QStringLiteral("standin.useAi"), Json::array(), Json{{"url", ai.url().toStdString() + "/v1"}});
    const QString photo = smallJpeg();
    engine->clearSent();
    const ReceiptDraft draft = run(api->readReceipt({photo}));
    expectSent(QStringLiteral("receipts.read"), Json{{"photos", Json::array({photo.toStdString()})}});
    EXPECT_EQ(draft.platform, QStringLiteral("Just Eat"));
    EXPECT_EQ(draft.name, QStringLiteral("Kim"));
    // The total arrives as the text "£9.00" and is held in pence, so 9.00 becomes 900.
    EXPECT_EQ(draft.totalPence, 900);
}

// A malformed answer must give a default value and not an exception. The ids are made up, which is
// enough because the answers are scripted.
TEST_F(DeliveriesApiTest, AnswersOfTheWrongShapeReadAsEmpty) {
    script("deliveries.board", 5);
    EXPECT_TRUE(run(api->board()).orders.empty());
    // An element that is no object still takes its place in the run: the 5 becomes an empty
    // delivery, so two elements give two deliveries.
    script("deliveries.reorder", Json::array({Json{{"id", 7}, {"name", "Ann"}}, 5}));
    const std::vector<Delivery> run2 = run(api->reorder(QStringLiteral("site-1"), {Json(7)}));
    ASSERT_EQ(run2.size(), 2u);
    EXPECT_EQ(run2[0].name, QStringLiteral("Ann"));
    EXPECT_EQ(run2[1], Delivery::fromJson(Json::object()));
    script("deliveries.optimise", Json{{"orders", 1}});
    EXPECT_TRUE(run(api->optimise(QStringLiteral("site-1"))).empty());
    script("deliveries.assign", "text");
    EXPECT_EQ(run(api->assign(Json(7), std::nullopt)), Delivery::fromJson(Json::object()));
    script("deliveries.history", Json::array());
    EXPECT_EQ(run(api->history(std::nullopt)), Json::object());
    // An unreadable answer gives a fixed default, true for sharing and false for taking. Each call
    // asks for the opposite, so merely echoing the argument would fail.
    script("deliveries.setShare", Json::object());
    EXPECT_TRUE(run(api->setShare(false)));
    script("deliveries.setTake", Json::object());
    EXPECT_FALSE(run(api->setTake(true)));
    script("receipts.photo", Json::object());
    EXPECT_EQ(run(api->receiptPhoto(Json(7), 0)), QString());
    // An answer without an id reads as null, which a caller can tell apart from the whole number
    // of a saved receipt.
    script("receipts.save", Json{{"again", true}});
    EXPECT_TRUE(run(api->saveReceipt(ReceiptDraft{}, {})).is_null());
    script("receipts.read", Json{{"draft", 5}});
    EXPECT_EQ(run(api->readReceipt({})), ReceiptDraft::fromJson(Json::object()));
    script("deliveries.platformReport", nullptr);
    EXPECT_EQ(run(api->platformReport()), Json::object());
}

TEST_F(DeliveriesApiTest, TheEnginesRefusalReachesTheCaller) {
    struct Case {
        const char* name;
        // These lambdas are coroutines and reach their captures through the closure object, which
        // must outlive the task. The vector of cases keeps it alive while run() waits.
        std::function<QCoro::Task<void>()> call;
        QString sentence;
    };
    const std::vector<Case> cases{
        {"a place off the map",
         [&]() -> QCoro::Task<void> {
             // Latitude ends at 90, so 95 is a number but no place. The api sends it on, and the
             // refusal is the engine's.
             auto task = api->locate(first, 95.0, 0.0);
             co_await std::move(task);
         },
         QStringLiteral("That isn’t a place on the map.")},
        // JSON has no NaN: it goes as null.
        {"no number at all",
         [&]() -> QCoro::Task<void> {
             auto task = api->locate(first, std::nan(""), 0.0);
             co_await std::move(task);
         },
         QStringLiteral("\"lat\" must be a number.")},
        {"an order id that is no number",
         [&]() -> QCoro::Task<void> {
             auto task = api->complete(Json("12; DROP"));
             co_await std::move(task);
         },
         QStringLiteral("\"order\" must be a whole number.")},
    };
    for (const Case& each : cases) {
        try {
            run(each.call());
            // Reached only when the call returns normally; a refusal leaves through the exception
            // before this line.
            ADD_FAILURE() << each.name << " was taken";
        } catch (const RpcFailure& failure) {
            EXPECT_EQ(failure.message(), each.sentence) << each.name;
        }
    }
}

// Checks that a large board is read whole, with names that hold Persian letters and direction
// marks. Ids start at 1, so the last delivery, at index 4999, has id 5000.
TEST_F(DeliveriesApiTest, ABoardOfFiveThousandDeliveriesReads) {
    Json orders = Json::array();
    for (int i = 1; i <= 5000; ++i)
        orders.push_back(Json{{"id", i},
                              {"name", "\u202bسارا\u202c " + std::to_string(i)},
                              {"geo", Json{{"lat", 53.9}, {"lng", -1.08}}}});
    script("deliveries.board", Json{{"app", app}, {"orders", orders}, {"more", true}});
    const DeliveryBoard board = run(api->board());
    ASSERT_EQ(board.orders.size(), 5000u);
    EXPECT_EQ(board.orders[4999].id, Json(5000));
}

TEST(DeliveriesApiLink, WithoutTheRemoteModelNothingIsCalled) {
    // The in-process engine's model, never attached to an engine: no call can reach anything.
    harlune::ui::EngineModel local;
    // A model of the wrong kind is refused when the api is made, not at its first call.
    EXPECT_THROW(DeliveriesApi::makeRemote(&local), std::invalid_argument);
    EXPECT_THROW(connectedDeliveries(&local), BusinessNotConnected);
    // The session dropped its remote model: the call fails as the link's own, before anything is sent.
    RpcDeliveriesApi gone([]() -> RemoteModel* { return nullptr; });
    try {
        // The model is asked for through the function given above, so a null one shows up as a
        // failed call that callers handle like other link failures.
        runTask(gone.board());
        FAIL() << "a board came without a model";
    } catch (const RpcFailure& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("The business isn’t connected."));
    }
}

} // namespace
} // namespace brenvik::deliveries_testing
