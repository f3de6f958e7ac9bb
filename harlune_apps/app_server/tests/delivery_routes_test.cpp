/*
 * Sends requests for the delivery board, the drivers and receipts through a loopback server and
 * checks the answers together with what they leave behind. The fixture starts the server, builds
 * the delivery routes beside it and adds them to the server's router, so a request passes through
 * sign-in and routing before it reaches them. Callbacks given to the routes record saved specs,
 * announced orders and log lines in the fixture's lists, which the tests compare with the answers.
 * Tests that read receipts put their own reader into the shared hooks after setup; without one,
 * reading answers 503. Teardown drops the server before the routes it calls.
 */
#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/delivery_routes.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/staff_sign_in.h"
#include "harlune_apps/app_server/tests/route_family_loopback.h"
#include "harlune_apps/deliveries/tests/receipts_fixture.h"
#include "harlune_apps/orders/staff_store.h"
#include "platform/core/user_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlune::testing::delivery_routes_test {
namespace {

using route_family_loopback::Answer;
using route_family_loopback::errorOf;
using route_family_loopback::FamilyServer;
using route_family_loopback::Headers;
using route_family_loopback::jsonOf;

// Only the ref varies, so two drafts with the same ref are the same order in every field. The sums
// agree: 2 portions at 250 pence make the total of 500.
Json draftJson(const char* ref) {
    return Json{{"platform", "Just Eat"},
                {"ref", ref},
                {"name", "Sam Lee"},
                {"phone", "07700900123"},
                {"type", "Delivery"},
                {"address", "1 High St"},
                {"postcode", "SW1A 1AA"},
                {"due", "18:30"},
                {"items", Json::array({Json{{"name", "Chips"}, {"qty", 2}, {"price_pence", 250}}})},
                {"total_pence", 500}};
}

// Owns the routes under test and the state they report into. Requests run through the router, so a
// test sees the status and JSON that a client would get.
class DeliveryRoutesTest : public ReceiptsTest {
protected:
    // The base comes first because the server is built from its database, clock and data.
    void SetUp() override {
        ReceiptsTest::SetUp();
        // A member given no role here works as a driver: Dan and Rae use the driver routes without
        // naming a section. The number becomes part of the user id, so Dan is "site-2" in the
        // assignments below.
        Json team = Json::array({member(1, "Mona", "manager"), member(2, "Dan"), member(3, "Kit", "kitchen"),
                                 member(4, "Wes", "waiter"), member(5, "Rae")});
        // Kit also drives.
        team[2]["sections"] = Json::array({"kitchen", "driver"});
        // The data is fetched through a callback on each use instead of being bound once, so a
        // test can open another layout midway and the next request works on that one.
        site = std::make_unique<FamilyServer>(
            *db, clock, team, [this]() -> AppData& { return data(); },
            [this](const QString& line) { logged.append(line); });
        // Has to exist before the routes, which are given a reference to it.
        limits = std::make_unique<ReceiptLimits>(clock);
        // The services are also handed over as a callback, so the routes ask for the current ones
        // rather than those present at setup.
        routes = std::make_unique<DeliveryRoutes>(
            hooks, filesDir(), [this] { return services; },
            [this](AppSpec spec) -> QCoro::Task<void> {
                // Keeps each saved spec, so a test can compare what was written out with what the
                // live data holds and count the saves.
                saved.push_back(std::move(spec));
                co_return;
            },
            [this](TableSpec table, qint64 id, AppData&) -> QCoro::Task<void> {
                // Written as table and record id, such as "orders:7", so one list comparison
                // proves the table, the order and the number of announcements.
                announced.push_back(QString::fromStdString(table.id) + QStringLiteral(":") +
                                    QString::number(id));
                co_return;
            },
            *limits, [this](const QString& line) { logged.append(line); });
        // The handler reaches the routes through the fixture at call time, so it must not run once
        // they are gone.
        site->router->addBeforeLimits([this](ApiRequest call) { return routes->routes(std::move(call)); });
    }

    // The server goes first, as its router holds a handler that uses the routes. The routes go
    // before the base takes down the services and data behind their callbacks.
    void TearDown() override {
        site.reset();
        routes.reset();
        ReceiptsTest::TearDown();
    }

