/*
 * Takes phone calls through the voice agent's HTTP routes, from asking for a slot over live state
 * and text to the end report, on a real host server. Requests go out through curl or the
 * platform's HTTP client with the engine token; the routes change the CallWorld behind them, and
 * the tests look there and in the database. Slots and notices age by the test clock, so a test has
 * to advance it. The summary comes from a stub model after the end report has been answered and
 * must be awaited. Some tests set the maximum to one call, so that a second room has to compete
 * for the slot.
 */
#include "harlune_core/testing/host_server_fixture.h"
#include "harlune_engine/engine/tests/call_end_fixture.h"
#include "harlune_engine/local_api/call_routes.h"
#include "harlune_engine/local_api/engine_routes.h"
#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <QUrl>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

// The two rooms carry different numbers, so they count as two calls. This one has a "+" in its
// name, which has to survive the trip through a query.
const QString kCallRoom = QStringLiteral("pstn-in-1-_+447700900123_AbC");
const QString kOtherRoom = QStringLiteral("pstn-in-1-_447700900777_Xyz");

// A whole call as the voice agent makes it: the real host server with the call routes on a free port, the
// engine's call parts behind them, and a stub model for the summary.
class CallRoutesTest : public HostServerFixture {
protected:
    void SetUp() override {
        HostServerFixture::SetUp();
        world = std::make_unique<CallWorld>(*db, clock);
        // The services hold raw pointers into world, so world must outlive the server that answers
        // with these routes.
        addCallRoutes(routes, CallRouteServices{world->live.get(), world->end.get(), world->recordLog()});
        HostServerOptions options;
        options.port = platform::testing::freePort();
        options.discoveryPort = platform::testing::freePort();
        options.clock = &clock;
        callServer = std::make_unique<HostServer>(
            *db, HostServer::CommandMap{}, QStringLiteral("Front desk"),
            [this](platform::http::Request request, QString path) {
                return routes.handle(std::move(request), std::move(path));
            },
            options);
        callServer->start();
        ASSERT_TRUE(callServer->isListening());
        port = callServer->port();
    }

    void TearDown() override {
        // The server goes first because its handler reaches into world through the routes.
        callServer.reset();
        world.reset();
        HostServerFixture::TearDown();
    }

    // Turns the "+" of a room name into %2B; left bare in a query it may be read as a space, and
    // the request would then be about a different room.
    static QString inQuery(const QString& room) { return QString::fromUtf8(QUrl::toPercentEncoding(room)); }

    // A request of the voice agent through curl, with the engine token; a body makes it a POST.
    CurlAnswer agent(const QString& pathAndQuery, const QByteArray& body = {}) {
        QStringList arguments{QStringLiteral("-H"), "Authorization: Bearer " + callServer->engineToken()};
        // The test is for null, not for empty. The default {} is null and makes a GET, while "" is
        // empty but not null and makes a POST without content, which the table of bad requests
        // uses.
        if (!body.isNull())
            arguments << QStringLiteral("-H") << QStringLiteral("Content-Type: application/json")
                      << QStringLiteral("--data-binary") << QString::fromUtf8(body);
        return curl(arguments << url(pathAndQuery));
    }

    // The same through the product's own HTTP client.
    Json post(const QString& path, const Json& body) {
        // Checks the status here, so a test that ignores the returned JSON still fails when the
        // route refuses the request.
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = QUrl(url(path));
        request.body = QByteArray::fromStdString(body.dump());
        request.setHeader("Authorization", "Bearer " + callServer->engineToken().toUtf8());
        const platform::http::ClientResponse answer = platform::testing::runTask(client.send(request), 20s);
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return answer.json();
    }

    // A model reply in the form of an event stream: one content delta and then the end mark.
    static QByteArray sse(const QString& text) {
        const Json piece{{"choices", Json::array({Json{{"delta", {{"content", text.toStdString()}}}}})}};
        return "data: " + QByteArray::fromStdString(piece.dump()) + "\n\ndata: [DONE]\n\n";
    }

