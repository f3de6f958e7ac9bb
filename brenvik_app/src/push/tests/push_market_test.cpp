// Market requests: the desktop notification of a request, the answers from its buttons with the session or
// the saved sign-in, and opening the requests page, against the cloud stand-in.

#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/push/tests/push_fixture.h"

#include <string>

using namespace brenvik;
using namespace brenvik::push_testing;

namespace {

const QString pushDecisionPath = QStringLiteral("/api/t/biz_bakery/market/requests/r-7/decision");

struct PushRequestNoteCase {
    std::string name{};
    PushData data{};
    bool buttons = true;
    QString title{};
};

class PushRequestNotes : public PushTest, public ::testing::WithParamInterface<PushRequestNoteCase> {};

} // namespace

TEST_P(PushRequestNotes, ShowTheRequestOnTheDesktop) {
    notifications.actions = GetParam().buttons;
    makePush();
    runTask(push->start());
    // GetParam() gives a const reference, so the row is copied before the keys common to all rows
    // are added. The completed map is also what the payload is compared with below.
    PushData data = GetParam().data;
    data.insert(QStringLiteral("type"), QStringLiteral("market_request"));
    data.insert(QStringLiteral("request"), QStringLiteral("r-7"));
    data.insert(QStringLiteral("tenant"), QStringLiteral("biz_bakery"));
    runTask(push->_onMessage(message(data)));

    // This has to be an ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(notifications.shown.size(), 1u);
    const platform::LocalNotification& shown = notifications.shown.front();
    // The id comes from the request alone. The outcome notification further down uses the same id,
    // which is how it takes the place of this one.
    EXPECT_EQ(shown.id, marketNotificationId(QStringLiteral("r-7")));
    EXPECT_EQ(shown.title, GetParam().title);
    EXPECT_TRUE(shown.body.startsWith(QStringLiteral("New request from Brenvik")))
        << shown.body.toStdString();
    // The whole map must survive, not just the texts shown, since a later button press brings back
    // nothing but an action id and this payload.
    EXPECT_EQ(pushDataFromJson(shown.payload), data);
    if (GetParam().buttons) {
        ASSERT_EQ(shown.actions.size(), 2);
        EXPECT_EQ(shown.actions[0].id, QStringLiteral("ACCEPT"));
        EXPECT_EQ(shown.actions[0].label, QStringLiteral("Accept"));
        EXPECT_EQ(shown.actions[1].id, QStringLiteral("DECLINE"));
        EXPECT_EQ(shown.actions[1].label, QStringLiteral("Decline"));
    } else {
        EXPECT_TRUE(shown.actions.isEmpty());
    }
}

// The title is the first present of summary, place and the application's name: a row with both
// "Ann · 2 pizzas" and "Olivia's" shows the summary. The last row turns buttons off and expects
// the same text without actions.
INSTANTIATE_TEST_SUITE_P(
    Titles, PushRequestNotes,
    ::testing::Values(PushRequestNoteCase{"summary",
                                          {{"summary", "Ann · 2 pizzas"}, {"place", "Olivia's"}},
                                          true,
                                          QStringLiteral("Ann · 2 pizzas")},
                      PushRequestNoteCase{"place", {{"place", "Olivia's"}}, true, QStringLiteral("Olivia's")},
                      PushRequestNoteCase{"neither", {}, true, QStringLiteral("Brenvik")},
                      PushRequestNoteCase{
                          "serverWithoutButtons", {{"summary", "Ann"}}, false, QStringLiteral("Ann")}),
    [](const auto& named) { return named.param.name; });

namespace {

struct PushAnswerCase {
    std::string name{};
    QString action{};
    // The stand-in's answer to the decision.
    int status = 200;
    Json answer = Json::object();
    // Expected twice, as the toast and as the body of the replacing notification.
    QString line{};
    // The decision that is posted, not its outcome: the refused row still posts true and gets a
    // 409 back.
    bool accepted = true;
};

class PushAnswers : public PushTest, public ::testing::WithParamInterface<PushAnswerCase> {};

PushData pushRequestData() {
    return {{"type", "market_request"}, {"tenant", "biz_bakery"}, {"request", "r-7"}, {"summary", "Ann"}};
}

} // namespace

