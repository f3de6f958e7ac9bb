// Messages while the application runs and opened notifications, one row per message type, over a restored
// session of the cloud stand-in.

#include "brenvik_app/src/cloud/deliveries/deliveries_changed.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/push/loopback_push_client.h"
#include "brenvik_app/src/push/place_news_visit.h"
#include "brenvik_app/src/push/tests/push_fixture.h"
#include "brenvik_remote_ui/model/remote_model.h"

#include <string>

using namespace brenvik;
using namespace brenvik::push_testing;
using platform::testing::CategoryMessages;

namespace {

// The shared counters a message may move.
struct PushCounters {
    // The order of the fields matters, because the rows fill them by position: {1, 0, 0, 0} is one
    // change of the requests and {0, 0, 0, 1} one of the team messages.
    qint64 requests = 0;
    qint64 orders = 0;
    qint64 deliveries = 0;
    qint64 team = 0;

    // Reads the four shared counters. They live outside the fixture and keep their values from
    // test to test, so a reading is of use only in comparison with another.
    static PushCounters now() {
        return {marketRequestsChanged().value(), marketOrdersChanged().value(), deliveriesChanged().value(),
                teamMessagesChanged().value()};
    }
    // Gives the change from an earlier reading. With requests at 4 before and 5 now, the first
    // field is 1.
    PushCounters since(const PushCounters& before) const {
        return {requests - before.requests, orders - before.orders, deliveries - before.deliveries,
                team - before.team};
    }
    // Compares all four fields, so a message that moves a wrong counter as well as the right one
    // fails its row.
    bool operator==(const PushCounters&) const = default;
};

struct PushRunningCase {
    std::string name{};
    PushData data{};
    // No value sends no title at all, while an empty QString sends an empty one. The rows use
    // both, since the two can lead to different lines.
    std::optional<QString> title{};
    std::optional<QString> body{};
    // Left out, this is four zeros: the message must not move any counter.
    PushCounters moved{};
    // The line shown, none for no line; a call note shows "title|note".
    std::optional<QString> line{};
    // No value means that no call note may show.
    std::optional<QString> note{};
    // A conversation key on screen meanwhile.
    std::optional<QString> onScreen{};
};

// Messages reach the service through the stand-in's push relay, as they would through a push service.
class PushRunning : public PushTest, public ::testing::WithParamInterface<PushRunningCase> {
protected:
    ~PushRunning() override {
        // The service goes first, while the relay it points to still exists; members of this class
        // are destroyed only after this body has run.
        push.reset();
        // The conversation on screen is shared by the whole process, and a key left here would
        // silence a message in a later test.
        chatOnScreen().set(std::nullopt);
    }

    // The owner in the bakery, the service on the relay and registered with the relay's token.
    void startOverRelay() {
        // The session has to exist before it can be attached below.
        signInToWorkspace(standin_client::ownerId, QStringLiteral("biz_bakery"));
        // A failed ASSERT returns from the function it stands in, which is why this helper and
        // sendOverRelay() return void.
        ASSERT_NE(session->model(), nullptr);
        LoopbackPushClient::Options options;
        // Reconnect waits are cut to milliseconds, so the test with a broken stream gets its
        // second stream quickly.
        options.firstReconnectWait = 20ms;
        options.maxReconnectWait = 80ms;
        relay = std::make_unique<LoopbackPushClient>(cloud->url(), http, options);
        Push::Options pushing = pushOptions();
        // The relay replaces the fixture's fake client, which is why the service is put together
        // here and not by makePush().
        pushing.client = relay.get();
        push = std::make_unique<Push>(pushing);
        push->setKind(QStringLiteral("business"));
        push->setNavigator(&navigator);
        // Title and note are joined with a bar, so one string shows both and an empty note still
        // leaves the bar, as in "relay-drained|".
        push->setCallNoteShower(
            [this](QString title, QString note) { notes.append(title + QLatin1Char('|') + note); });
        push->attachAuth(auth.get());
        push->attachSession(session.get());
        runTask(push->start());
        ASSERT_TRUE(runUntil([this] { return prefs.pushDevice().has_value(); }, 0ms));
    }