    // The section is the part of the team's work the caller claims to be in; null claims none.
    // Claiming one does not grant it, as the cases with Wes and Mona show.
    Headers as(const char* who, const char* section = nullptr) { return site->as(who, section); }
    Answer send(const QByteArray& method, const QString& path, const Headers& headers,
                const Json& body = Json()) {
        return site->send(method, path, headers, body);
    }

    // Tests assign the receipt reader here after the routes were built, so the routes have to see
    // later changes to this object.
    AppServerHooks hooks;
    std::unique_ptr<FamilyServer> site;
    std::unique_ptr<ReceiptLimits> limits;
    std::unique_ptr<DeliveryRoutes> routes;
    std::vector<AppSpec> saved;
    QStringList announced;
    // Shared by the server and the routes: a line from either lands here, so a test that counts
    // lines clears the list just before its request.
    QStringList logged;
};

// Covers who is let in and which refusal wins when several could apply. The caller's rights are
// checked before the reader's availability: a visitor gets 403 for reading a receipt, while Wes
// passes that check and gets 503 because no reader is set.
TEST_F(DeliveryRoutesTest, EachCallerReachesOnlyTheirRoutes) {
    data();
    struct Case {
        const char* who;
        const char* section;
        QByteArray method;
        const char* path;
        int status;
        std::string error;
    };
    // A known path with the wrong method answers 405 and an unknown action 404. A POST to the bare
    // "_deliveries" or "_driver" names no action, so it is 404 although GET works there. Kit has
    // both the kitchen and driver sections and is let in only when claiming "driver"; the manager
    // is refused on the driver route even with that claim.
    const std::vector<Case> cases{
        {"visitor", nullptr, "GET", "_deliveries", 403, "Only the manager can do that."},
        {"Kit", nullptr, "GET", "_deliveries", 403, "Only the manager can do that."},
        {"Dan", nullptr, "POST", "_deliveries/assign", 403, "Only the manager can do that."},
        {"pin", nullptr, "GET", "_deliveries", 200, ""},
        {"Mona", nullptr, "GET", "_deliveries", 200, ""},
        {"pin", nullptr, "PUT", "_deliveries", 405, "Not allowed"},
        {"pin", nullptr, "GET", "_deliveries/assign", 405, "Not allowed"},
        {"pin", nullptr, "POST", "_deliveries", 404, "Not found"},
        {"pin", nullptr, "POST", "_deliveries/paint", 404, "Not found"},
        {"visitor", nullptr, "GET", "_driver", 403, "This is for the drivers."},
        {"pin", nullptr, "GET", "_driver", 403, "This is for the drivers."},
        {"Mona", "driver", "GET", "_driver", 403, "This is for the drivers."},
        {"Kit", nullptr, "GET", "_driver", 403, "This is for the drivers."},
        {"Wes", "driver", "GET", "_driver", 403, "This is for the drivers."},
        {"Kit", "driver", "GET", "_driver", 200, ""},
        {"Dan", nullptr, "GET", "_driver", 200, ""},
        {"Dan", nullptr, "PUT", "_driver/take", 405, "Not allowed"},
        {"Dan", nullptr, "POST", "_driver", 404, "Not found"},
        {"Dan", nullptr, "POST", "_driver/fly", 404, "Not found"},
        {"visitor", nullptr, "POST", "_receipts/read", 403,
         "Adding orders from receipts isn’t something you were given here."},
        {"visitor", nullptr, "POST", "_receipts/save", 403,
         "Adding orders from receipts isn’t something you were given here."},
        {"visitor", nullptr, "GET", "_receipts/photo", 403, "Only the manager can do that."},
        {"Wes", nullptr, "GET", "_receipts/photo", 403, "Only the manager can do that."},
        {"Wes", nullptr, "POST", "_receipts/read", 503,
         "Reading receipts needs the AI, which isn’t available here."},
        {"pin", nullptr, "GET", "_receipts/list", 404, "Not found"},
        {"pin", nullptr, "POST", "_receipts/photo", 404, "Not found"},
    };
    for (const Case& each : cases) {
        // A POST carries an empty object, so the answer turns on the caller and the path and not
        // on a missing body.
        const Answer answer = send(each.method, QString::fromLatin1(each.path), as(each.who, each.section),
                                   each.method == "GET" ? Json() : Json::object());
        EXPECT_EQ(answer.status, each.status)
            << each.who << " " << each.method.constData() << " " << each.path;
        // Successful cases expect an empty error, so this also proves that a 200 carries no error
        // text.
        EXPECT_EQ(errorOf(answer), each.error) << each.who << " " << each.path;
    }
}

// Order ids and coordinates may arrive as numbers or as numeric text, and the action is the last
// part of the path, whatever stands before it.
TEST_F(DeliveryRoutesTest, BoardActionsReadLooseInputsAndTakeTheLastSegment) {
    const qint64 id = order();
    // Both liberties at once: an extra "x" segment before the action, and the order id sent as
    // text.
    Answer answer = send("POST", QStringLiteral("_deliveries/x/assign"), as("pin"),
                         Json{{"order", std::to_string(id)}, {"driver", "site-2"}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_EQ(stored(id)["_driver"]["user"], "site-2");

    // An empty driver takes the delivery back from Dan; it is not looked up as a user id.
    answer =
        send("POST", QStringLiteral("_deliveries/assign"), as("Mona"), Json{{"order", id}, {"driver", ""}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_FALSE(driverUserOf(stored(id)).has_value()) << stored(id).dump();

    struct Bad {
        Json body;
        std::string label;
    };
    // The first case fails for its missing lng, not for its lat: text like "51.5" is accepted, as
    // the last request of this test shows. A list is refused even when it holds a good number.
    const std::vector<Bad> misses{
        {Json{{"order", id}, {"lat", "51.5"}}, "lat as text, no lng"},
        {Json{{"order", id}, {"lat", "north"}, {"lng", 0.1}}, "lat no number"},
        {Json{{"order", id}, {"lat", Json::array({51.5})}, {"lng", 0.1}}, "lat a list"},
    };
    for (const Bad& each : misses) {
        answer = send("POST", QStringLiteral("_deliveries/locate"), as("pin"), each.body);
        EXPECT_EQ(answer.status, 400) << each.label;
        EXPECT_EQ(errorOf(answer), "Where on the map?") << each.label;
    }
    // Mixes text and number in one point, so each coordinate is read by itself.
    answer = send("POST", QStringLiteral("_deliveries/locate"), as("pin"),
                  Json{{"order", id}, {"lat", "51.501"}, {"lng", -0.125}});
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
}

// Checks that a refusal by the service reaches the client with its own status and machine-readable
// code, on the board and on the driver routes.
TEST_F(DeliveryRoutesTest, RefusalsCarryTheirCodeAndStatus) {
    const qint64 id = order();
    struct Case {
        Json orderValue;
        std::string label;
    };
    // Hostile ids name no order: each answers the service's own refusal, nothing is written.
    for (const Case& each : std::vector<Case>{{Json(999), "unknown"},
                                              {Json("12abc"), "text no number"},
                                              {Json(1e308), "huge float"},
                                              {Json(-5), "negative"},
                                              {Json("9999999999999"), "13 digits"},
                                              {Json(Json::array({id})), "a list"}}) {
        // The driver is a real one in all of these, so the order id alone causes the refusal.
        // 1e308 is beyond a 64-bit integer, whereas the 13-digit text fits one and simply names no
        // order.
        const Answer answer = send("POST", QStringLiteral("_deliveries/assign"), as("pin"),
                                   Json{{"order", each.orderValue}, {"driver", "site-2"}});
        EXPECT_EQ(answer.status, 404) << each.label << " " << answer.body.toStdString();
        EXPECT_EQ(jsonOf(answer).value("code", ""), "not_found") << each.label;
    }
    // The list case held this real order's id, so a reader that unwrapped lists would have
    // assigned it.
    EXPECT_FALSE(stored(id).contains("_driver"));

    // One driver takes a free delivery; the next one is told it is someone else's.
    Answer answer = send("POST", QStringLiteral("_driver/take"), as("Dan"), Json{{"order", id}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    answer = send("POST", QStringLiteral("_driver/take"), as("Rae"), Json{{"order", id}});
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(jsonOf(answer), (Json{{"error", "Someone else has that delivery."}, {"code", "not_yours"}}));

    answer =
        send("POST", QStringLiteral("_driver/status"), as("Dan"), Json{{"order", id}, {"step", "picked"}});
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    // Dan holds the delivery and has picked it up, so the 400 can come only from the missing lng
    // and not from his rights.
    answer = send("POST", QStringLiteral("_driver/locate"), as("Dan"), Json{{"order", id}, {"lat", 51.5}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(errorOf(answer), "Where on the map?");

    // A layout with no orders table replaces the data under the running server, and the same
    // manager request that normally answers 200 is now told there are no deliveries.
    openLayout(Json::parse(
        R"({"name": "Notes", "tables": [{"id": "notes", "fields": [{"id": "t", "type": "text"}]}]})"));
    answer = send("GET", QStringLiteral("_deliveries"), as("pin"));
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(jsonOf(answer),
              (Json{{"error", "This website doesn’t take deliveries."}, {"code", "no_deliveries"}}));
}

// The two flags lean opposite ways. Sharing is on unless the body holds a JSON false, and taking
// is off unless it holds a JSON true; text and numbers count as neither.
TEST_F(DeliveryRoutesTest, ShareAndTakeChangeOnlyForTheJsonFlag) {
    data();
    struct Case {
        const char* action;
        Json on;
        const char* key;
        bool answered;
        std::optional<std::string> setting;
    };
    // The order matters, because the cases share one site. Only the value that departs from the
    // default is stored: "no" for share, "yes" for take. The third case follows a stored "no" and
    // the last a stored "yes", so both prove that returning to the default removes the setting.
    const std::vector<Case> cases{
        {"share", Json("false"), "share_driver_location", true, std::nullopt},
        {"share", Json(false), "share_driver_location", false, "no"},
        {"share", Json(), "share_driver_location", true, std::nullopt},
        {"take", Json(1), "drivers_take", false, std::nullopt},
        {"take", Json("true"), "drivers_take", false, std::nullopt},
        {"take", Json(true), "drivers_take", true, "yes"},
        {"take", Json(false), "drivers_take", false, std::nullopt},
    };
    for (const Case& each : cases) {
        const std::size_t before = saved.size();
        Json body = Json::object();
        // A null case leaves "on" out altogether, to test a missing flag instead of an explicit
        // null.
        if (!each.on.is_null())
            body["on"] = each.on;
        const Answer answer =
            send("POST", QStringLiteral("_deliveries/") + QString::fromLatin1(each.action), as("pin"), body);
        const std::string label = std::string(each.action) + " " + each.on.dump();
        ASSERT_EQ(answer.status, 200) << label;
        EXPECT_EQ(jsonOf(answer), (Json{{each.key, each.answered}})) << label;
        // One save is expected per request, even when the setting stays as it was.
        ASSERT_EQ(saved.size(), before + 1) << label;
        // The live spec and the saved one must agree, or a change would be lost or come back after
        // a restart. A null pointer means the setting is absent, which differs from an empty text.
        const std::string* live = data().spec().siteValue(each.key);
        const std::string* kept = saved.back().siteValue(each.key);
        EXPECT_EQ(live ? std::optional<std::string>(*live) : std::nullopt, each.setting) << label;
        EXPECT_EQ(kept ? std::optional<std::string>(*kept) : std::nullopt, each.setting) << label;
    }
}

TEST_F(DeliveryRoutesTest, ReadingReceiptsShowsOnlySentencesAndCountsCheckedReadings) {
    data();
    QString failWith;
    int readings = 0;
    // The co_return makes this a coroutine, so its exceptions surface where the routes await the
    // task. The count goes up before a throw, so failed readings are included in it.
    hooks.readReceipt = [&](QStringList photos) -> QCoro::Task<ReceiptDraft> {
        ++readings;
        if (failWith == QStringLiteral("user"))
            throw platform::UserError(QStringLiteral("FormatException: The photo is too dark."));
        if (failWith == QStringLiteral("raw"))
            throw std::runtime_error("sqlite3 at /home/owner/.harlune/app.db: disk I/O error");
        if (failWith == QStringLiteral("delivery"))
            throw DeliveryError(QStringLiteral("Reading receipts is busy."), QStringLiteral("unavailable"));
        ReceiptDraft draft;
        // The ref carries the number of photos received, which lets the answer show how many
        // reached the reader.
        draft.ref = QString::number(photos.size());
        co_return draft;
    };
    const Json photos{{"photos", Json::array({platform::toStdString(jpegPhoto())})}};

    Answer answer = send("POST", QStringLiteral("_receipts/read"), as("Wes"), photos);
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_EQ(jsonOf(answer)["draft"]["ref"], "1");

    struct Case {
        const char* fail;
        int status;
        Json body;
    };
    // An error meant for users keeps its sentence but loses the exception-type prefix; an
    // unexpected one is replaced by a general sentence, since its text names a path on the server.
    // A delivery error keeps its message and code, and "unavailable" becomes 503.
    const std::vector<Case> cases{
        {"user", 400, Json{{"error", "The photo is too dark."}}},
        {"raw", 400, Json{{"error", "The receipt couldn’t be read just now. Please try again."}}},
        {"delivery", 503, Json{{"error", "Reading receipts is busy."}, {"code", "unavailable"}}},
    };
    for (const Case& each : cases) {
        failWith = QString::fromLatin1(each.fail);
        logged.clear();
        answer = send("POST", QStringLiteral("_receipts/read"), as("Wes"), photos);
        EXPECT_EQ(answer.status, each.status) << each.fail;
        EXPECT_EQ(jsonOf(answer), each.body) << each.fail;
        const bool raw = std::string(each.fail) == "raw";
        // Only the unexpected error is logged, because there the client is not told the cause and
        // the log is where it can still be found.
        ASSERT_EQ(logged.size(), raw ? 1 : 0) << each.fail;
        if (raw) {
            EXPECT_TRUE(logged.first().contains(QStringLiteral("disk I/O error")))
                << logged.first().toStdString();
        }
    }
    // The reader must succeed again, or the 26 readings below would not answer 200.
    failWith.clear();

    // Refused photos never reach the reader and never count against the hour.
    const int before = readings;
    // Photos missing, an empty list, content not accepted as a photo, and seven photos where one
    // alone is fine.
    for (const Json& bad :
         {Json::object(), Json{{"photos", Json::array()}},
          Json{{"photos", Json::array({"bm90IGEganBlZw=="})}},
          Json{{"photos", Json(std::vector<std::string>(7, platform::toStdString(jpegPhoto())))}}}) {
        // Ten tries of four bodies make 40, more than the 30 readings allowed, so counting them
        // would turn some of these 400 answers into 429.
        for (int i = 0; i < 10; ++i) {
            answer = send("POST", QStringLiteral("_receipts/read"), as("Wes"), bad);
            ASSERT_EQ(answer.status, 400) << bad.dump();
            ASSERT_EQ(jsonOf(answer).value("code", ""), "bad_photo");
        }
    }
    EXPECT_EQ(readings, before);
    // Four readings so far (one good, three failed by the reader): 26 more are let through, then too many.
    for (int i = 0; i < 26; ++i)
        ASSERT_EQ(send("POST", QStringLiteral("_receipts/read"), as("Wes"), photos).status, 200) << i;
    // This is reading 31 for Wes: 4 + 26 = 30 were let through.
    answer = send("POST", QStringLiteral("_receipts/read"), as("Wes"), photos);
    EXPECT_EQ(answer.status, 429);
    EXPECT_EQ(jsonOf(answer).value("code", ""), "too_many");
    // The limit is kept per person: Kit can still read while Wes is held back.
    EXPECT_EQ(send("POST", QStringLiteral("_receipts/read"), as("Kit"), photos).status, 200);
}

// Follows one receipt from draft to order to photo, and repeats the save as another user to show
// that the repeat is recognised by the receipt and not by its sender.
TEST_F(DeliveryRoutesTest, SavingAReceiptTwiceGivesOneOrderAnnouncedOnce) {
    store(QStringLiteral("menu"), {{"name", "Chips"}, {"price", 2.5}});
    // The draft must be a JSON object: a missing one, a text and a list get the same refusal.
    for (const Json& bad : {Json::object(), Json{{"draft", "an order"}}, Json{{"draft", Json::array()}}}) {
        const Answer answer = send("POST", QStringLiteral("_receipts/save"), as("pin"), bad);
        EXPECT_EQ(answer.status, 400) << bad.dump();
        EXPECT_EQ(errorOf(answer), "The order is missing.");
    }
    const Json body{{"draft", draftJson("A-17")},
                    {"photos", Json::array({platform::toStdString(jpegPhoto(64, 'q'))})}};
    Answer first = send("POST", QStringLiteral("_receipts/save"), as("Wes"), body);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const qint64 id = jsonOf(first)["order"].get<qint64>();
    // Compares the whole body, so a first save must not carry the "again" mark.
    EXPECT_EQ(jsonOf(first), (Json{{"order", id}}));
    Answer again = send("POST", QStringLiteral("_receipts/save"), as("pin"), body);
    ASSERT_EQ(again.status, 200) << again.body.toStdString();
    EXPECT_EQ(jsonOf(again), (Json{{"order", id}, {"again", true}}));
    EXPECT_EQ(announced, QStringList{QStringLiteral("orders:") + QString::number(id)});
    // Queuing no orders waits for the location work already queued by the save, so it is not still
    // running during the requests below.
    platform::testing::runTask(services->enqueue(data(), {}));

    // Its photo, for the manager, with the headers that keep it inert.
    Answer photo = send("GET", QStringLiteral("_receipts/photo?order=%1").arg(id), as("pin"));
    ASSERT_EQ(photo.status, 200) << photo.body.toStdString();
    // The bytes come back exactly as sent, so the photo is kept without being re-encoded.
    EXPECT_EQ(photo.body, jpegBytes(64, 'q'));
    EXPECT_EQ(photo.header("Content-Type"), "image/jpeg");
    EXPECT_EQ(photo.header("Content-Security-Policy"),
              "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; sandbox");
    EXPECT_EQ(photo.header("Cache-Control"), "private, no-store");
    EXPECT_EQ(photo.header("X-Content-Type-Options"), "nosniff");
    // A driver who does not have the delivery sees nothing of it.
    photo = send("GET", QStringLiteral("_receipts/photo?order=%1&n=0").arg(id), as("Dan"));
    EXPECT_EQ(photo.status, 403) << photo.body.toStdString();
    EXPECT_EQ(jsonOf(photo).value("code", ""), "not_yours");
}

TEST_F(DeliveryRoutesTest, ReceiptBodiesMayBeFourteenMebibytes) {
    data();
    int readings = 0;
    hooks.readReceipt = [&](QStringList photos) -> QCoro::Task<ReceiptDraft> {
        ++readings;
        ReceiptDraft draft;
        draft.ref = QString::number(photos.size());
        co_return draft;
    };
    // Two large photos: far more than a plain JSON body may be.
    const std::string large = platform::toStdString(jpegPhoto(1'400'000));
    Answer answer =
        send("POST", QStringLiteral("_receipts/read"), as("pin"), Json{{"photos", {large, large}}});
    ASSERT_EQ(answer.status, 200) << answer.body.left(200).toStdString();
    EXPECT_EQ(jsonOf(answer)["draft"]["ref"], "2");

    // A body of exactly the limit is read (and its one photo is too big); one byte more is not read at all.
    const auto bodyOf = [](qsizetype size) {
        // The fixed parts take 12 and 3 bytes, so a size of 100 gets 85 letters between them. With
        // no spaces and a single key, the text keeps its length when parsed and written out
        // compactly again, which the exact limit relies on.
        const std::string head = R"({"photos":[")";
        const std::string tail = R"("]})";
        return head + std::string(size - head.size() - tail.size(), 'A') + tail;
    };
    const qsizetype limit = DeliveryRoutes::maxReceiptBytes;
    answer = send("POST", QStringLiteral("_receipts/read"), as("pin"), Json::parse(bodyOf(limit)));
    EXPECT_EQ(answer.status, 400);
    // Both refusals are 400, so the code tells them apart: "bad_photo" means the body was read and
    // its photo judged, while the answer for the longer body has no code.
    EXPECT_EQ(jsonOf(answer).value("code", ""), "bad_photo");
    answer = send("POST", QStringLiteral("_receipts/read"), as("pin"), Json::parse(bodyOf(limit + 1)));
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(jsonOf(answer), (Json{{"error", "That’s too much to send at once."}}));
    // Just the two-photo request reached the reader; neither body at the edge of the limit did.
    EXPECT_EQ(readings, 1);
}

} // namespace
} // namespace harlune::testing::delivery_routes_test
