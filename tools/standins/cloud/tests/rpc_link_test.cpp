#include "tools/standins/cloud/tests/engine_link.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::EngineStandin;
using cloud_standin::testing::LinkSocket;

// Changes a setting to see the order on the wire: opening snapshot, then the changed part of the
// state, then the answer to the call that changed it.
TEST(RpcLink, TheFirstFrameIsTheWholeStateAndACallsStateComesBeforeItsAnswer) {
    EngineStandin standin;
    LinkSocket link(standin.wsUrl(), standin.token);
    ASSERT_TRUE(link.open());
    ASSERT_TRUE(link.waitFrames(1));
    const Json first = link.frame(0);
    ASSERT_TRUE(first.contains("state")) << link.received[0].toStdString();
    const Json& state = first["state"];
    for (const char* key :
         {"user", "liveCalls", "liveText", "recentLive", "installedModels", "cloud", "lines", "maxLines",
          "answering", "advanced", "ownerSpeaking", "ringing", "sipStatus", "rooms", "gateway"})
        EXPECT_TRUE(state.contains(key)) << key;
    // A missing key reads as null through value(), so the check fails cleanly.
    EXPECT_EQ(state.value("isHosted", Json()), true);
    // The next line uses operator[] on a const object, which has no defined result for an absent
    // key, so the test must stop here if "lines" is missing.
    ASSERT_TRUE(state.value("lines", Json()).is_number_integer());
    // The new value has to differ from the current one, or no state frame would follow: 2 becomes
    // 3, and any other number becomes 2.
    const int lines = state["lines"].get<int>() == 2 ? 3 : 2;

    link.send(Json{{"id", 1}, {"m", "setLines"}, {"a", Json::array({lines})}});
    const Json answer = link.answerTo(1);
    // Success without a result is an explicit null under "r". The whole object is compared, so an
    // added "e" or "code" would fail.
    ASSERT_EQ(answer, (Json{{"id", 1}, {"r", nullptr}}));
    // Only what changed follows the first snapshot, and it arrives ahead of the answer.
    const qsizetype answerAt = link.received.indexOf(QString::fromStdString(platform::dumpJson(answer)));
    // Index 0 is the snapshot and the change takes at least index 1, so the answer can be no
    // earlier than 2. An answer that is not found as the same text gives -1 and stops here too.
    ASSERT_GE(answerAt, 2);
    const Json change = link.frame(answerAt - 1);
    ASSERT_TRUE(change.contains("state"));
    EXPECT_EQ(change["state"].value("lines", Json()), lines);
    EXPECT_FALSE(change["state"].contains("rooms")) << "an unchanged key was sent again";
}

// Sends broken frames one after another on a single link. A frame that parses and carries a
// numeric id gets an error under that id; one without such an id gets silence.
TEST(RpcLink, FramesThatCannotBeReadGetNothingOrAnErrorAndTheLinkGoesOn) {
    EngineStandin standin;
    LinkSocket link(standin.wsUrl(), standin.token);
    ASSERT_TRUE(link.waitFrames(1));
    struct Case {
        const char* what;
        QString text;
        const char* answer; // null: nothing at all
    };
    // The brackets balance, so this is well-formed JSON and only its 300 levels can be the reason
    // for refusing it. The frame has id 2, yet no error comes back for it.
    const QString deep = QString(300, QLatin1Char('[')) + QString(300, QLatin1Char(']'));
    const std::vector<Case> cases = {
        {"not JSON", QStringLiteral("{\"id\": 1, \"m\""), nullptr},
        {"an array", QStringLiteral("[1,2,3]"), nullptr},
        {"a string", QStringLiteral("\"setLines\""), nullptr},
        {"nested too deep", QStringLiteral("{\"id\":2,\"m\":\"log\",\"a\":") + deep + QStringLiteral("}"),
         nullptr},
        {"no id", QStringLiteral(R"({"m":"log","a":["x"]})"), nullptr},
        {"an id that is text", QStringLiteral(R"({"id":"3","m":"log","a":["x"]})"), nullptr},
        {"no method", QStringLiteral(R"({"id":4})"), R"({"id":4,"e":"That request can’t be read."})"},
        {"a method that is no text", QStringLiteral(R"({"id":5,"m":7})"),
         R"({"id":5,"e":"That request can’t be read."})"},
        {"arguments that are no list", QStringLiteral(R"({"id":6,"m":"log","a":{}})"),
         R"({"id":6,"e":"That request can’t be read."})"},
        {"named arguments that are no object", QStringLiteral(R"({"id":7,"m":"log","a":[],"n":[]})"),
         R"({"id":7,"e":"That request can’t be read."})"},
        {"an unknown method", QStringLiteral(R"({"id":8,"m":"no.such"})"),
         R"({"id":8,"e":"Unknown method."})"},
    };
    // Incremented before use, so probes run from 101 upwards and cannot be mistaken for the ids 1
    // to 8 used in the cases.
    qint64 probe = 100;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        const qsizetype before = link.received.size();
        link.sendText(entry.text);
        // A request that is answered after it shows whether anything came for the case.
        link.send(Json{{"id", ++probe}, {"m", "no.such"}});
        ASSERT_FALSE(link.answerTo(probe).is_null());
        // Holds everything since the case was sent, with the probe's answer last. For the unknown
        // method that is two frames, and dropping the last leaves the one to compare; for a silent
        // case nothing is left.
        QStringList came = link.received.mid(before);
        came.removeLast();
        if (entry.answer) {
            ASSERT_EQ(came.size(), 1);
            // Compared as text, so member order and spacing count as well as the values.
            EXPECT_EQ(came[0], QString::fromUtf8(entry.answer));
        } else {
            EXPECT_TRUE(came.isEmpty()) << came.join(QLatin1Char('\n')).toStdString();
        }
    }
    EXPECT_TRUE(link.open());
}

