#include "brenvik_app/src/cloud/settings/tests/connectors_fixture.h"

#include "brenvik_app/src/cloud/api.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik::connectors_testing {
namespace {

using CloudStandin = platform::testing::CloudStandin;

// The switches of biz_bakery, the business that signInTo opens by default.
const QString bakerySwitches = QStringLiteral("/api/t/biz_bakery/connectors");

// Turns a UTC time into the text expected in the machine's own zone, so the dates hold wherever
// the tests run.
QString localText(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The client's name stands in an isolate of its own.
QString named(const char* client) {
    // U+2068 opens the isolate and takes its direction from the first strong letter inside; U+2069
    // closes it, so a client's name cannot turn around the text that follows.
    return QChar(0x2068) + QString::fromUtf8(client) + QChar(0x2069);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ConnectedAppsPageTest : public ConnectorsViewTest {};

TEST_F(ConnectedAppsPageTest, ListsTheConnectionsWithTheirSideDatesAndTheBusinessCeiling) {
    seedConnections();
    signInTo(QStringLiteral("acct_owner"));
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(page->loaded());
    // The third seeded connection belongs to acct_baker, so the owner gets two cards, in the order
    // they were seeded.
    EXPECT_EQ(titles(), (QStringList{named("Claude") + QStringLiteral(" \u00B7 Brenvik Business"),
                                     named("ChatGPT") + QStringLiteral(" \u00B7 Brenvik Food")}));
    const QVariantMap first = page->cards()[0].toMap();
    EXPECT_EQ(first["id"], oddId);
    EXPECT_EQ(first["dates"], QStringLiteral("Connected ") + localText("2026-11-02T09:30:00Z") +
                                  QStringLiteral("\nLast used ") + localText("2026-12-20T18:05:00Z"));
    // No last use was seeded for this connection, so its second line says Unknown instead of being
    // left out.
    EXPECT_EQ(page->cards()[1].toMap()["dates"], QStringLiteral("Connected ") +
                                                     localText("2026-11-01T08:00:00Z") +
                                                     QStringLiteral("\nLast used Unknown"));
    // The business connection carries the answer's ceiling; the food one none.
    EXPECT_EQ((*page->connections())[0]["ceiling"]["team"], "change");
    EXPECT_FALSE((*page->connections())[1].contains("ceiling"));
    EXPECT_TRUE(waitShown(QStringLiteral("connection-access-") + oddId));
    EXPECT_TRUE(shownNow(QStringLiteral("connection-disconnect-conn_food")));
    EXPECT_FALSE(shownNow(QStringLiteral("connected-apps-skeleton")));
    EXPECT_FALSE(shownNow(QStringLiteral("connected-apps-none")));
    // One read each for the personal list and the business switches: the first load asks for
    // nothing twice.
    EXPECT_EQ(sent("GET", mine).size(), 1u);
    EXPECT_EQ(sent("GET", bakerySwitches).size(), 1u);
}

// Calls connectionsOf directly, with no sign-in and no page. For a business connection the
// answer's business_ceiling wins over its own: team at change becomes off. When the answer has
// none, the connection's ceiling is removed, not kept. A food connection keeps its own, here
// orders at see, even though the answer's ceiling says off. A list that is missing, null or a text
// gives no connections.
TEST_F(ConnectedAppsPageTest, TheBusinessCeilingReplacesWhatAConnectionCarries) {
    const struct {
        const char* name;
        Json answer;
        std::vector<Json> connections;
    } cases[] = {
        {"no list", Json::object(), {}},
        {"a null list", Json{{"connections", nullptr}}, {}},
        {"a list of another kind", Json{{"connections", "many"}}, {}},
        {"items that are not objects skipped",
         Json{{"connections", Json::array({1, "x", Json{{"id", "a"}}})}},
         {Json{{"id", "a"}}}},
        {"business gets the answer's ceiling",
         Json{{"connections",
               Json::array({Json{{"id", "a"}, {"audience", "business"}, {"ceiling", {{"team", "change"}}}}})},
              {"business_ceiling", {{"team", "off"}}}},
         {Json{{"id", "a"}, {"audience", "business"}, {"ceiling", {{"team", "off"}}}}}},
        {"business without a ceiling in the answer loses its own",
         Json{
             {"connections",
              Json::array({Json{{"id", "a"}, {"audience", "business"}, {"ceiling", {{"team", "change"}}}}})}},
         {Json{{"id", "a"}, {"audience", "business"}}}},
        {"other audiences keep theirs",
         Json{{"connections",
               Json::array({Json{{"id", "b"}, {"audience", "food"}, {"ceiling", {{"orders", "see"}}}}})},
              {"business_ceiling", {{"orders", "off"}}}},
         {Json{{"id", "b"}, {"audience", "food"}, {"ceiling", {{"orders", "see"}}}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(connectionsOf(c.answer), c.connections) << c.name;
}

TEST_F(ConnectedAppsPageTest, OnlyHttpsHelpVideosAreKept) {
    signInTo(QStringLiteral("acct_owner"));
    cloud->fault(answerWith(mine, 200,
                            Json{{"listed", true},
                                 {"videos", Json{{"desktop", "https://videos.brenvik.test/desktop.mp4"},
                                                 {"phone", "http://videos.brenvik.test/phone.mp4"},
                                                 {"chatgpt", "javascript:alert(1)"},
                                                 {"claude", "file:///etc/passwd"},
                                                 {"gemini", "ftp://videos.brenvik.test/a.mp4"},
                                                 {"copilot", 5},
                                                 {"empty", "https://"},
                                                 {"data", "data:text/html,hi"}}}}));
    ASSERT_TRUE(showPage());
    EXPECT_TRUE(page->listed());
    EXPECT_EQ(page->videos(), (QVariantMap{{"desktop", "https://videos.brenvik.test/desktop.mp4"}}));
}

// The business switch needs a real true in business_allowed or in allowed, and either is enough: a
// false beside "allowed": true still reads as on. The food switch goes off on a real false, so a
// missing value or the text "false" leaves it on.
TEST_F(ConnectedAppsPageTest, BusinessSwitchesReadTheLegacyKeyAndAbsentFoodCountsAsAllowed) {
    const struct {
        const char* name;
        Json answer;
        bool business;
        bool food;
    } cases[] = {
        {"nothing", Json::object(), false, true},
        {"legacy allowed", Json{{"allowed", true}}, true, true},
        {"legacy beside a no", Json{{"business_allowed", false}, {"allowed", true}}, true, true},
        {"food said no", Json{{"business_allowed", true}, {"food_allowed", false}}, true, false},
        {"texts are not flags", Json{{"business_allowed", "true"}, {"food_allowed", "false"}}, false, true},
    };
    signInTo(QStringLiteral("acct_owner"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the former case's answer before the new one is set, so each load meets its own
        // case. The session stays signed in throughout; the view is what gets rebuilt.
        cloud->clearFaults();
        cloud->fault(answerWith(bakerySwitches, 200, c.answer));
        harness = std::make_unique<account_testing::ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        ASSERT_TRUE(showPage());
        EXPECT_TRUE(page->switchesShown());
        EXPECT_EQ(page->businessAllowed(), c.business);
        EXPECT_EQ(page->foodAllowed(), c.food);
    }
}

TEST_F(ConnectedAppsPageTest, OwnerTurnsASwitchOnlyOnceTheCloudAgreed) {
    signInTo(QStringLiteral("acct_owner"));
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(waitShown(QStringLiteral("connectors-food-switch")));
    EXPECT_TRUE(page->foodAllowed());
    EXPECT_FALSE(page->businessAllowed());

    // Holding the PUT for 600 ms leaves time to look at the page between the press and the answer:
    // saving is on, food still shows its old value and the business switch is disabled. The new
    // value appears once the answer is in.
    cloud->fault(holdAnswers(bakerySwitches, std::chrono::milliseconds(600), "PUT"));
    ASSERT_TRUE(press(QStringLiteral("connectors-food-switch")));
    ASSERT_TRUE(waitOn(*page, [this] { return page->saving(); }));
    EXPECT_TRUE(page->foodAllowed());
    EXPECT_FALSE(item(QStringLiteral("connectors-business-switch"))->isEnabled());
    ASSERT_TRUE(waitOn(*page, [this] { return !page->saving(); }));
    EXPECT_FALSE(page->foodAllowed());
    const std::vector<Json> puts = sent("PUT", bakerySwitches);
    ASSERT_EQ(puts.size(), 1u);
    // The body names the changed switch alone, so saving one does not write the other back with a
    // value read earlier.
    EXPECT_EQ(puts[0]["body"], (Json{{"food_allowed", false}}));

    runTask(page->_allow(true, false));
    EXPECT_TRUE(page->businessAllowed());
    EXPECT_EQ(sent("PUT", bakerySwitches).back()["body"], (Json{{"business_allowed", true}}));
    // The stand-in holds both now.
    runTask(page->_load());
    EXPECT_FALSE(page->foodAllowed());
    EXPECT_TRUE(page->businessAllowed());

    // A refused change leaves the switch as it was, shows the cloud's own message and offers a
    // retry. The earlier hold is cleared first so that the 403 is what the PUT meets.
    cloud->clearFaults();
    cloud->fault(answerWith(bakerySwitches, 403,
                            Json{{"error", {{"code", "forbidden"}, {"message", "Only owners may."}}}},
                            "PUT"));
    runTask(page->_allow(false, false));
    EXPECT_TRUE(page->businessAllowed());
    EXPECT_EQ(page->errorText(), QStringLiteral("Only owners may."));
    EXPECT_TRUE(waitShown(QStringLiteral("connected-apps-retry")));
}

// The owner and the admin see the switches. For acct_baker and acct_viewer they stay hidden,
// though the page still reads them once, and acct_fresh, which has no business, causes no such
// read.
TEST_F(ConnectedAppsPageTest, WhoSeesTheSwitches) {
    const struct {
        const char* account;
        bool shown;
        size_t tenantReads;
    } cases[] = {
        {"acct_owner", true, 1},   {"acct_admin", true, 1},  {"acct_baker", false, 1},
        {"acct_viewer", false, 1}, {"acct_fresh", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        harness = std::make_unique<account_testing::ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        signInTo(QString::fromLatin1(c.account));
        ASSERT_TRUE(showPage());
        EXPECT_EQ(page->switchesShown(), c.shown);
        EXPECT_EQ(shownNow(QStringLiteral("connectors-food-switch")), c.shown);
        EXPECT_EQ(sent("GET", mine).size(), 1u);
        size_t tenantReads = 0;
        // Adds the comparison as 0 or 1. A request counts when its path contains /connectors and
        // starts with /api/t/, since rfind at position 0 is a prefix test. That catches reads for
        // any business, not just biz_bakery.
        for (const Json& request : cloud->requests())
            tenantReads += request.value("path", std::string()).find("/connectors") != std::string::npos &&
                           request.value("path", std::string()).rfind("/api/t/", 0) == 0;
        EXPECT_EQ(tenantReads, c.tenantReads);
        // Without a business nothing can be switched.
        if (!c.tenantReads) {
            runTask(page->_allow(false, true));
            EXPECT_TRUE(page->foodAllowed());
            EXPECT_EQ(sent("PUT", bakerySwitches).size(), 0u);
        }
        // Ends the session so that the next account starts signed out.
        runTask(session->signOut());
    }
}

// The connections and the switches are separate reads, and here the switches alone fail. The two
// cards stay, the switches are hidden and the message comes from the failed answer.
TEST_F(ConnectedAppsPageTest, AFailedBusinessReadKeepsTheConnectionsAndLocksTheSwitches) {
    seedConnections();
    signInTo(QStringLiteral("acct_owner"));
    cloud->fault(answerWith(bakerySwitches, 500,
                            Json{{"error", {{"code", "boom"}, {"message", "Switches are down."}}}}));
    ASSERT_TRUE(showPage());
    EXPECT_EQ(page->cards().size(), 2);
    EXPECT_FALSE(page->switchesShown());
    EXPECT_EQ(page->errorText(), QStringLiteral("Switches are down."));
    EXPECT_TRUE(waitShown(QStringLiteral("connected-apps-error")));
    EXPECT_FALSE(shownNow(QStringLiteral("connectors-food-switch")));
    // Calls the save directly, past the hidden switches: after a failed read nothing is sent.
    runTask(page->_allow(false, true));
    EXPECT_TRUE(sent("PUT", bakerySwitches).empty());

    cloud->clearFaults();
    // Retry loads again; with the fault gone the switches come back and the error text empties.
    ASSERT_TRUE(press(QStringLiteral("connected-apps-retry")));
    ASSERT_TRUE(waitOn(*page, [this] { return page->switchesShown(); }));
    EXPECT_EQ(page->errorText(), QString());
}

// A 200 answer that is not JSON counts as an empty list, so the page is loaded and says there are
// no connections. The two error statuses leave it unloaded, with a text and an enabled retry.
TEST_F(ConnectedAppsPageTest, BadAnswersEndAsOneLineWithRetry) {
    const struct {
        const char* name;
        int status;
        QByteArray body;
        QByteArray type;
        bool loaded;
    } cases[] = {
        {"not JSON", 200, "<html>hi</html>", "text/html", true},
        {"a server error", 500, "oops", "text/plain", false},
        {"the cloud's message", 409, R"({"error":{"code":"x","message":"Connections are resting."}})",
         "application/json", false},
    };
    // This account has no business, so no read of the switches can mix its own result into these
    // cases.
    signInTo(QStringLiteral("acct_fresh"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        // Filled in by hand because these cases need raw bodies and content types, while
        // answerWith is given JSON.
        CloudStandin::Fault fault;
        fault.method = "GET";
        fault.path = mine;
        fault.kind = CloudStandin::FaultKind::answer;
        fault.status = c.status;
        fault.body = c.body;
        fault.contentType = c.type;
        cloud->fault(fault);
        harness = std::make_unique<account_testing::ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        ASSERT_TRUE(showPage());
        EXPECT_EQ(page->loaded(), c.loaded);
        EXPECT_FALSE(page->loading());
        if (c.loaded) {
            EXPECT_TRUE(waitShown(QStringLiteral("connected-apps-none")));
        } else {
            EXPECT_FALSE(page->errorText().isEmpty());
            EXPECT_TRUE(waitShown(QStringLiteral("connected-apps-retry")));
            EXPECT_TRUE(item(QStringLiteral("connected-apps-retry"))->isEnabled());
        }
    }
    // This is still the page of the last case, so the check depends on the 409 row standing last
    // in the table.
    EXPECT_EQ(page->errorText(), QStringLiteral("Connections are resting."));
    // A dropped connection is an ApiException too; only failures without a cloud message get the page's own.
    EXPECT_EQ(page->_errorText(std::make_exception_ptr(std::runtime_error("parse"))),
              QStringLiteral("Could not load or save connections. Please try again."));
    // The page's own sentence follows the wording; a message from the cloud is shown as it came,
    // also in Persian.
    page->setWording(QStringLiteral("fa"));
    EXPECT_EQ(page->_errorText(std::make_exception_ptr(std::runtime_error("parse"))),
              QStringLiteral("دریافت یا ذخیره اتصال\u200cها ممکن نشد. لطفاً دوباره تلاش کنید."));
    EXPECT_EQ(page->_errorText(std::make_exception_ptr(ApiException(404, "not_found", "Gone."))),
              QStringLiteral("Gone."));
}

// Odd values become plain text: the number 999 turns into the id "999", and neither "yesterday"
// nor 17 passes as a date. Index 999 is odd and so has the audience food; index 0 has the unknown
// audience "odd", which is shown as Business.
TEST_F(ConnectedAppsPageTest, ManyConnectionsAndOutsideTextsAreShownPlainly) {
    Json connections = Json::array();
    for (int i = 0; i < 1000; ++i)
        connections.push_back(Json{{"id", i},
                                   {"client_name", "<b>Bot</b>\u202E" + std::to_string(i)},
                                   {"audience", i % 2 ? "food" : "odd"},
                                   {"created_at", "yesterday"},
                                   {"last_used_at", 17}});
    signInTo(QStringLiteral("acct_fresh"));
    cloud->fault(answerWith(mine, 200, Json{{"connections", connections}}));
    ASSERT_TRUE(showPage());
    ASSERT_EQ(page->cards().size(), 1000);
    const QVariantMap last = page->cards()[999].toMap();
    EXPECT_EQ(last["id"], QStringLiteral("999"));
    // The tags and the right-to-left override U+202E stay in the title as they came; the isolate
    // around the name keeps the override from reaching the words after it.
    EXPECT_EQ(last["title"], named("<b>Bot</b>\u202E999") + QStringLiteral(" \u00B7 Brenvik Food"));
    EXPECT_EQ(page->cards()[0].toMap()["title"].toString().right(8), QStringLiteral("Business"));
    EXPECT_EQ(last["dates"], QStringLiteral("Connected Unknown\nLast used Unknown"));
    ASSERT_TRUE(waitShown(QStringLiteral("connection-title-0")));
    // Plain text shows the tags in the name as characters instead of letting them format the
    // title.
    EXPECT_EQ(item(QStringLiteral("connection-title-0"))->property("textFormat").toInt(), int(Qt::PlainText));
}

TEST_F(ConnectedAppsPageTest, DatesInEachWording) {
    signInTo(QStringLiteral("acct_fresh"));
    ASSERT_TRUE(showPage());
    const Json at = "2026-11-02T09:30:00.250Z";
    // The quarter second is dropped: the text equals that of the same time without it.
    EXPECT_EQ(page->_dateText(at), localText("2026-11-02T09:30:00Z"));
    // Null, an impossible date, a number and an empty text each read as Unknown rather than as an
    // empty string.
    for (const Json& bad : {Json(), Json("2026-13-40T99:00:00Z"), Json(12), Json("")})
        EXPECT_EQ(page->_dateText(bad), QStringLiteral("Unknown")) << bad.dump();
    page->setWording(QStringLiteral("fa"));
    const QString persian = page->_dateText(at);
    EXPECT_TRUE(persian.contains(QStringLiteral(" \u060C "))) << persian.toStdString();
    EXPECT_EQ(page->_dateText(Json()), QStringLiteral("نامشخص"));
    page->setWording(QStringLiteral("faDigits"));
    const QString dates = page->datesOf(Json{{"created_at", at}});
    EXPECT_TRUE(dates.startsWith(QStringLiteral("اتصال: "))) << dates.toStdString();
    EXPECT_TRUE(dates.endsWith(QStringLiteral("\nآخرین استفاده: نامشخص"))) << dates.toStdString();
    // isDigit() is true for Persian digits too, so the limit 0x80 narrows the check to ASCII 0 to
    // 9, which must not appear in this wording.
    for (const QChar c : dates)
        EXPECT_FALSE(c.isDigit() && c.unicode() < 0x80) << dates.toStdString();
    // The Persian title has a Persian comma where the English one has the middle dot.
    EXPECT_EQ(page->titleOf(Json{{"client_name", "Claude"}, {"audience", "food"}}),
              named("Claude") + QStringLiteral(" \u060C برنویک فود"));
}

TEST_F(ConnectedAppsPageTest, DisconnectRemovesTheCardBeforeTheReloadEnds) {
    seedConnections();
    signInTo(QStringLiteral("acct_owner"));
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(waitShown(QStringLiteral("connection-disconnect-") + oddId));
    // Slows the list's path, not the DELETE, which goes to the connection's own path. For 800 ms
    // the page stands between the finished delete and the end of its reload, and that is the state
    // the next checks look at.
    cloud->fault(holdAnswers(mine, std::chrono::milliseconds(800)));
    // The reads so far plus the one reload. It is taken before the press, because the page starts
    // the reload by itself afterwards.
    const size_t reads = sent("GET", mine).size() + 1;
    ASSERT_TRUE(press(QStringLiteral("connection-disconnect-") + oddId));
    ASSERT_TRUE(waitOn(*page, [this] { return page->loading(); }));
    EXPECT_TRUE(page->saving());
    EXPECT_EQ(titles(), QStringList{named("ChatGPT") + QStringLiteral(" \u00B7 Brenvik Food")});
    // The reload may still be on its way to the stand-in; count it once it has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("GET", mine).size() == reads; }, 5000));
    // Makes sure the reload is still held; once it ended, the pull-down below would no longer fall
    // within a save and would show nothing.
    ASSERT_TRUE(page->saving());
    // A pull-down while the change is saved does nothing.
    page->refresh();
    EXPECT_FALSE(item(QStringLiteral("connection-access-conn_food"))->isEnabled());
    ASSERT_TRUE(waitOn(*page, [this] { return !page->saving(); }));
    // The count has not moved, so the pull-down sent no read. The single DELETE at the decoded
    // path shows that the id's blank and slash travelled as one segment.
    EXPECT_EQ(sent("GET", mine).size(), reads);
    EXPECT_EQ(sent("DELETE", oddPath).size(), 1u);
    // The reload came from the stand-in, which removed it.
    EXPECT_EQ(page->cards().size(), 1);
    EXPECT_EQ(page->errorText(), QString());
    EXPECT_TRUE(item(QStringLiteral("connection-access-conn_food"))->isEnabled());

    // Someone else's connection is not found; the page says the cloud's message and keeps its list.
    runTask(page->_disconnect(QStringLiteral("conn_baker")));
    EXPECT_FALSE(page->errorText().isEmpty());
    EXPECT_EQ(page->cards().size(), 1);
    // An id that would change the route is refused before anything is sent.
    const size_t deletes = cloud->requests().size();
    runTask(page->_disconnect(QStringLiteral("..")));
    EXPECT_FALSE(page->errorText().isEmpty());
    // Compares the whole request log, not just the DELETEs, because ".." as a path segment would
    // lead to another route. Saving is off again as well, so the refusal does not leave the page
    // locked.
    EXPECT_EQ(cloud->requests().size(), deletes);
    EXPECT_FALSE(page->saving());
}

TEST_F(ConnectedAppsPageTest, AccessDialogSavesTheChosenLevelsAndCancelSendsNothing) {
    seedConnections();
    signInTo(QStringLiteral("acct_baker"));
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(waitShown(QStringLiteral("connection-access-conn_baker")));

    ASSERT_TRUE(press(QStringLiteral("connection-access-conn_baker")));
    ASSERT_TRUE(waitShown(QStringLiteral("connector-access-cancel")));
    ASSERT_TRUE(press(QStringLiteral("connector-access-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("connector-access-cancel")));
    // Gives a PUT sent by mistake time to arrive; checked at once, its absence would prove little.
    QTest::qWait(50);
    EXPECT_TRUE(sent("PUT", QStringLiteral("/api/me/connectors/conn_baker")).empty());

    ASSERT_TRUE(press(QStringLiteral("connection-access-conn_baker")));
    ASSERT_TRUE(waitShown(QStringLiteral("connector-access-see-and-change")));
    // The levels of the single areas stay hidden until the by-area button is pressed.
    EXPECT_FALSE(shownNow(QStringLiteral("connector-access-level-team")));
    ASSERT_TRUE(press(QStringLiteral("connector-access-by-area")));
    ASSERT_TRUE(waitShown(QStringLiteral("connector-access-level-team")));
    // A member may not hand the team to an assistant: the drop-down stays closed.
    EXPECT_FALSE(item(QStringLiteral("connector-access-level-team"))->isEnabled());
    EXPECT_TRUE(shownNow(QStringLiteral("connector-access-blocked-team")));
    EXPECT_FALSE(shownNow(QStringLiteral("connector-access-blocked-orders")));
    EXPECT_EQ(item(QStringLiteral("connector-access-level-orders"))->property("displayText"),
              QStringLiteral("See and change"));
    ASSERT_TRUE(press(QStringLiteral("connector-access-see-only")));
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return item(QStringLiteral("connector-access-level-orders"))->property("displayText") ==
               QStringLiteral("See");
    }));
    EXPECT_EQ(item(QStringLiteral("connector-access-level-team"))->property("displayText"),
              QStringLiteral("Off"));
    ASSERT_TRUE(press(QStringLiteral("connector-access-save")));
    // Not saving is also true before the save has begun, so the wait needs the recorded PUT as
    // well.
    ASSERT_TRUE(waitOn(*page, [this] {
        return !page->saving() && !sent("PUT", QStringLiteral("/api/me/connectors/conn_baker")).empty();
    }));
    const std::vector<Json> puts = sent("PUT", QStringLiteral("/api/me/connectors/conn_baker"));
    ASSERT_EQ(puts.size(), 1u);
    // All eight business areas are sent, not just the changed ones. Sales ends at off like team
    // although see-only was pressed, because this member's ceiling closes both.
    const Json expected{{"orders", "see"},  {"bookings", "see"}, {"menu", "see"},  {"business", "see"},
                        {"reviews", "see"}, {"team", "off"},     {"sales", "off"}, {"deliveries", "see"}};
    EXPECT_EQ(puts[0]["body"], (Json{{"scopes", expected}}));
    EXPECT_EQ(page->errorText(), QString()) << page->errorText().toStdString();
    // Reloaded: the stand-in holds the new levels.
    EXPECT_EQ((*page->connections())[0]["scopes"], expected);
}

// Saves pictures without comparing them; what it checks is that the named items appear and go. The
// first round shows the page and the dialog with connections, the second the page of an account
// that has none.
TEST_F(ConnectedAppsPageTest, PicturesInLightDarkAndPersian) {
    seedConnections();
    signInTo(QStringLiteral("acct_owner"));
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } looks[] = {
        {"light", "en", {}},
        {"dark", "en", {.dark = true}},
        {"persian", "faDigits", {.rtl = true}},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        harness = std::make_unique<account_testing::ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        ASSERT_TRUE(showPage(QString::fromLatin1(l.wording), l.look, {760, 1500}));
        ASSERT_TRUE(waitShown(QStringLiteral("connection-access-conn_food")));
        // Leaves time for the drawing to settle before the picture is taken.
        QTest::qWait(100);
        savePicture(QStringLiteral("connected-apps-%1").arg(QLatin1String(l.name)));
        ASSERT_TRUE(press(QStringLiteral("connection-access-") + oddId));
        ASSERT_TRUE(waitShown(QStringLiteral("connector-access-by-area")));
        ASSERT_TRUE(press(QStringLiteral("connector-access-by-area")));
        ASSERT_TRUE(waitShown(QStringLiteral("connector-access-level-orders")));
        QTest::qWait(100);
        savePicture(QStringLiteral("connector-access-%1").arg(QLatin1String(l.name)));
        // Cancelling sends no new levels, so each look opens the dialog on the same saved access.
        ASSERT_TRUE(press(QStringLiteral("connector-access-cancel")));
        ASSERT_TRUE(waitGone(QStringLiteral("connector-access-cancel")));
    }
    // The owner has connections and the empty page needs acct_fresh, so this session ends before
    // the next sign-in.
    runTask(session->signOut());
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        harness = std::make_unique<account_testing::ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        signInTo(QStringLiteral("acct_fresh"));
        ASSERT_TRUE(showPage(QString::fromLatin1(l.wording), l.look, {760, 1300}));
        ASSERT_TRUE(waitShown(QStringLiteral("connected-apps-none")));
        QTest::qWait(100);
        savePicture(QStringLiteral("connected-apps-empty-%1").arg(QLatin1String(l.name)));
    }
}

} // namespace
} // namespace brenvik::connectors_testing