    // Waits, turning the event loop, until the stored call has a summary; the summary or empty.
    QString awaitSummary() {
        // An empty text means not yet: either there is no row, or its summary is still to come.
        // After 20 seconds the empty text is returned and the comparison in the test fails.
        QString summary;
        (void)QTest::qWaitFor(
            [&] {
                summary = world->lastCall() ? world->lastCall()->text("summary") : QString();
                return !summary.isEmpty();
            },
            20'000);
        return summary;
    }

    EngineRoutes routes;
    std::unique_ptr<CallWorld> world;
    std::unique_ptr<HostServer> callServer;
    platform::http::HttpClient client;
};

TEST_F(CallRoutesTest, AWholeCallFromSlotToStoredSummary) {
    // With one line, the first room fills the house: the second is refused, busy stays at 1, and
    // the refusal is logged.
    db->setSetting(QStringLiteral("calls.max"), QStringLiteral("1"));
    CurlAnswer answer = agent("/api/call-slot?room=" + inQuery(kCallRoom));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"ok":true,"busy":1,"max":1})");
    answer = agent("/api/call-slot?room=" + inQuery(kOtherRoom));
    EXPECT_EQ(answer.body, R"({"ok":false,"busy":1,"max":1})");
    EXPECT_EQ(world->logged, QStringList{"Turned a call away: all 1 lines busy"});

    // State and text arrive in a burst: one notice, 120 ms after the first change.
    const int noticesBefore = world->notices;
    // The agent sends an empty number, and the state must still show +447700900123, which is taken
    // from the room name.
    EXPECT_EQ(post("/api/call-state", Json{{"room", kCallRoom.toStdString()},
                                           {"agent", "listening"},
                                           {"caller", "speaking"},
                                           {"number", ""}}),
              (Json{{"ok", true}}));
    post("/api/call-text",
         Json{{"who", "caller"}, {"room", kCallRoom.toStdString()}, {"text", "My card is 4111 1111"}});
    // The final text takes the place of the partial line from the same speaker. That is why three
    // lines are expected below and not four.
    post("/api/call-text", Json{{"who", "caller"},
                                {"room", kCallRoom.toStdString()},
                                {"text", "My card is 4111 1111 1111 1111"},
                                {"final", true}});
    // The [connect:4] marker is cut out of the spoken text and becomes a note of its own, placed
    // before the sentence. The space that stood in front of the marker stays at the end of the
    // line.
    answer =
        agent("/api/call-text", R"({"who":"ai","room":")" + kCallRoom.toUtf8() +
                                    R"(","text":"One moment, I'll get someone. [connect:4]","final":true})");
    EXPECT_EQ(answer.body, R"({"ok":true})");
    EXPECT_EQ(world->notices, noticesBefore);
    // 119 ms is one short of the delay, so the notice count must not have moved; the next
    // millisecond makes it due. The burst of four posts gives one notice in all.
    clock.advance(119ms);
    world->timers.fireDue();
    EXPECT_EQ(world->notices, noticesBefore);
    clock.advance(1ms);
    world->timers.fireDue();
    EXPECT_EQ(world->notices, noticesBefore + 1);

    const QList<LiveLine>& lines = world->live->liveText().at(kCallRoom);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].text, "My card is [card number removed]");
    EXPECT_TRUE(lines[0].done);
    EXPECT_EQ(lines[1].who, "note");
    EXPECT_EQ(lines[1].text, "♪ on hold — connecting a person");
    EXPECT_EQ(lines[2].text, "One moment, I'll get someone. ");
    const LiveCallState state = world->live->liveCalls().at(kCallRoom);
    EXPECT_EQ(state.number, "+447700900123");
    EXPECT_EQ(state.agent, "listening");

    // The end: the row is there when the answer comes, the summary follows.
    world->model.then(world->model.hold());
    // The roles are translated twice: "assistant" and "user" are stored as "ai" and "them", and
    // the model reads them as "Duz" and "Them". The card number must be gone from both.
    const Json report{
        {"room", kCallRoom.toStdString()},
        {"transcript", Json::array({Json{{"role", "assistant"}, {"text", "Hello, Luigi's."}},
                                    Json{{"role", "user"}, {"text", "My card is 4111 1111 1111 1111"}}})},
        {"answered", true},
        {"started_at", 1'700'000'000'000LL},
        {"duration_s", 42}};
    answer = agent("/api/call-ended", QByteArray::fromStdString(report.dump()));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"ok":true})");
    std::optional<DbRow> row = world->lastCall();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("direction"), "incoming");
    EXPECT_EQ(row->text("name"), "Caller");
    EXPECT_EQ(row->text("number"), "+447700900123");
    EXPECT_EQ(row->text("outcome"), "Answered");
    EXPECT_EQ(row->integer("duration_s"), 42);
    // The model's answer is being held back, so the row can be seen in the state between the end
    // report and the summary.
    EXPECT_EQ(row->text("summary"), "");
    EXPECT_EQ(
        row->text("transcript"),
        R"([{"who":"ai","text":"Hello, Luigi's."},{"who":"them","text":"My card is [card number removed]"}])");
    EXPECT_FALSE(world->live->liveCalls().count(kCallRoom));
    EXPECT_EQ(agent("/api/call-slot?room=" + inQuery(kOtherRoom)).body, R"({"ok":true,"busy":1,"max":1})")
        << "the ended call's slot is free at once";

    // The request has to have arrived before its text can be compared and its answer released.
    ASSERT_TRUE(world->model.waitForRequests(1, 20s));
    EXPECT_EQ(world->modelMessages().last(),
              "user: Call:\nDuz: Hello, Luigi's.\nThem: My card is [card number removed]");
    // The spaces around the reply must not reach the stored summary.
    world->model.release(platform::http::Response(200, sse(" Wanted to pay by card. "), "text/event-stream"));
    EXPECT_EQ(awaitSummary(), "Wanted to pay by card.");
}