TEST(RpcLink, AFrameOverSixteenMebibytesClosesTheSocket) {
    EngineStandin standin;
    LinkSocket link(standin.wsUrl(), standin.token);
    ASSERT_TRUE(link.waitFrames(1));
    // The filler alone is exactly 16,777,216 bytes. The 24 bytes before it and the 3 after it
    // bring the frame to 16,777,243, just over the limit.
    link.sendText(QStringLiteral(R"({"id":1,"m":"log","a":[")") +
                  QString(16 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral("\"]}"));
    EXPECT_TRUE(link.waitClosed());
    // Nothing more can arrive on a closed socket, so there is no answer to wait for.
    EXPECT_TRUE(link.answerTo(1, 0).is_null());
}

TEST(RpcLink, AStepUpRefusesItsMethodUntilItIsDoneOrItsCountIsSpent) {
    EngineStandin standin;
    LinkSocket link(standin.wsUrl(), standin.token);
    ASSERT_TRUE(link.waitFrames(1));
    const Json refusal =
        Json::parse(R"({"e":"Confirm it’s you to go on.","code":"stepup_required","area":"printing"})");
    qint64 id = 0;
    // Each call takes a new id and strips it from the answer, so that repeated calls can be
    // compared with one constant. App 99 does not exist: the "no app" sentence therefore proves
    // that the call got past the step-up to the method itself.
    const auto callSetup = [&] {
        link.send(Json{{"id", ++id}, {"m", "print.setup"}, {"n", {{"app", 99}}}});
        Json answer = link.answerTo(id);
        answer.erase("id");
        return answer;
    };

    standin.cloud->control("POST", QStringLiteral("/_standin/rpc/step-up"),
                           Json{{"method", "print.setup"}, {"area", "printing"}, {"tenant", "biz_bakery"}});
    EXPECT_EQ(callSetup(), refusal);
    EXPECT_EQ(callSetup(), refusal) << "a step-up not yet done went away";
    // Another business's link is not touched.
    standin.cloud->control("POST", QStringLiteral("/_standin/rpc/step-up/done"),
                           Json{{"tenant", "biz_cafe"}});
    EXPECT_EQ(callSetup(), refusal);
    // Names only the area, without a tenant, and that is enough to lift the bakery's step-up.
    standin.cloud->control("POST", QStringLiteral("/_standin/rpc/step-up/done"), Json{{"area", "printing"}});
    EXPECT_EQ(callSetup(), Json::parse(R"({"e":"There is no app with id 99."})"));

    // With a count of 1 the first call uses up the step-up and the second reaches the method, with
    // no "done" in between. No area was given, so the refusal carries none.
    standin.cloud->control("POST", QStringLiteral("/_standin/rpc/step-up"),
                           Json{{"method", "print.setup"}, {"count", 1}});
    EXPECT_EQ(callSetup(), Json::parse(R"({"e":"Confirm it’s you to go on.","code":"stepup_required"})"));
    EXPECT_EQ(callSetup(), Json::parse(R"({"e":"There is no app with id 99."})"));
}

TEST(RpcLink, DropSilenceAndGarbageChangeWhatTheSocketSends) {
    EngineStandin standin;
    {
        LinkSocket link(standin.wsUrl(), standin.token);
        ASSERT_TRUE(link.waitFrames(1));
        // Set after the snapshot has arrived, so the two frames that use it up are the answers to
        // requests 1 and 2.
        standin.cloud->control("POST", QStringLiteral("/_standin/rpc/link"), Json{{"dropAfter", 2}});
        link.send(Json{{"id", 1}, {"m", "no.such"}});
        link.send(Json{{"id", 2}, {"m", "no.such"}});
        EXPECT_FALSE(link.answerTo(2).is_null());
        EXPECT_TRUE(link.waitClosed()) << "the socket stayed open after its last answer";
    }
    // The drop is spent: a new socket stays open.
    EXPECT_EQ(standin.cloud->control("GET", QStringLiteral("/_standin/rpc"))["links"], Json::object());
    {
        LinkSocket link(standin.wsUrl(), standin.token);
        ASSERT_TRUE(link.waitFrames(1));
        standin.cloud->control("POST", QStringLiteral("/_standin/rpc/link"),
                               Json{{"tenant", "biz_bakery"}, {"garbage", true}});
        link.send(Json{{"id", 1}, {"m", "no.such"}});
        // Counts frames instead of asking for answer 1, because the garbage sent in its place
        // cannot be parsed and so has no id to match.
        ASSERT_TRUE(link.waitFrames(2));
        EXPECT_FALSE(platform::parseJson(link.received[1]).has_value()) << link.received[1].toStdString();

        standin.cloud->control("POST", QStringLiteral("/_standin/rpc/link"),
                               Json{{"tenant", "biz_bakery"}, {"garbage", false}, {"silent", true}});
        link.send(Json{{"id", 2}, {"m", "no.such"}});
        // The switches change over another connection: the server has read request 2 once it pongs.
        ASSERT_TRUE(link.barrier());
        // Clears the switches, so request 3 is answered. Request 2 was read while the link was
        // silent and stays unanswered: silence drops an answer and does not delay it.
        standin.cloud->control("DELETE", QStringLiteral("/_standin/rpc"));
        link.send(Json{{"id", 3}, {"m", "no.such"}});
        EXPECT_FALSE(link.answerTo(3).is_null());
        EXPECT_TRUE(link.answerTo(2, 0).is_null()) << "a silent link answered";
        EXPECT_TRUE(link.open());
    }
}

TEST(RpcLink, EveryRequestFrameIsRecordedAsSentWithItsSecretsMasked) {
    EngineStandin standin;
    standin.cloud->clearRequests();
    LinkSocket link(standin.wsUrl(), standin.token);
    ASSERT_TRUE(link.waitFrames(1));
    // One secret sits directly in the named arguments and one a level deeper, which shows that
    // masking goes into nested objects. The name and the positional arguments must come through
    // unchanged.
    const Json frame = Json::parse(
        R"({"id":1,"m":"auth.createUser","a":["Sam",2.5],"n":{"name":"Sam","password":"hunter2","nested":{"apiToken":"t"}}})");
    link.send(frame);
    // Once the answer is here the frame has been read, so the record can be looked at without a
    // race. Whether the method succeeded does not matter.
    ASSERT_FALSE(link.answerTo(1).is_null());
    std::vector<Json> frames;
    for (const Json& entry : standin.cloud->requests())
        if (entry["method"] == "RPC")
            frames.push_back(entry);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["path"], "/api/t/biz_bakery/rpc/ws");
    EXPECT_EQ(
        frames[0]["body"],
        Json::parse(
            R"({"id":1,"m":"auth.createUser","a":["Sam",2.5],"n":{"name":"Sam","password":"***","nested":{"apiToken":"***"}}})"));
}