    void sendOverRelay(const PushData& data, const std::optional<QString>& title = std::nullopt,
                       const std::optional<QString>& body = std::nullopt) {
        Json sent{{"account", platform::toStdString(standin_client::ownerId)}, {"data", Json::object()}};
        for (auto it = data.cbegin(); it != data.cend(); ++it)
            sent["data"][platform::toStdString(it.key())] = platform::toStdString(it.value());
        // The notification object is left out when both texts are missing, so the service meets a
        // message with data only, and a lone title does not bring an empty body with it.
        if (title || body) {
            Json notification = Json::object();
            if (title)
                notification["title"] = platform::toStdString(*title);
            if (body)
                notification["body"] = platform::toStdString(*body);
            sent["notification"] = notification;
        }
        // Exactly one device must receive it. A count of 0 would mean that no stream was
        // listening, and the default of -1 makes an answer without the field fail too.
        ASSERT_EQ(cloud->control("POST", QStringLiteral("/_standin/push/send"), sent).value("delivered", -1),
                  1);
    }

    // Everything sent before has been routed once a last note sent after it shows.
    void drainRelay() {
        // The marker is a call note because that type moves no counter and shows no toast, so it
        // leaves the values under test alone. It works because the relay hands messages over in
        // the order they were sent.
        sendOverRelay({{"type", "call_note"}, {"title", "relay-drained"}});
        ASSERT_TRUE(runUntil([this] { return notes.contains(QStringLiteral("relay-drained|")); }, 0ms));
        // Removes the marker, so that notes holds only what the tested message caused.
        notes.removeAll(QStringLiteral("relay-drained|"));
    }