TEST_F(CallRoutesTest, AnOutboundCallSettlesItsTask) {
    // The task's id goes into the room name, "pstn-out-<id>-q", and that is how the end report
    // finds its task.
    const qint64 id = world->addTask(QStringLiteral("Dr Patel"), QStringLiteral("+441632960001"),
                                     QStringLiteral("calling"));
    world->model.then(CallWorld::completion({"They open on Sunday."}));
    const Json report{{"room", QStringLiteral("pstn-out-%1-q").arg(id).toStdString()},
                      {"transcript", Json::array({Json{{"role", "user"}, {"text", "Yes, Sundays too."}}})}};
    EXPECT_EQ(agent("/api/call-ended", QByteArray::fromStdString(report.dump())).status, 200);
    EXPECT_EQ(awaitSummary(), "They open on Sunday.");
    // The summary doubles as the task's result, and the task moves from "calling" to "done".
    const DbRow task = db->query(QStringLiteral("call_tasks")).first();
    EXPECT_EQ(task.text("status"), "done");
    EXPECT_EQ(task.text("result"), "They open on Sunday.");
    EXPECT_EQ(world->lastCall()->text("direction"), "outgoing");
    // An outbound call puts the task's goal before the transcript in the question to the model;
    // the incoming call above began directly with "Call:".
    EXPECT_TRUE(
        world->modelMessages().last().startsWith("user: Goal: Find out if they open on Sunday\n\nCall:\n"));
    EXPECT_EQ(world->logged, QStringList{"Call to Dr Patel: done"});
}