TEST(RpcLink, WithoutAnEngineTheSocketIsOnlyHeldOpenAndTheSideRoutesAreUnavailable) {
    platform::testing::CloudStandin cloud(cloud_standin::testing::seededStandin());
    cloud_standin::testing::StandinCalls calls(cloud.url());
    const QString token =
        cloud_standin::testing::signInByLink(cloud, calls, QStringLiteral("acct_owner")).text("accessToken");
    LinkSocket link(QStringLiteral("ws://127.0.0.1:%1/api/t/biz_bakery/rpc/ws").arg(cloud.port()), token);
    ASSERT_TRUE(link.open());
    link.send(Json{{"id", 1}, {"m", "no.such"}});
    // The pong shows that the server has read request 1, so an empty list means that neither a
    // snapshot nor an answer was sent for it.
    ASSERT_TRUE(link.barrier());
    EXPECT_TRUE(link.received.isEmpty()) << link.received.join(QLatin1Char('\n')).toStdString();
    const Answer upload =
        calls.raw("POST", QStringLiteral("/api/t/biz_bakery/rpc/upload?name=a.txt"), "abc",
                  {{"authorization", "Bearer " + token.toLatin1()}, {"content-type", "text/plain"}});
    // The token, file name and body are all given, which leaves the absent engine as the reason
    // for the 503.
    EXPECT_EQ(upload.status, 503);
}

} // namespace