TEST_P(PushAnswers, AButtonAnswersWithTheSessionAndReplacesTheNotification) {
    signInToWorkspace(standin_client::ownerId, QStringLiteral("biz_bakery"));
    makePush();
    push->attachSession(session.get());
    runTask(push->start());
    cloud->fault(answerWith(QStringLiteral("/api/t/{tenant}/market/requests/{id}/decision"),
                            GetParam().status, GetParam().answer, "POST"));
    // The counter is reached through a free function and outlives one test, so only the difference
    // is compared.
    const qint64 before = marketRequestsChanged().value();

    ASSERT_TRUE(runMoving(push->_onLocalNotification({GetParam().action, pushDataJson(pushRequestData())})));

    const std::vector<Json> sent = recorded("POST", pushDecisionPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().value("body", Json()), (Json{{"accepted", GetParam().accepted}}));
    EXPECT_EQ(toasts, QStringList{GetParam().line});
    // The counter moves by one for a refused decision too, so lists reload when the request was
    // answered elsewhere.
    EXPECT_EQ(marketRequestsChanged().value() - before, 1);
    // No request message was delivered in this test, so the single notification is the one
    // carrying the outcome.
    ASSERT_EQ(notifications.shown.size(), 1u);
    EXPECT_EQ(notifications.shown.front().id, marketNotificationId(QStringLiteral("r-7")));
    EXPECT_EQ(notifications.shown.front().body, GetParam().line);
    // Without actions the same request can't be answered a second time from the desktop.
    EXPECT_TRUE(notifications.shown.front().actions.isEmpty());
    EXPECT_TRUE(navigator.opened.isEmpty());
}

// On success the line is a fixed text chosen by the button. On the 409 it is the message from the
// error body, here "Already answered."
INSTANTIATE_TEST_SUITE_P(
    Decisions, PushAnswers,
    ::testing::Values(PushAnswerCase{"accept", QStringLiteral("ACCEPT"), 200, Json::object(),
                                     QStringLiteral("Accepted. The order is in your list."), true},
                      PushAnswerCase{"decline", QStringLiteral("DECLINE"), 200, Json::object(),
                                     QStringLiteral("Declined. The customer wasn’t charged."), false},
                      PushAnswerCase{
                          "refused", QStringLiteral("ACCEPT"), 409,
                          Json{{"error", {{"code", "answered"}, {"message", "Already answered."}}}},
                          QStringLiteral("Already answered."), true}),
    [](const auto& named) { return named.param.name; });

// TEST_F may use this parameterised fixture as long as nothing in the body calls GetParam().
TEST_F(PushAnswers, APlainTapOpensTheRequestsPage) {
    signInToWorkspace(standin_client::ownerId, QStringLiteral("biz_bakery"));
    makePush();
    push->attachSession(session.get());
    runTask(push->start());
    // The desktop's response reaches the service by itself.
    emit notifications.responded({QStringLiteral("default"), pushDataJson(pushRequestData())});
    ASSERT_TRUE(runUntil([this] { return navigator.opened.size() == 1; }));
    // A response with no action id at all counts as a plain tap, just like "default", hence the
    // second identical entry below.
    ASSERT_TRUE(runMoving(push->_onLocalNotification({std::nullopt, pushDataJson(pushRequestData())})));
    EXPECT_EQ(navigator.opened,
              (QStringList{QStringLiteral("requests r-7"), QStringLiteral("requests r-7")}));
    EXPECT_TRUE(recorded("POST", pushDecisionPath).empty());
}

// No session is attached here, so the service first waits for one and then posts with the stored
// sign-in.
TEST_F(PushAnswers, WithoutASessionTheSavedSignInAnswersAfterFifteenSeconds) {
    storeSignIn(standin_client::ownerId);
    makePush();
    runTask(push->start());
    cloud->fault(answerWith(QStringLiteral("/api/t/{tenant}/market/requests/{id}/decision"), 200,
                            Json::object(), "POST"));
    // The shower is replaced so that the outcome lands in a local list instead of the fixture's
    // toasts.
    QStringList shown;
    push->setMessageShower([&shown](QString text) { shown.append(text); });
    const qint64 started = clock.nowMs();

    ASSERT_TRUE(
        runMoving(push->_onLocalNotification({QStringLiteral("DECLINE"), pushDataJson(pushRequestData())})));

    EXPECT_GE(clock.nowMs() - started, 15'000);
    // Far less than the minute a plain tap waits.
    EXPECT_LT(clock.nowMs() - started, 20'000);
    ASSERT_EQ(recorded("POST", pushDecisionPath).size(), 1u);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Declined. The customer wasn’t charged.")});
}

TEST_F(PushAnswers, AConversationNotificationOpensTheConversation) {
    signInToWorkspace(standin_client::ownerId, QStringLiteral("biz_bakery"));
    makePush();
    push->attachSession(session.get());
    runTask(push->start());
    const PushData data = {
        {"type", "team_message"}, {"tenant", "biz_bakery"}, {"driver", "d7"}, {"name", "Sam"}};
    // The conversation tap takes the same entry point as the market answers; the type in the
    // payload decides which page opens.
    ASSERT_TRUE(runMoving(push->_onLocalNotification({QStringLiteral("default"), pushDataJson(data)})));
    EXPECT_EQ(navigator.opened,
              QStringList{QStringLiteral("chat /api/t/biz_bakery/drivers/d7/messages Sam team 60")});
    // The key has the form type, tenant, driver, the same one that keeps a message quiet while its
    // conversation is on screen.
    EXPECT_EQ(navigator.chatKeys, QStringList{QStringLiteral("team:biz_bakery:d7")});
}