TEST_F(CallRoutesTest, SlotsFreeThemselvesButNotForATakenOverCall) {
    db->setSetting(QStringLiteral("calls.max"), QStringLiteral("1"));
    ASSERT_EQ(agent("/api/call-slot?room=" + inQuery(kCallRoom)).body, R"({"ok":true,"busy":1,"max":1})");
    // Once Sam has taken the call over, neither ten quiet minutes nor an explicit release gives
    // the slot away. The release is still answered with "ok": true, and "released": false tells
    // that nothing changed.
    world->live->liveTakeover(kCallRoom, QStringLiteral("Sam"));
    clock.advance(10min);
    EXPECT_EQ(agent("/api/call-slot-release?room=" + inQuery(kCallRoom)).body,
              R"({"ok":true,"released":false,"busy":1})");
    EXPECT_EQ(agent("/api/call-slot?room=" + inQuery(kOtherRoom)).body, R"({"ok":false,"busy":1,"max":1})");

    // The end report with the owner's name leaves the owner's call alone.
    const Json report{{"room", kCallRoom.toStdString()}, {"taken_over_by", "Sam"}};
    // The report is accepted and a row is stored with a note of the takeover, but the slot stays
    // held because Sam is still on the call.
    EXPECT_EQ(agent("/api/call-ended", QByteArray::fromStdString(report.dump())).body, R"({"ok":true})");
    EXPECT_TRUE(world->callSlots.holds(kCallRoom));
    EXPECT_EQ(world->lastCall()->text("transcript"), R"([{"who":"note","text":"Taken over by Sam"}])");

    // Handed back and quiet for over two minutes: a new call takes the slot.
    world->live->liveHandedBack(kCallRoom);
    // One second past the two minutes of silence. The slot is cleared when another room asks for
    // one.
    clock.advance(121s);
    EXPECT_EQ(agent("/api/call-slot?room=" + inQuery(kOtherRoom)).body, R"({"ok":true,"busy":1,"max":1})");
    // Three hours later even a live slot is dropped at the next take.
    world->live->setCallState(kOtherRoom);
    clock.advance(3h + 1s);
    // The call in kOtherRoom was never released; its age alone makes room here. The release that
    // follows does free the slot, since nobody has taken this call over.
    EXPECT_EQ(agent("/api/call-slot?room=" + inQuery(kCallRoom)).body, R"({"ok":true,"busy":1,"max":1})");
    EXPECT_EQ(agent("/api/call-slot-release?room=" + inQuery(kCallRoom)).body,
              R"({"ok":true,"released":true,"busy":0})");
}

TEST_F(CallRoutesTest, AFailedStoreIsAnsweredAsAFailure) {
    ASSERT_EQ(agent("/api/call-slot?room=" + inQuery(kCallRoom)).status, 200);
    // The trigger makes inserts into calls fail, as a full disk would. The words "disk full" must
    // not show up in the answer, which has a general sentence instead.
    db->execute(QStringLiteral(
        "CREATE TRIGGER no_calls BEFORE INSERT ON calls BEGIN SELECT RAISE(FAIL, 'disk full'); END"));
    const CurlAnswer answer = agent("/api/call-ended", R"({"room":")" + kCallRoom.toUtf8() + R"("})");
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.body, R"({"error":"Something went wrong on the computer. Try again."})");
    EXPECT_EQ(world->callSlots.length(), 0) << "the call is freed even so";
}

