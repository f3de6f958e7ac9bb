/*
 * Checks how a RemoteModel turns JSON snapshots into typed getters, and how it builds addresses,
 * reports its connection, and keeps the theme and page. Most tests pass a snapshot straight to
 * mergeState on a fresh ModelRig and read the getters at once; the two that need the link call
 * waitConnected first. A top-level key that is sent replaces its earlier value, an absent key
 * keeps it, and stateValue returns the JSON as sent even where the typed getter falls back. The TZ
 * variable and devicePreferences outlive a rig, so the tests that change them put them back or
 * clear them.
 */
#include "brenvik_remote_ui/model/device_preferences.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/model/tests/model_rig.h"
#include "harlune_core/services/phone/call_rooms_api.h"
#include "harlune_model/apps/build_job.h"
#include "harlune_ui/state/apps_api.h"
#include "platform/async/clock.h"
#include "platform/testing/category_messages.h"

#include <gtest/gtest.h>

#include <functional>

#include <time.h>

namespace brenvik {
namespace {

using harlune::ui::PageId;
using testing::ModelRig;

// Builds one transcript line as a snapshot carries it, with at in milliseconds since the epoch.
// The name is null, which the model reads as no name; a test that needs a name, or a done that is
// not a boolean, writes the object out itself.
Json liveLineJson(const char* who, const char* text, Json done = true, qint64 at = 1'700'000'000'000) {
    return Json{{"who", who}, {"text", text}, {"name", nullptr}, {"done", done}, {"at", at}};
}

// Merging works by top-level key and does not go deeper. The second snapshot holds liveText alone,
// so user, liveCalls and lines keep their values, while inside liveText the room pstn-in-1
// disappears because the new object does not list it.
TEST(RemoteModelState, LiveTextAloneReplacesTranscriptsAndLeavesTheRest) {
    ModelRig rig;
    rig.model->mergeState(Json{
        {"user", {{"id", 4}, {"name", "Sam"}, {"username", "sam"}, {"role", "admin"}}},
        {"liveCalls",
         {{"pstn-in-1",
           {{"agent", "Duz"}, {"caller", "+441"}, {"number", "+442"}, {"name", "Ann"}, {"at", 5}}}}},
        {"liveText", {{"pstn-in-1", Json::array({liveLineJson("caller", "hello")})}}},
        {"lines", 3},
    });
    rig.model->mergeState(Json{
        {"liveText",
         {{"pstn-in-2", Json::array({liveLineJson("caller", "hi"), liveLineJson("ai", "yes", false)})}}},
    });

    const auto text = rig.model->liveText();
    ASSERT_EQ(text.size(), 1u);
    ASSERT_EQ(text.count(QStringLiteral("pstn-in-2")), 1u);
    EXPECT_EQ(text.at(QStringLiteral("pstn-in-2")).size(), 2);
    // pstn-in-1 has lost its transcript but is still a live call: the two maps share room names
    // and are replaced independently of each other.
    const auto calls = rig.model->liveCalls();
    ASSERT_EQ(calls.count(QStringLiteral("pstn-in-1")), 1u);
    EXPECT_EQ(calls.at(QStringLiteral("pstn-in-1")).name, QStringLiteral("Ann"));
    ASSERT_TRUE(rig.model->user());
    EXPECT_EQ(rig.model->user()->name, QStringLiteral("Sam"));
    EXPECT_EQ(rig.model->user()->role, harlune::Role::admin);
    EXPECT_EQ(rig.model->lines(), 3);
}

TEST(RemoteModelState, ConvertsCallsTranscriptsAndModels) {
    ModelRig rig;
    // Several values are chosen for their JSON type: done is the number 1 and not true, and the
    // model size is the floating-point 2.0e9, which has to come out as the integer 2000000000.
    rig.model->mergeState(Json{
        {"liveText",
         {{"r1",
           Json::array({Json{{"who", "caller"}, {"text", "a"}, {"name", "Ann"}, {"done", 1}, {"at", 1000}},
                        liveLineJson("ai", "b", true, 2000)})}}},
        {"recentLive",
         Json::array({Json{{"room", "r9"},
                           {"number", "+1"},
                           {"ended", 3000},
                           {"lines", Json::array({liveLineJson("ai", "bye")})}},
                      Json{{"room", "r8"}, {"number", "+2"}, {"ended", 2000}, {"lines", Json::array()}}})},
        {"installedModels",
         Json::array({Json{{"name", "llama3.2:3b"}, {"size", 2.0e9}, {"params", "3B"}, {"quant", "Q4"}}})},
        {"cloud", {{"provider", "anthropic"}, {"apiKey", "k"}, {"endpoint", ""}, {"model", "m"}}},
    });

    const QList<harlune::LiveLine> lines = rig.model->liveText().at(QStringLiteral("r1"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines[0].done) << "only an exact true is done";
    EXPECT_EQ(lines[0].name, QStringLiteral("Ann"));
    EXPECT_EQ(lines[0].at, QDateTime::fromMSecsSinceEpoch(1000));
    // Comparing two QDateTime values compares the instants alone, so the offset from UTC is
    // checked too, to show that the value is held in local time.
    EXPECT_EQ(lines[0].at.offsetFromUtc(),
              QDateTime::fromMSecsSinceEpoch(1000, Qt::LocalTime).offsetFromUtc());
    EXPECT_TRUE(lines[1].done);
    EXPECT_FALSE(lines[1].name);

    const auto recent = rig.model->recentLive();
    // r8 has an empty list of lines and still counts as a recent room.
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent[0].room, QStringLiteral("r9")) << "kept in the order sent";
    EXPECT_EQ(recent[0].lines.size(), 1);
    EXPECT_EQ(recent[1].ended, QDateTime::fromMSecsSinceEpoch(2000));

    const auto models = rig.model->installedModels();
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(models[0].size, 2'000'000'000);
    EXPECT_EQ(models[0].parameterSize, QStringLiteral("3B"));
    EXPECT_EQ(models[0].quantization, QStringLiteral("Q4"));

    ASSERT_TRUE(rig.model->cloud());
    EXPECT_EQ(rig.model->cloud()->provider, harlune::CloudProvider::anthropic);
    // A readable provider was set just before, so this shows that an unknown one clears the old
    // value instead of leaving it in place.
    rig.model->mergeState(Json{{"cloud", {{"provider", "someone-else"}}}});
    EXPECT_FALSE(rig.model->cloud()) << "a provider the client does not know";
    // Sets a known provider again so that the null that follows has something to clear; after the
    // unknown provider cloud() is already empty.
    rig.model->mergeState(Json{{"cloud", {{"provider", "openai"}}}});
    rig.model->mergeState(Json{{"cloud", nullptr}});
    EXPECT_FALSE(rig.model->cloud());
}

// The two lines are two minutes apart on either side of the change, so each time needs its own
// offset from UTC. Using one offset for both would put one of them an hour out.
TEST(RemoteModelState, TranscriptTimesFollowTheLocalClockAcrossAChange) {
    // London moves its clocks forward at 01:00 UTC on 29 March 2026.
    const QByteArray zone = qgetenv("TZ");
    // The environment belongs to the whole process, so the old value is saved above and put back
    // below.
    qputenv("TZ", "Europe/London");
    // Makes the C library read TZ again; setting the variable alone need not change a zone it has
    // already loaded.
    tzset();
    const qint64 change = QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
    ModelRig rig;
    rig.model->mergeState(
        Json{{"liveText",
              {{"r1", Json::array({liveLineJson("caller", "before", true, change - 60'000),
                                   liveLineJson("caller", "after", true, change + 60'000)})}}}});
    const QList<harlune::LiveLine> lines = rig.model->liveText().at(QStringLiteral("r1"));
    // The zone is restored before the first assertion, because a failed ASSERT returns from the
    // test at once and would leave London set for later tests in the process. A null zone means TZ
    // was not set at all, which differs from set but empty, so it is removed and not written back.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].at.toMSecsSinceEpoch(), change - 60'000);
    // One minute before 01:00 UTC the offset is still zero, giving 00:59. One minute after, 01:01
    // UTC is shown an hour ahead, as 02:01.
    EXPECT_EQ(lines[0].at.time(), QTime(0, 59));
    EXPECT_EQ(lines[1].at.time(), QTime(2, 1));
}

// Goes from rooms a and b to rooms b and c: one room is dropped, one grows by a line and one is
// new. Both the typed transcripts and the raw JSON must follow, including when the same snapshot
// arrives again.
TEST(RemoteModelState, RepeatedSnapshotsLeaveRawAndMembersAsSent) {
    ModelRig rig;
    const Json a = Json::array({liveLineJson("caller", "one")});
    const Json b = Json::array({liveLineJson("caller", "two")});
    const Json bLonger = Json::array({liveLineJson("caller", "two"), liveLineJson("ai", "three")});
    const Json c = Json::array({liveLineJson("caller", "four")});
    rig.model->mergeState(Json{{"liveText", {{"a", a}, {"b", b}}}});
    const Json second{{"liveText", {{"b", bLonger}, {"c", c}}}};
    rig.model->mergeState(Json(second));
    // The first pass checks the state after one merge of second, and the second pass after the
    // identical value has been merged once more, so skipping unchanged rooms must not lose or
    // double any lines.
    for (int repeat = 0; repeat < 2; ++repeat) {
        const auto text = rig.model->liveText();
        ASSERT_EQ(text.size(), 2u) << repeat;
        EXPECT_EQ(text.count(QStringLiteral("a")), 0u) << "a room no longer sent is gone";
        ASSERT_EQ(text.at(QStringLiteral("b")).size(), 2);
        EXPECT_EQ(text.at(QStringLiteral("b"))[1].text, QStringLiteral("three"));
        EXPECT_EQ(text.at(QStringLiteral("c"))[0].text, QStringLiteral("four"));
        EXPECT_EQ(platform::dumpJson(rig.model->stateValue(QStringLiteral("liveText"))),
                  platform::dumpJson(second["liveText"]));
        rig.model->mergeState(second);
    }
    // Holds the same rooms and lines as the last snapshot with c written first. The raw value must
    // still dump to the same text as this object.
    const Json reordered{{"c", c}, {"b", bLonger}};
    rig.model->mergeState(Json{{"liveText", reordered}});
    EXPECT_EQ(platform::dumpJson(rig.model->stateValue(QStringLiteral("liveText"))),
              platform::dumpJson(reordered));
}

// signedIn changes the user locally between two equal snapshots. Skipping the second because it
// matches the last one received would leave Sam in place, so user is applied even when its value
// repeats, unlike job.
TEST(RemoteModelState, RepeatedUserReplacesTheOneSignedInHere) {
    ModelRig rig;
    const Json engineUser{{"id", 2}, {"name", "Ann"}, {"username", "ann"}, {"role", "operator"}};
    rig.model->mergeState(Json{{"user", engineUser}});
    ModelRig::run(rig.model->signedIn(
        harlune::User{5, QStringLiteral("Sam"), QStringLiteral("sam"), harlune::Role::owner}));
    ASSERT_EQ(rig.model->user()->name, QStringLiteral("Sam"));
    rig.model->mergeState(Json{{"user", engineUser}});
    ASSERT_TRUE(rig.model->user());
    EXPECT_EQ(rig.model->user()->name, QStringLiteral("Ann"))
        << "the engine's user, though its value repeats";
}

// The second snapshot leaves out somethingNew, which stays readable through stateValue although no
// typed getter here exposes it. Asking for a key that was not sent gives a JSON null.
TEST(RemoteModelState, UnknownKeysStayInRawAcrossSnapshots) {
    ModelRig rig;
    rig.model->mergeState(Json{{"somethingNew", {{"a", 1}}}, {"lines", 2}});
    rig.model->mergeState(Json{{"lines", 4}});
    EXPECT_EQ(rig.model->stateValue(QStringLiteral("somethingNew")), (Json{{"a", 1}}));
    EXPECT_EQ(rig.model->lines(), 4);
    EXPECT_TRUE(rig.model->stateValue(QStringLiteral("neverSent")).is_null());
}

// The role name is matched exactly, capitals included: "owner" gives owner, while "Owner" falls to
// viewer just as "superuser" does. An unknown role still yields a user and does not make the whole
// entry unreadable.
TEST(RemoteModelState, RoleByNameAnythingElseIsViewer) {
    struct Case {
        const char* role;
        harlune::Role expected;
    };
    const Case cases[] = {
        {"owner", harlune::Role::owner},        {"admin", harlune::Role::admin},
        {"operator", harlune::Role::operator_}, {"viewer", harlune::Role::viewer},
        {"Owner", harlune::Role::viewer},       {"superuser", harlune::Role::viewer},
    };
    ModelRig rig;
    for (const Case& c : cases) {
        rig.model->mergeState(
            Json{{"user", {{"id", 1}, {"name", "A"}, {"username", "a"}, {"role", c.role}}}});
        ASSERT_TRUE(rig.model->user()) << c.role;
        EXPECT_EQ(rig.model->user()->role, c.expected) << c.role;
    }
    // A null user clears the one left by the last case.
    rig.model->mergeState(Json{{"user", nullptr}});
    EXPECT_FALSE(rig.model->user());
}

// The model hands out a shared BuildJob and updates it in place. Each key is compared with the
// previous snapshot and not with the job's current members, so local edits survive until the
// snapshot's own value for that key changes.
TEST(RemoteModelState, JobAppliesOnlyChangedKeys) {
    ModelRig rig;
    const Json first{{"stage", "plan"}, {"request", "a cafe"}};
    rig.model->mergeState(Json{{"job", first}});
    std::shared_ptr<harlune::BuildJob> job = rig.model->apps().job();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->stage, "plan");
    EXPECT_EQ(job->request, "a cafe");

    // Local edits show which keys a later snapshot applied.
    job->stage = "local stage";
    job->request = "local request";
    rig.model->mergeState(Json{{"job", first}});
    EXPECT_EQ(job->stage, "local stage") << "a repeated job applies nothing";
    EXPECT_EQ(job->request, "local request");

    // Here stage goes from "plan" to "build" and is written over the local edit. The request is "a
    // cafe" in both snapshots, so it counts as unchanged although the job itself now holds "local
    // request".
    rig.model->mergeState(Json{{"job", {{"stage", "build"}, {"request", "a cafe"}}}});
    // Compares pointers: code that already holds the job sees the new stage without asking for it
    // again.
    EXPECT_EQ(rig.model->apps().job(), job) << "the same job is kept";
    EXPECT_EQ(job->stage, "build");
    EXPECT_EQ(job->request, "local request") << "only the changed stage is applied";
}

// A null job must drop both the object and the remembered JSON. If the memory stayed, the repeated
// request "x" would count as unchanged and the fresh job would not receive it.
TEST(RemoteModelState, JobNullThenObjectMakesAFreshJob) {
    ModelRig rig;
    rig.model->mergeState(Json{{"job", {{"stage", "plan"}, {"request", "x"}}}});
    rig.model->mergeState(Json{{"job", nullptr}});
    EXPECT_FALSE(rig.model->apps().job());
    rig.model->mergeState(Json{{"job", {{"request", "x"}}}});
    const std::shared_ptr<harlune::BuildJob> job = rig.model->apps().job();
    ASSERT_TRUE(job);
    // "plan" belonged to the dropped job and the last snapshot sends no stage, so nothing of it
    // may carry over.
    EXPECT_EQ(job->stage, harlune::BuildJob().stage) << "a fresh job starts from the defaults";
    EXPECT_EQ(job->request, "x") << "the forgotten memory applies the repeated key again";
}

// Sends the snapshot over the link with push, where most tests call mergeState directly. The gate
// stays at loading until that first snapshot arrives.
TEST(RemoteModelState, FirstSnapshotOpensTheGateAndNotifiesOnce) {
    ModelRig rig;
    EXPECT_EQ(rig.model->gate(), harlune::Gate::loading);
    EXPECT_FALSE(rig.model->ready());
    ASSERT_TRUE(rig.waitConnected());
    int notices = 0;
    // Added after the connection is up, so notices raised while connecting are not counted.
    rig.model->addListener([&] { ++notices; });
    // Three keys arrive in one snapshot and must cause one notice, not one per key.
    ASSERT_TRUE(rig.push(Json{{"lines", 2}, {"liveText", Json::object()}, {"answering", false}}));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(rig.model->gate(), harlune::Gate::app);
    EXPECT_EQ(rig.model->lines(), 2);
    EXPECT_FALSE(rig.model->answering());
}

TEST(RemoteModelState, ConnectsToTheSocketBesideTheBaseWithTheTicket) {
    ModelRig rig(QStringLiteral("/api/t/acme/rpc/"));
    // Read before waitConnected, while the connection is still being made.
    EXPECT_EQ(rig.model->status(), QString::fromUtf16(u"Connecting\u2026"));
    ASSERT_TRUE(rig.waitConnected());
    ASSERT_FALSE(rig.link.asked().empty());
    const QUrl asked = rig.link.asked().front();
    EXPECT_EQ(asked.scheme(), QStringLiteral("ws"));
    // The base already ends in a slash, and the socket name is added without doubling it.
    EXPECT_EQ(asked.path(), QStringLiteral("/api/t/acme/rpc/ws"));
    EXPECT_EQ(QUrlQuery(asked).queryItemValue(QStringLiteral("ticket")), QStringLiteral("ticket-1"));
}

// These values also matter later, since a getter returns the same fallback when its key has the
// wrong type. They are not all zero or false: answering is true, lines and defaultMaxCalls are 1,
// and maxLines is 10.
TEST(RemoteModelGetters, FallbacksBeforeAnySnapshot) {
    ModelRig rig;
    RemoteModel& m = *rig.model;
    EXPECT_TRUE(m.answering());
    EXPECT_EQ(m.lines(), 1);
    EXPECT_EQ(m.maxLines(), 10);
    EXPECT_EQ(m.defaultMaxCalls(), 1);
    EXPECT_EQ(m.activeCalls(), 0);
    EXPECT_FALSE(m.callsCap());
    EXPECT_FALSE(m.testsRunning());
    EXPECT_FALSE(m.recordCalls());
    EXPECT_FALSE(m.advanced());
    EXPECT_FALSE(m.isHosted());
    EXPECT_FALSE(m.aiReady());
    EXPECT_FALSE(m.usingOllama());
    EXPECT_FALSE(m.usingCloud());
    EXPECT_FALSE(m.usingServer());
    EXPECT_FALSE(m.canVoiceTest());
    EXPECT_FALSE(m.llmModel());
    EXPECT_EQ(m.ttsVoice(), QString());
    EXPECT_EQ(m.modelLabel(), QString());
    EXPECT_EQ(m.ownerName(), QString());
    EXPECT_TRUE(m.voiceTestPorts().isEmpty());
    EXPECT_TRUE(m.voiceChoices().isEmpty());
    EXPECT_TRUE(m.pulls().empty());
    EXPECT_TRUE(m.ringing().empty());
    EXPECT_TRUE(m.sipStatus().empty());
    EXPECT_TRUE(m.callerAs().empty());
    EXPECT_TRUE(m.takenOver().empty());
    EXPECT_TRUE(m.ownerSpeaking().isEmpty());
    EXPECT_TRUE(m.liveCalls().empty());
    EXPECT_FALSE(m.user());
    EXPECT_FALSE(m.cloud());
    EXPECT_EQ(m.page(), PageId::home);
    EXPECT_EQ(m.callsFilter(), QStringLiteral("all"));
    EXPECT_EQ(m.callRooms().unavailableReason(), QString::fromUtf16(u"Connecting to Brenvik\u2026"));
}

TEST(RemoteModelGetters, ReadTheSnapshot) {
    ModelRig rig;
    // Mixes ordinary values with odd ones inside the collections: a number among room names, a
    // number as a voice label, a null pull, and sipStatus keys that are not plain numbers.
    rig.model->mergeState(Json{
        {"testsRunning", true},
        {"ownerSpeaking", Json::array({"r1", 7})},
        {"ttsVoice", "en-GB"},
        {"usingCloud", true},
        {"llmModel", "claude"},
        {"llmReady", true},
        {"llmLabel", "Claude (cloud)"},
        {"defaultMaxCalls", 2},
        {"maxLines", 5},
        {"lines", 4},
        {"callsCap", 3},
        {"activeCalls", 1},
        {"recordCalls", true},
        {"answering", false},
        {"advanced", true},
        {"isHosted", true},
        {"ownerName", "Sam"},
        {"canVoiceTest", true},
        {"voiceTestPorts", Json::array({8925, 8931})},
        {"voiceChoices", {{"en-GB", "British"}, {"x", 3}}},
        {"pulls", {{"gemma3:4b", 0.25}, {"phi", nullptr}}},
        {"callerAs", {{"r1", "Sam"}}},
        {"takenOver", {{"r2", "Ann"}}},
        {"sipStatus",
         {{"3", {{"state", "registered"}, {"detail", "ok"}}},
          {"line", {{"state", "failed"}}},
          {"-4", Json::object()}}},
    });
    RemoteModel& m = *rig.model;
    EXPECT_TRUE(m.testsRunning());
    // The number 7 becomes the text "7" here, although a number in place of a plain string such as
    // ttsVoice is refused.
    EXPECT_EQ(m.ownerSpeaking(), (QSet<QString>{QStringLiteral("r1"), QStringLiteral("7")}));
    EXPECT_EQ(m.ttsVoice(), QStringLiteral("en-GB"));
    EXPECT_TRUE(m.usingCloud());
    EXPECT_EQ(m.llmModel(), QStringLiteral("claude"));
    // aiReady and modelLabel get their values from the keys llmReady and llmLabel, whose names
    // differ from the getters.
    EXPECT_TRUE(m.aiReady());
    EXPECT_EQ(m.modelLabel(), QStringLiteral("Claude (cloud)"));
    EXPECT_EQ(m.defaultMaxCalls(), 2);
    EXPECT_EQ(m.maxLines(), 5);
    EXPECT_EQ(m.lines(), 4);
    EXPECT_EQ(m.callsCap(), 3);
    EXPECT_EQ(m.activeCalls(), 1);
    EXPECT_TRUE(m.recordCalls());
    EXPECT_FALSE(m.answering());
    EXPECT_TRUE(m.advanced());
    EXPECT_TRUE(m.isHosted());
    EXPECT_EQ(m.ownerName(), QStringLiteral("Sam"));
    EXPECT_TRUE(m.canVoiceTest());
    EXPECT_EQ(m.voiceTestPorts(), (QList<int>{8925, 8931}));
    EXPECT_EQ(m.voiceChoices().value(QStringLiteral("x")), QStringLiteral("3"));
    EXPECT_EQ(m.pulls().at(QStringLiteral("gemma3:4b")), 0.25);
    // The null pull keeps its entry in the map but carries no number, so a pull without progress
    // is still listed.
    EXPECT_FALSE(m.pulls().at(QStringLiteral("phi")));
    EXPECT_EQ(m.callerAs().at(QStringLiteral("r1")), QStringLiteral("Sam"));
    EXPECT_EQ(m.takenOver().at(QStringLiteral("r2")), QStringLiteral("Ann"));
    const auto sip = m.sipStatus();
    // Of the keys "3", "line" and "-4" the first alone survives, as the number 3; the minus sign
    // is enough to rule out the last.
    ASSERT_EQ(sip.size(), 1u) << "keys that are not decimal numbers are skipped";
    EXPECT_EQ(sip.at(3).state(), QStringLiteral("registered"));
    EXPECT_EQ(sip.at(3).lastError(), QStringLiteral("ok"));
}

// The first time is given in UTC and must keep its instant while being expressed in local time.
// The second, "soon", cannot be read as a time and falls back to the current time.
TEST(RemoteModelGetters, RingingReadsUntilAsLocalTimeOrNow) {
    ModelRig rig;
    rig.model->mergeState(
        Json{{"ringing",
              {{"r1", {{"line", "Main"}, {"number", "+44"}, {"until", "2026-03-01T10:00:00Z"}}},
               {"r2", {{"until", "soon"}}}}}});
    // Taken after the merge, so the fallback is expected to be the time of reading. The two clock
    // readings bracket the call, with a millisecond allowed on either side.
    const QDateTime before = QDateTime::currentDateTime();
    const auto ringing = rig.model->ringing();
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_EQ(ringing.size(), 2u);
    const harlune::ui::RingingCall& utc = ringing.at(QStringLiteral("r1"));
    EXPECT_EQ(utc.line, QStringLiteral("Main"));
    EXPECT_EQ(utc.number, QStringLiteral("+44"));
    EXPECT_EQ(utc.until.toMSecsSinceEpoch(),
              QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_EQ(utc.until.timeSpec(), Qt::LocalTime);
    const harlune::ui::RingingCall& unreadable = ringing.at(QStringLiteral("r2"));
    // r2 sends no line at all, which reads as an empty string and does not drop the call.
    EXPECT_EQ(unreadable.line, QString());
    EXPECT_GE(unreadable.until, before.addMSecs(-1));
    EXPECT_LE(unreadable.until, after.addMSecs(1));
}

TEST(RemoteModelGetters, GatewayStepsUseTheStateAndTheCredentials) {
    ModelRig rig;
    const Json credentials{{"sipUser", "gw1"}, {"sipPass", "secret"}};
    // A null sipPort falls back to 5080 in the address row; the second snapshot sends 5090 and
    // that is used instead.
    rig.model->mergeState(Json{{"gateway", {{"lanIp", "192.168.1.5"}, {"sipPort", nullptr}}}});
    auto rows = rig.model->gatewaySteps(credentials);
    // Guards the indexes below, the highest of which is 3. The user name and password in those
    // rows come from the argument, not from the merged state.
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows[0].second, QStringLiteral("192.168.1.5:5080"));
    EXPECT_EQ(rows[2].second, QStringLiteral("gw1"));
    EXPECT_EQ(rows[3].second, QStringLiteral("secret"));
    rig.model->mergeState(Json{{"gateway", {{"lanIp", "10.0.0.2"}, {"sipPort", 5090}}}});
    rows = rig.model->gatewaySteps(credentials);
    EXPECT_EQ(rows[0].second, QStringLiteral("10.0.0.2:5090"));
}

// A value of the wrong type must act as if the key were missing, give one warning however often it
// is read, and stay unchanged in the raw state.
TEST(RemoteModelGetters, WrongTypesFallBackAndAreLoggedOnce) {
    struct Case {
        const char* key;
        Json value;
        // Returns true when the getter gives its fallback. For answering the fallback is itself
        // true, so the getter's result is returned directly.
        std::function<bool(RemoteModel&)> fellBack;
    };
    // Nothing is converted to fit: "3" is not taken as the number 3, and 2.5 is not rounded to a
    // whole number of lines. For voiceTestPorts the array is right but its element is text, and
    // that too counts as a wrong type.
    const std::vector<Case> cases = {
        {"answering", "yes", [](RemoteModel& m) { return m.answering(); }},
        {"lines", "3", [](RemoteModel& m) { return m.lines() == 1; }},
        {"maxLines", 2.5, [](RemoteModel& m) { return m.maxLines() == 10; }},
        {"callsCap", "none", [](RemoteModel& m) { return !m.callsCap(); }},
        {"ttsVoice", 5, [](RemoteModel& m) { return m.ttsVoice().isEmpty(); }},
        {"llmModel", Json::array(), [](RemoteModel& m) { return !m.llmModel(); }},
        {"ownerSpeaking", "r1", [](RemoteModel& m) { return m.ownerSpeaking().isEmpty(); }},
        {"voiceTestPorts", Json::array({"8925"}),
         [](RemoteModel& m) { return m.voiceTestPorts().isEmpty(); }},
        {"ringing", Json::array(), [](RemoteModel& m) { return m.ringing().empty(); }},
        {"sipStatus", "3", [](RemoteModel& m) { return m.sipStatus().empty(); }},
        {"liveCalls", "pstn-in-1", [](RemoteModel& m) { return m.liveCalls().empty(); }},
        {"user", "sam", [](RemoteModel& m) { return !m.user(); }},
        {"installedModels", Json::object(), [](RemoteModel& m) { return m.installedModels().isEmpty(); }},
    };
    for (const Case& c : cases) {
        // Each case gets a new model, so an earlier warning or value cannot affect the count.
        ModelRig rig;
        platform::testing::CategoryMessages warnings("brenvik.remote.model", QtWarningMsg);
        rig.model->mergeState(Json{{c.key, c.value}});
        EXPECT_TRUE(c.fellBack(*rig.model)) << c.key;
        // Reads the getter a second time on purpose: the count below is still one, so the repeated
        // read adds no warning.
        EXPECT_TRUE(c.fellBack(*rig.model)) << c.key;
        EXPECT_EQ(warnings.lines.size(), 1) << c.key << ": " << warnings.lines.join(" | ").toStdString();
        EXPECT_EQ(rig.model->stateValue(QString::fromLatin1(c.key)), c.value) << "kept in raw: " << c.key;
    }
}

// The kind picks the scheme family and the base decides whether it is the secure one: https with
// "ws" gives wss, and ws with "http" gives http. Host, port and base path are kept, with or
// without a trailing slash on the base.
TEST(RemoteModelUri, BuildsAddressesBesideTheBase) {
    struct Case {
        const char* base;
        const char* kind;
        const char* path;
        std::vector<std::pair<const char*, const char*>> query;
        const char* expected;
    };
    // The last case shows that a query on the base, old=1, is not carried over. In the added query
    // a space is written as %20, while the slash in "a/b" stays as it is.
    const Case cases[] = {
        {"https://api.example.com/api/t/acme/rpc/",
         "ws",
         "/ws",
         {},
         "wss://api.example.com/api/t/acme/rpc/ws"},
        {"http://127.0.0.1:8080/api/t/acme/rpc", "ws", "/ws", {}, "ws://127.0.0.1:8080/api/t/acme/rpc/ws"},
        {"wss://api.example.com/rpc",
         "http",
         "/upload",
         {{"name", "voice note.wav"}},
         "https://api.example.com/rpc/upload?name=voice%20note.wav"},
        {"ws://h:81/rpc/", "http", "/file", {{"ref", "a/b"}}, "http://h:81/rpc/file?ref=a/b"},
        {"https://h/rpc?old=1", "http", "/table-setup", {}, "https://h/rpc/table-setup"},
    };
    for (const Case& c : cases) {
        // Declared before the model and so destroyed after it, which keeps the link alive for as
        // long as the model holds its connector.
        testing::LinkPeer link;
        RemoteModelOptions options;
        options.base = QUrl(QString::fromLatin1(c.base));
        options.connector = link.connector();
        RemoteModel model(std::move(options));
        QUrlQuery query;
        for (const auto& [key, value] : c.query)
            query.addQueryItem(QString::fromLatin1(key), QString::fromLatin1(value));
        EXPECT_EQ(model.uri(QString::fromLatin1(c.kind), QString::fromLatin1(c.path), query)
                      .toString(QUrl::FullyEncoded),
                  QString::fromLatin1(c.expected))
            << c.base;
    }
}

TEST(RemoteModelFrame, ThemeLastsForTheRunAcrossModels) {
    // The preferences are shared by all models in the process, so a theme left by an earlier test
    // would break the first check. They are cleared again at the end for the same reason.
    devicePreferences().clear();
    {
        ModelRig first;
        EXPECT_FALSE(first.model->darkTheme());
        int notices = 0;
        first.model->addListener([&] { ++notices; });
        ModelRig::run(first.model->toggleTheme());
        EXPECT_TRUE(first.model->darkTheme());
        EXPECT_EQ(notices, 1);
    }
    EXPECT_EQ(devicePreferences().value(QStringLiteral("theme")), QStringLiteral("dark"));
    // The first model is gone by now, having been destroyed at the end of its block, so the dark
    // theme can only come from the stored preference. Toggling back stores "light" and does not
    // remove the key.
    ModelRig second;
    EXPECT_TRUE(second.model->darkTheme()) << "a model made later in the run";
    ModelRig::run(second.model->toggleTheme());
    EXPECT_EQ(devicePreferences().value(QStringLiteral("theme")), QStringLiteral("light"));
    devicePreferences().clear();
}

// These members change locally, with no snapshot and no connection, and listeners must still be
// told.
TEST(RemoteModelFrame, PagesAndLocalMembers) {
    ModelRig rig;
    int notices = 0;
    rig.model->addListener([&] { ++notices; });
    rig.model->showPage(PageId::calls);
    EXPECT_EQ(rig.model->page(), PageId::calls);
    rig.model->openAssistant();
    EXPECT_EQ(rig.model->page(), PageId::assistant);
    rig.model->setCallsFilter(QStringLiteral("test"));
    EXPECT_EQ(rig.model->callsFilter(), QStringLiteral("test"));
    // One notice each for showPage, openAssistant and setCallsFilter. It is counted before the two
    // calls below, so they play no part in it.
    EXPECT_EQ(notices, 3);
    // The name comes back unchanged, with no directory put in front, and takeScreenshot gives an
    // empty result.
    EXPECT_EQ(rig.model->tempFile(QStringLiteral("shot.png")), QStringLiteral("shot.png"));
    EXPECT_FALSE(ModelRig::run(rig.model->takeScreenshot()));
}

} // namespace
} // namespace brenvik