    std::unique_ptr<LoopbackPushClient> relay;
    QStringList notes;
};

// Twenty thousand direction overrides followed by markup, to show that a body is neither
// shortened, filtered nor read as HTML on its way to the line.
const QString pushBidiBody = QString(20'000, QChar(0x202E)) + QStringLiteral("<b>&amp;</b>");

} // namespace

TEST_P(PushRunning, RoutesTheMessage) {
    startOverRelay();
    // Set before sending, since the service compares the message with the conversation on screen
    // when it routes it.
    chatOnScreen().set(GetParam().onScreen);
    // Read after the start, so that nothing moved by signing in or registering is counted.
    const PushCounters before = PushCounters::now();

    sendOverRelay(GetParam().data, GetParam().title, GetParam().body);
    // Needed for the rows that expect nothing: without the marker an empty list might only mean
    // that the message hasn't arrived yet.
    drainRelay();
    if (GetParam().line) {
        // An expected line gets its own wait, as the marker shows that routing has begun but not
        // that a toast is already up.
        ASSERT_TRUE(runUntil([this] { return !toasts.isEmpty(); }, 0ms));
    }

    EXPECT_EQ(PushCounters::now().since(before), GetParam().moved);
    if (GetParam().line) {
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_EQ(toasts.front(), *GetParam().line);
    } else {
        EXPECT_TRUE(toasts.isEmpty()) << toasts.join('\n').toStdString();
    }
    // Joining the notes makes a second, unexpected note fail the comparison too.
    EXPECT_EQ(notes.isEmpty() ? std::nullopt : std::optional<QString>(notes.join('\n')), GetParam().note);
    // A message that arrives while the application runs may inform the user but must not change
    // the page.
    EXPECT_TRUE(navigator.opened.isEmpty());
}

TEST_F(PushRunning, AnEventTornOffMidStreamIsDroppedAndTheNextOneRouted) {
    startOverRelay();
    // The raw call addresses one stream by its token, unlike the ordinary send, which goes by
    // account.
    const QString token = runTask(relay->token());
    const PushCounters before = PushCounters::now();
    // An event in such a stream ends with a blank line. These bytes stop in the middle of the data
    // and the connection closes, so the event never becomes complete.
    cloud->control("POST", QStringLiteral("/_standin/push/raw"),
                   Json{{"token", platform::toStdString(token)},
                        {"bytes", "event: message\ndata: {\"data\": {\"type\": \"market_update\""},
                        {"close", true}});
    // The first stream and the one after the reconnect make two. Sending before the new one is up
    // would reach no device and fail the delivered count.
    ASSERT_TRUE(runUntil([this] { return relay->streamsOpened() == 2 && relay->streaming(); }, 0ms));
    sendOverRelay({{"type", "section"}, {"kind", "delivery"}});
    drainRelay();
    // Only deliveries moved. The torn event was a market_update, which would have added one to the
    // orders had it been routed.
    EXPECT_EQ(PushCounters::now().since(before), (PushCounters{0, 0, 1, 0}));
}

// Notification texts come before the built-in ones: market_missed with "Missed" and "Table for 2"
// shows those and not its summary, while support without a title shows "New message". An empty
// title is left out of an order's line, giving "Ring twice", but no_credit_call keeps the
// separator after its empty body. A call note takes title and note from the data, then "Call
// passed to you" for the title and the notification's body for the note; the notification's title
// is not used.
INSTANTIATE_TEST_SUITE_P(
    Types, PushRunning,
    ::testing::Values(
        PushRunningCase{
            "marketRequest",
            {{"type", "market_request"}, {"tenant", "biz_bakery"}, {"request", "r1"}, {"summary", "Ann"}},
            std::nullopt,
            std::nullopt,
            {1, 0, 0, 0},
            QStringLiteral("New request from Brenvik · Ann")},
        PushRunningCase{"marketMissedWithNotification",
                        {{"type", "market_missed"}, {"tenant", "biz_bakery"}, {"summary", "Ann"}},
                        QStringLiteral("Missed"),
                        QStringLiteral("Table for 2"),
                        {1, 0, 0, 0},
                        QStringLiteral("Missed · Table for 2")},
        PushRunningCase{"marketRequestWithoutSummary",
                        {{"type", "market_request"}, {"tenant", "biz_bakery"}},
                        std::nullopt,
                        std::nullopt,
                        {1, 0, 0, 0},
                        QStringLiteral("New request from Brenvik")},
        PushRunningCase{"callEnded", {{"type", "call_ended"}, {"room", "team-1"}}},
        PushRunningCase{"support",
                        {{"type", "support_message"}, {"ticket", "41"}},
                        std::nullopt,
                        QStringLiteral("We replied"),
                        {0, 0, 0, 1},
                        QStringLiteral("New message · We replied")},
        PushRunningCase{"team",
                        {{"type", "team_message"}, {"tenant", "biz_bakery"}, {"driver", "d7"}},
                        QStringLiteral("Sam"),
                        QStringLiteral("At the door"),
                        {0, 0, 0, 1},
                        QStringLiteral("Sam · At the door")},
        PushRunningCase{"teamOnScreen",
                        {{"type", "team_missed_call"}, {"tenant", "biz_bakery"}, {"driver", "d7"}},
                        QStringLiteral("Sam"),
                        QStringLiteral("Missed call"),
                        {0, 0, 0, 1},
                        std::nullopt,
                        std::nullopt,
                        QStringLiteral("team:biz_bakery:d7")},
        PushRunningCase{"teamAnotherOnScreen",
                        {{"type", "team_message"}, {"tenant", "biz_bakery"}, {"driver", "d7"}},
                        QStringLiteral("Sam"),
                        std::nullopt,
                        {0, 0, 0, 1},
                        QStringLiteral("Sam"),
                        std::nullopt,
                        QStringLiteral("team:biz_bakery:d8")},
        PushRunningCase{"order",
                        {{"type", "order_message"}, {"tenant", "biz_bakery"}, {"app", "1"}, {"order", "9"}},
                        QString(),
                        QStringLiteral("Ring twice"),
                        {0, 0, 0, 1},
                        QStringLiteral("Ring twice")},
        PushRunningCase{"bidiAndHugeShownAsGiven",
                        {{"type", "support_message"}, {"ticket", "1"}},
                        QStringLiteral("Help"),
                        pushBidiBody,
                        {0, 0, 0, 1},
                        QStringLiteral("Help · ") + pushBidiBody},
        PushRunningCase{"marketUpdate",
                        {{"type", "market_update"}},
                        QStringLiteral("x"),
                        QStringLiteral("y"),
                        {0, 1, 0, 0}},
        PushRunningCase{"callNote",
                        {{"type", "call_note"}, {"tenant", "biz_bakery"}},
                        QStringLiteral("Ignored"),
                        QStringLiteral("Wants a table"),
                        {},
                        std::nullopt,
                        QStringLiteral("Call passed to you|Wants a table")},
        PushRunningCase{"callNoteWithTexts",
                        {{"type", "call_note"}, {"title", "From Ann"}, {"note", "Allergy question"}},
                        std::nullopt,
                        QStringLiteral("body"),
                        {},
                        std::nullopt,
                        QStringLiteral("From Ann|Allergy question")},
        PushRunningCase{"noCredit",
                        {{"type", "no_credit_call"}},
                        QStringLiteral("Call missed"),
                        QString(),
                        {},
                        QStringLiteral("Call missed · ")},
        PushRunningCase{"sectionDelivery",
                        {{"type", "section"}, {"kind", "delivery"}, {"title", "Deliveries"}},
                        std::nullopt,
                        QStringLiteral("Order 12 is ready"),
                        {0, 0, 1, 0},
                        QStringLiteral("Deliveries · Order 12 is ready")},
        PushRunningCase{"sectionOther",
                        {{"type", "section"}, {"kind", "kitchen"}},
                        QStringLiteral("Kitchen"),
                        std::nullopt,
                        {},
                        QStringLiteral("Kitchen")},
        PushRunningCase{"placeNews",
                        {{"type", "market_news"}, {"place", "p1"}},
                        QStringLiteral("News"),
                        QStringLiteral("x")},
        PushRunningCase{"businessLineCall",
                        {{"type", "incoming_call"},
                         {"room", "r-9"},
                         {"tenant", "biz_bakery"},
                         {"caller", "Ann"},
                         {"line", "Main"},
                         {"kind", "phone"}},
                        std::nullopt,
                        std::nullopt,
                        {},
                        QStringLiteral("Call from Ann on Main. Take it over under Live calls.")},
        PushRunningCase{"callWithoutRoom",
                        {{"type", "incoming_call"}, {"tenant", "biz_bakery"}, {"kind", "phone"}}},
        PushRunningCase{"unknownType",
                        {{"type", "surprise"}, {"tenant", "biz_bakery"}},
                        QStringLiteral("Hi"),
                        QStringLiteral("there")},
        PushRunningCase{"noType", {}, QStringLiteral("Hi"), QStringLiteral("there")}),
    [](const auto& named) { return named.param.name; });

// Covers the time before a window can show lines: one line is held back, and a newer one takes its
// place.
TEST_F(PushRunning, ALineWithoutAWindowWaitsAndOnlyTheNewestIsShownLater) {
    makePush();
    runTask(push->start());
    // The signals come straight from the fake client, since neither an account nor the relay
    // matters here.
    for (const char* body : {"first", "second"})
        emit client.messageReceived(message({{"type", "support_message"}, {"ticket", "1"}},
                                            QStringLiteral("Help"), QString::fromLatin1(body)));
    // Both messages must be routed before the shower is set, or the second would be shown directly
    // instead of replacing the first.
    settle();
    QStringList shown;
    // Setting the shower hands over the waiting line at once; the check that follows doesn't run
    // the event loop in between.
    push->setMessageShower([&shown](QString text) { shown.append(text); });
    EXPECT_EQ(shown, QStringList{QStringLiteral("Help · second")});
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(PushRunning, NothingIsRoutedWithoutPush) {
    // Set before makePush(), so the service is built as one that has no push.
    offered = false;
    signInToWorkspace(standin_client::ownerId, QStringLiteral("biz_bakery"));
    makePush();
    push->attachSession(session.get());
    const PushCounters before = PushCounters::now();
    // With push offered, this message would add one to the orders, and the support message below
    // would open a page. Both handlers are called directly, so each has to refuse by itself.
    runTask(push->_onMessage(message({{"type", "market_update"}})));
    runTask(push->_openSection(message({{"type", "support_message"}, {"ticket", "4"}})));
    EXPECT_EQ(PushCounters::now().since(before), PushCounters{});
    EXPECT_TRUE(navigator.opened.isEmpty());
}

namespace {

struct PushOpenedCase {
    std::string name{};
    PushData data{};
    std::optional<QString> title{};
    std::optional<QString> body{};
    // The pages opened, in order.
    QStringList opened{};
    // The business current afterwards.
    QString business = QStringLiteral("biz_bakery");
    // Which application the service acts for. The same support message opens a page for "business"
    // and nothing for "customer".
    QString kind = QStringLiteral("business");
    // A "[push] " line logged, by its start.
    std::optional<QString> logged{};
};

class PushOpened : public PushTest, public ::testing::WithParamInterface<PushOpenedCase> {};

} // namespace

TEST_P(PushOpened, OpensThePage) {
    signInToWorkspace(standin_client::ownerId, QStringLiteral("biz_bakery"));
    makePush();
    push->setKind(GetParam().kind);
    // Call notes are written to the navigator's list, so that a row can expect them in the same
    // way as pages, for example "note Ann called|About a cake".
    push->setCallNoteShower([this](QString title, QString note) { navigator.openCallNote(title, note); });
    push->attachSession(session.get());
    runTask(push->start());
    // Created after the start, so the log holds only lines written while the notification is
    // opened.
    CategoryMessages log("brenvik.push");

    // Opening may wait for a session or a change of business, so the clock is moved while the task
    // runs. The limit of 120 s lies above the minute that a tap may wait.
    ASSERT_TRUE(runMoving(push->_openSection(message(GetParam().data, GetParam().title, GetParam().body)),
                          250ms, 120s));

    // The full list is compared, so a second page or a page in a row that expects none fails here.
    EXPECT_EQ(navigator.opened, GetParam().opened);
    // Checked first because the next line reads through it.
    ASSERT_TRUE(session->workspace());
    // Holds for rows that open nothing as well: a message for an unknown business must leave
    // biz_bakery current.
    EXPECT_EQ(session->workspace()->id, GetParam().business);
    // A row without an expected line demands an empty log, so ignoring a message has to be quiet
    // unless the row says otherwise.
    if (GetParam().logged) {
        ASSERT_EQ(log.lines.size(), 1) << log.lines.join('\n').toStdString();
        EXPECT_TRUE(log.lines.front().startsWith(*GetParam().logged)) << log.lines.front().toStdString();
    } else {
        EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
    }
}

// A tenant may be given in another form than the id: "harbour-cafe" leads to biz_cafe. Path parts
// are percent-encoded, so driver "d 7" becomes d%207. A team chat without a name is titled with
// the business, "Harbour Cafe". The ticket "4x" is not a number and opens support without a
// ticket, whereas the app "two" opens nothing and logs a line, as an order can't be addressed
// without its numbers.
INSTANTIATE_TEST_SUITE_P(
    Types, PushOpened,
    ::testing::Values(
        PushOpenedCase{"marketRequest",
                       {{"type", "market_request"}, {"tenant", "biz_bakery"}, {"request", "r1"}},
                       std::nullopt,
                       std::nullopt,
                       {QStringLiteral("requests r1")}},
        PushOpenedCase{"marketRequestOfTheOtherBusiness",
                       {{"type", "market_missed"}, {"tenant", "harbour-cafe"}, {"request", "r2"}},
                       std::nullopt,
                       std::nullopt,
                       {QStringLiteral("requests r2")},
                       QStringLiteral("biz_cafe")},
        PushOpenedCase{"callNoteFallsBackToTheNotification",
                       {{"type", "call_note"}, {"tenant", "biz_bakery"}},
                       QStringLiteral("Ann called"),
                       QStringLiteral("About a cake"),
                       {QStringLiteral("note Ann called|About a cake")}},
        PushOpenedCase{"callNoteOfAnUnknownBusiness",
                       {{"type", "call_note"}, {"tenant", "biz_nowhere"}},
                       QStringLiteral("Ann called")},
        PushOpenedCase{"support",
                       {{"type", "support_message"}, {"ticket", "41"}},
                       std::nullopt,
                       std::nullopt,
                       {QStringLiteral("support 41 business Support notification")}},
        PushOpenedCase{"supportWithABadTicket",
                       {{"type", "support_message"}, {"ticket", "4x"}},
                       std::nullopt,
                       std::nullopt,
                       {QStringLiteral("support none business Support notification")}},
        PushOpenedCase{"supportForTheCustomerKind",
                       {{"type", "support_message"}, {"ticket", "41"}},
                       std::nullopt,
                       std::nullopt,
                       {},
                       QStringLiteral("biz_bakery"),
                       QStringLiteral("customer")},
        PushOpenedCase{
            "teamWithName",
            {{"type", "team_message"}, {"tenant", "biz_bakery"}, {"driver", "d 7"}, {"name", "Sam"}},
            std::nullopt,
            std::nullopt,
            {QStringLiteral("chat /api/t/biz_bakery/drivers/d%207/messages Sam team 60")}},
        PushOpenedCase{"teamOfTheOtherBusinessCarriesItsName",
                       {{"type", "team_missed_call"}, {"tenant", "biz_cafe"}, {"driver", "d7"}},
                       std::nullopt,
                       std::nullopt,
                       {QStringLiteral("chat /api/t/biz_cafe/drivers/d7/messages Harbour Cafe team 60")},
                       QStringLiteral("biz_cafe")},
        PushOpenedCase{"teamOfAnUnknownBusiness",
                       {{"type", "team_message"}, {"tenant", "biz_nowhere"}, {"driver", "d"}}},
        PushOpenedCase{"orderContact",
                       {{"type", "order_message"},
                        {"tenant", "biz_bakery"},
                        {"app", "2"},
                        {"order", "30"},
                        {"contact", "order"}},
                       std::nullopt,
                       std::nullopt,
                       {QStringLiteral("contact biz_bakery 2 30")}},
        PushOpenedCase{
            "orderChat",
            {{"type", "order_message"}, {"tenant", "biz_bakery"}, {"app", "2"}, {"order", "30"}},
            std::nullopt,
            std::nullopt,
            {QStringLiteral("chat /api/t/biz_bakery/driver/orders/2/30/messages Your customer order 60")}},
        PushOpenedCase{"orderWithAnUnreadableNumber",
                       {{"type", "order_message"}, {"tenant", "biz_bakery"}, {"app", "two"}, {"order", "30"}},
                       std::nullopt,
                       std::nullopt,
                       {},
                       QStringLiteral("biz_bakery"),
                       QStringLiteral("business"),
                       QStringLiteral("[push] an order message")},
        PushOpenedCase{"marketOrderChat", {{"type", "order_message"}, {"market_order", "mo-1"}}},
        PushOpenedCase{"sectionOfTheOwnerFallsToTheCurrentLink",
                       {{"type", "section"}, {"tenant", "biz_bakery"}},
                       std::nullopt,
                       std::nullopt,
                       {},
                       QStringLiteral("biz_bakery"),
                       QStringLiteral("business"),
                       QStringLiteral("[push] opening the section failed: ")},
        PushOpenedCase{"sectionOfAnUnknownBusiness", {{"type", "section"}, {"tenant", "biz_nowhere"}}},
        PushOpenedCase{"callEnded", {{"type", "call_ended"}, {"room", "r"}}},
        PushOpenedCase{"unknown", {{"type", "whatever"}, {"tenant", "biz_bakery"}}}),
    [](const auto& named) { return named.param.name; });

// News of a place needs no session: the service leaves the place in a shared value and calls the
// hook for the customer side.
TEST_F(PushOpened, PlaceNewsIsLeftForTheCustomerSide) {
    makePush();
    int customerSide = 0;
    push->setOpenCustomerSide([&customerSide] { ++customerSide; });
    runTask(push->_openSection(message({{"type", "market_news"}, {"place", "p-1"}, {"send", ""}})));
    // An empty "send" arrives as an empty text and a missing one, as below, as no value. The two
    // must stay apart.
    EXPECT_EQ(placeNewsVisit().value(), (PlaceNewsRequest{QStringLiteral("p-1"), QString()}));
    runTask(push->_openSection(message({{"type", "market_news"}, {"place", "p-2"}})));
    // The second visit replaces the first; the shared value holds one request and is no queue.
    EXPECT_EQ(placeNewsVisit().value(), (PlaceNewsRequest{QStringLiteral("p-2"), std::nullopt}));
    runTask(push->_openSection(message({{"type", "market_news"}})));
    // Two calls for three messages: the last one names no place and is dropped before the hook.
    EXPECT_EQ(customerSide, 2);
    // The value is shared by the process, so it is cleared for the tests that follow.
    placeNewsVisit().set(std::nullopt);
}

TEST_F(PushOpened, ASectionOnlyPersonEntersTheirBusinessAndAMissingTenantOpensTheCurrentLink) {
    // This account may only use a section of the business, so opening leads to the section's link
    // where the owner's row above ends in a logged failure.
    signInToWorkspace(QStringLiteral("acct_section"), QStringLiteral("biz_bakery"));
    makePush();
    push->attachSession(session.get());
    runTask(push->start());

    // No tenant is given, so the current business, biz_bakery, is the one asked for a link.
    ASSERT_TRUE(runMoving(push->_openSection(message({{"type", "section"}}))));
    EXPECT_EQ(openedLinks, QStringList{QStringLiteral("https://olivias-bakery.brenvik.test/staff/kitchen")});
    // The address is not built locally: one POST asks the cloud for it, and a second would mean
    // the link was requested twice.
    EXPECT_EQ(recorded("POST", QStringLiteral("/api/t/biz_bakery/section-link")).size(), 1u);
}

TEST_F(PushOpened, WithoutASessionTheBusinessSideIsOpenedFirst) {
    signInToWorkspace(standin_client::ownerId, QStringLiteral("biz_bakery"));
    // The session exists but is deliberately not attached, so the service has to call the hook
    // before it can open the page.
    makePush();
    runTask(push->start());
    int opens = 0;
    // The co_return makes this lambda a coroutine, which reaches its captures through the lambda
    // object, so that object must live until the task ends.
    push->setOpenBusiness([this, &opens]() -> QCoro::Task<void> {
        ++opens;
        // Attaching here stands for the business side coming up; the waiting message then
        // continues with this session.
        push->attachSession(session.get());
        co_return;
    });
    ASSERT_TRUE(runMoving(push->_openSection(
        message({{"type", "market_request"}, {"tenant", "biz_bakery"}, {"request", "r5"}}))));
    // One call is enough for one notification, even though the service waits for the session
    // afterwards.
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(navigator.opened, QStringList{QStringLiteral("requests r5")});

    // No navigator on screen: nothing opens.
    navigator.current = false;
    // The session is attached by now, so the missing navigator is the only thing that differs from
    // the first message. The task must still end by itself.
    ASSERT_TRUE(runMoving(push->_openSection(
        message({{"type", "market_request"}, {"tenant", "biz_bakery"}, {"request", "r6"}}))));
    // Still the one page of r5; the page of r6 is dropped and not opened later in this test.
    EXPECT_EQ(navigator.opened.size(), 1);
}