TEST_F(CallRoutesTest, BadRequestsGetAClearAnswerAndChangeNothing) {
    struct Case {
        const char* name;
        QString path;
        QByteArray body;
        int status;
        QByteArray answer;
    };
    // A body that cannot be parsed or is not an object is refused with 400. Fields of the wrong
    // type inside an object are ignored, so those requests get 200 and still change nothing. The
    // last two cases have a null body and go out as GET; a path that merely starts like a known
    // route is not found.
    const Case cases[] = {
        {"not JSON", "/api/call-state", "room=x", 400, R"({"error":"The request body is not valid JSON."})"},
        {"no body", "/api/call-text", "", 400, R"({"error":"The request body is not valid JSON."})"},
        {"not an object", "/api/call-ended", "[1,2]", 400,
         R"({"error":"The request body must be a JSON object."})"},
        {"wrong types", "/api/call-text", R"({"who":5,"room":["x"],"text":{"a":1},"final":"yes"})", 200,
         R"({"ok":true})"},
        {"state without room", "/api/call-state", R"({"agent":"speaking"})", 200, R"({"ok":true})"},
        {"unknown route", "/api/call-slots", {}, 404, R"({"error":"not found"})"},
        {"route prefix", "/api/call-slot/x", {}, 404, R"({"error":"not found"})"},
    };
    for (const Case& c : cases) {
        const CurlAnswer answer = agent(c.path, c.body);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.body, c.answer) << c.name;
    }
    // Checked once after the loop, so a live call, a line of text or a stored row left by one of
    // the cases would show here.
    EXPECT_TRUE(world->live->liveCalls().empty());
    EXPECT_TRUE(world->live->liveText().empty());
    EXPECT_EQ(db->count(QStringLiteral("calls")), 0);

    // A hostile end report is stored as far as it makes sense.
    const CurlAnswer answer =
        agent("/api/call-ended", R"({"room":123,"transcript":"nope","answered":"yes","number":["x"]})");
    EXPECT_EQ(answer.body, R"({"ok":true})");
    const DbRow row = *world->lastCall();
    // What cannot be used falls back field by field: a room that is no text counts as incoming,
    // "yes" is not true and gives "No answer", the list is no number, and the transcript becomes
    // an empty list.
    EXPECT_EQ(row.text("direction"), "incoming");
    EXPECT_EQ(row.text("outcome"), "No answer");
    EXPECT_EQ(row.text("number"), "");
    EXPECT_EQ(row.text("transcript"), "[]");
}

// The desktop's test call sends its end report as plain text: the body is read as JSON whatever its type.
TEST_F(CallRoutesTest, AnEndReportIsReadWhateverItsContentType) {
    const char* const types[] = {"text/plain; charset=utf-8", "text/plain",
                                 "application/x-www-form-urlencoded", "application/octet-stream"};
    int n = 0;
    for (const char* type : types) {
        // Each content type gets a call of its own, so a row left by the one before cannot pass
        // for it. With n at 0 the padded number is +447700900100; n is raised in the next
        // statement, after the room and the number have both used it.
        const QString room =
            QStringLiteral("pstn-in-0-_+4477009001%1_test1700000000000").arg(n, 2, 10, QChar(u'0'));
        const QString number = QStringLiteral("+4477009001%1").arg(n++, 2, 10, QChar(u'0'));
        ASSERT_EQ(agent("/api/call-slot?room=" + inQuery(room)).status, 200) << type;
        ASSERT_TRUE(world->callSlots.holds(room)) << type;
        const Json report{{"room", room.toStdString()},
                          {"transcript", Json::array()},
                          {"answered", true},
                          {"number", number.toStdString()}};
        // There is no Authorization header here: the engine token travels in the query,
        // percent-encoded, and must be accepted from there.
        const CurlAnswer answer =
            curl({QStringLiteral("-H"), QStringLiteral("Content-Type: ") + QString::fromLatin1(type),
                  QStringLiteral("--data-binary"), QString::fromStdString(report.dump()),
                  url("/api/call-ended?token=" + inQuery(callServer->engineToken()))});
        EXPECT_EQ(answer.status, 200) << type;
        EXPECT_EQ(answer.body, R"({"ok":true})") << type;
        EXPECT_FALSE(world->callSlots.holds(room)) << type << ": the call is ended";
        const std::optional<DbRow> row = world->lastCall();
        ASSERT_TRUE(row) << type;
        EXPECT_EQ(row->text("number"), number) << type;
        // The words come from "answered": true together with an empty transcript. Had the body not
        // been read, the outcome would be "No answer", as for the report with unusable fields
        // above.
        EXPECT_EQ(row->text("outcome"), "Picked up, no reply") << type << ": \"answered\" was read";
    }
    EXPECT_EQ(db->count(QStringLiteral("calls")), 4);
}

} // namespace
} // namespace harlune::testing
