#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"
#include "brenvik_app/src/cloud/drivers/tests/drivers_fixture.h"
#include "brenvik_wire/wire_type_error.h"
#include "platform/process/end_with_application.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brenvik::drivers_testing {
namespace {

using namespace std::chrono_literals;
using standin_client::standinRefusal;

// A real AAC voice note in an MPEG-4 file, made by ffmpeg from a tone of that many seconds.
QByteArray teamChatRecording(const QString& folder, int seconds) {
    // The name depends only on the length, so a second recording of the same length replaces the
    // first; the -y below lets ffmpeg overwrite it without asking.
    const QString out = folder + QStringLiteral("/tone%1.m4a").arg(seconds);
    QProcess ffmpeg;
    platform::endWithApplication(ffmpeg);
    // At 32 kbit/s a second of sound takes about 4 kB, so even 150 seconds come to roughly 600 kB.
    // The -nostdin option keeps ffmpeg from waiting for input from a terminal.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-c:a"),
                  QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("32k"), QStringLiteral("-ar"),
                  QStringLiteral("22050"), QStringLiteral("-ac"), QStringLiteral("1"), out});
    // A missing ffmpeg ends up here as well, since waiting for a process that did not start
    // returns false. The failure is recorded and an empty array returned; the helper cannot stop
    // the test that called it.
    if (!ffmpeg.waitForFinished(60'000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().toStdString();
        return {};
    }
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TeamChatTransportTest : public DriversTest {
public:
    void SetUp() override { readyBoth(); }

    std::shared_ptr<HttpTeamChat> managerChat(const QString& driver = kDriverAccount) {
        return std::make_shared<ManagerSideChat>(managerApi(), kDriversTenant, driver);
    }
    std::shared_ptr<HttpTeamChat> driverChat() {
        return std::make_shared<DriverSideChat>(driverApi(), kDriversTenant);
    }
    // App 3 and order 41 become the /orders/3/41/ part of the path.
    std::shared_ptr<HttpTeamChat> orderChat() {
        return std::make_shared<DriverOrderChat>(driverApi(), kDriversTenant, 3, 41);
    }

    // What the stand-in received of the chats (a session's own calls aside): "METHOD path" and the body.
    std::vector<std::pair<std::string, Json>> wire() {
        std::vector<std::pair<std::string, Json>> seen;
        for (const Json& request : cloud->requests()) {
            const std::string path = request.value("path", std::string());
            // Sign-in and token refresh calls have no /messages in their path and would make the
            // expected lists depend on the session.
            if (path.find("/messages") == std::string::npos)
                continue;
            // A request without a body gives a null value, which the expected lists write as
            // nullptr.
            seen.emplace_back(request.value("method", std::string()) + " " + path,
                              request.value("body", Json()));
        }
        // Reading empties the log, so a second call returns only what came after the first.
        cloud->clearRequests();
        return seen;
    }

protected:
    QTemporaryDir sounds;
};

// One way to reach a conversation: how to build the chat, the path it must use and which side its
// messages count as. The chat is made by a function of the test, because these values are created
// before any fixture, and so before there is an api to build on.
struct TeamChatKind {
    const char* name = "";
    std::function<std::shared_ptr<HttpTeamChat>(TeamChatTransportTest&)> make{};
    std::string base{};
    bool fromDriver = false;
};

class TeamChatKindsTest : public TeamChatTransportTest, public ::testing::WithParamInterface<TeamChatKind> {};

TEST_P(TeamChatKindsTest, ListsSendsAndMarksReadOverItsOwnPath) {
    const TeamChatKind& kind = GetParam();
    const std::shared_ptr<HttpTeamChat> chat = kind.make(*this);
    const std::string base = kind.base;
    control("POST", QStringLiteral("/_standin/team-chat"),
            Json{{"business", "biz_bakery"},
                 {"order_labels", Json::array({Json{{"app", 3}, {"order", 41}, {"label", "#41 Ana"}}})}});

    EXPECT_TRUE(runTask(chat->list()).empty());
    const ChatMessage text = runTask(chat->send(QStringLiteral("Running late")));
    EXPECT_EQ(text.body, QStringLiteral("Running late"));
    EXPECT_EQ(text.fromDriver, kind.fromDriver);
    const OrderRef order{3, 41, QStringLiteral("#41")};
    // A text of only spaces and tabs is left out of the request altogether, so the answer has an
    // empty body. The label comes back as the cloud's "#41 Ana" although "#41" was sent.
    const ChatMessage blank = runTask(chat->sendAbout(order, QStringLiteral(" \t ")));
    EXPECT_EQ(blank.order, (OrderRef{3, 41, QStringLiteral("#41 Ana")}));
    EXPECT_EQ(blank.body, QString());
    // Text with words in it is sent untouched, with its outer spaces.
    const ChatMessage worded = runTask(chat->sendAbout(order, QStringLiteral("  at the door  ")));
    EXPECT_EQ(worded.body, QStringLiteral("  at the door  "));
    runTask(chat->markRead());
    const std::vector<ChatMessage> listed = runTask(chat->list());
    ASSERT_EQ(listed.size(), 3u);
    // The listed message equals the one that send returned, although the same side marked the chat
    // read in between.
    EXPECT_EQ(listed[0], text);
    EXPECT_EQ(listed[2].id, worded.id);

    const Json ref{{"app", 3}, {"order", 41}, {"label", "#41"}};
    // The exact calls in order: one request for each task and no extra ones. The order goes out
    // with the caller's label, and the body key is missing where the text was blank.
    const std::vector<std::pair<std::string, Json>> expected{
        {"GET " + base, nullptr},
        {"POST " + base, Json{{"body", "Running late"}}},
        {"POST " + base, Json{{"order", ref}}},
        {"POST " + base, Json{{"order", ref}, {"body", "  at the door  "}}},
        {"POST " + base + "/read", nullptr},
        {"GET " + base, nullptr},
    };
    EXPECT_EQ(wire(), expected);
}

// The last argument names each case after its kind, so a failure reads as manager, driver or order
// instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TeamChatKindsTest,
    ::testing::Values(TeamChatKind{"manager", [](TeamChatTransportTest& test) { return test.managerChat(); },
                                   "/api/t/biz_bakery/drivers/acct_courier/messages", false},
                      TeamChatKind{"driver", [](TeamChatTransportTest& test) { return test.driverChat(); },
                                   "/api/t/biz_bakery/driver/messages", true},
                      TeamChatKind{"order", [](TeamChatTransportTest& test) { return test.orderChat(); },
                                   "/api/t/biz_bakery/driver/orders/3/41/messages", true}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(TeamChatTransportTest, BothSidesSeeOneConversation) {
    runTask(managerChat()->send(QStringLiteral("Can you take 41?")));
    const ChatMessage answer = runTask(driverChat()->send(QStringLiteral("Yes")));
    EXPECT_EQ(answer.sender, kDriverName);
    // Marking read touches only what the other side wrote: the driver's answer gets a read time,
    // the manager's own question stays without one.
    runTask(managerChat()->markRead());
    const std::vector<ChatMessage> seen = runTask(driverChat()->list());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].fromDriver);
    EXPECT_EQ(seen[0].sender, kManagerName);
    EXPECT_EQ(seen[0].readAt, std::nullopt);
    EXPECT_TRUE(seen[1].fromDriver);
    EXPECT_TRUE(seen[1].readAt.has_value());
}

// The slash in van/2 has to be escaped in the path; as a plain slash it would split the id into
// two segments and miss the seeded conversation. The chat's key keeps the id as it is.
TEST_F(TeamChatTransportTest, ADriverIdWithASlashIsOneSegmentOfThePath) {
    control("POST", QStringLiteral("/_standin/team-chat"),
            Json{{"business", "biz_bakery"},
                 {"driver", "van/2"},
                 {"messages", Json::array({{{"body", "Van"}}})}});
    const std::shared_ptr<HttpTeamChat> chat = managerChat(QStringLiteral("van/2"));
    EXPECT_EQ(chat->key(), QStringLiteral("team:biz_bakery:van/2"));
    const std::vector<ChatMessage> listed = runTask(chat->list());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].body, QStringLiteral("Van"));
    // An id that would climb out of its segment is refused before anything is sent.
    EXPECT_EQ(standinRefusal(managerChat(QStringLiteral(".."))->list()).code(),
              QStringLiteral("client_error"));
    // One request for the two lists: the list for van/2 was sent, the one for the two dots was
    // not.
    EXPECT_EQ(wire().size(), 1u);
}

TEST_F(TeamChatTransportTest, AVoiceNoteGoesUpAndComesBackByteForByte) {
    const QByteArray audio = teamChatRecording(sounds.path(), 1);
    ASSERT_FALSE(audio.isEmpty());
    // The extra 900 microseconds are cut off and not rounded: 1,000,900 becomes 1000 milliseconds,
    // where rounding would give 1001.
    const ChatMessage sent = runTask(driverChat()->sendVoice(audio, 1'000'900us), 45s);
    EXPECT_EQ(sent.kind, QStringLiteral("voice"));
    EXPECT_EQ(sent.voiceMs, 1000);
    EXPECT_TRUE(sent.fromDriver);
    const std::vector<Json> up = recorded("POST", QStringLiteral("/api/t/biz_bakery/driver/messages/voice"));
    ASSERT_EQ(up.size(), 1u);
    // The length travels in the query and the body is the bare audio, so the received body is
    // exactly as long as the file.
    EXPECT_EQ(up[0]["query"], (Json{{"ms", "1000"}}));
    EXPECT_EQ(up[0]["bodyBytes"], audio.size());
    EXPECT_EQ(standin_client::clientHeaders(up[0])["content-type"], "audio/mp4");

    // The business plays the driver's note.
    EXPECT_EQ(runTask(managerChat()->voice(sent.id), 45s), audio);
    EXPECT_EQ(
        recorded("GET",
                 QStringLiteral("/api/t/biz_bakery/drivers/acct_courier/messages/%1/voice").arg(sent.id))
            .size(),
        1u);
}

// Fractions are cut off, then the result is held between 1 and 120000: 400 microseconds become 0
// and are raised to 1, 999,999 become 999, and 150 seconds become 150000 and are lowered to
// 120000.
TEST_F(TeamChatTransportTest, TheLengthIsWholeMillisecondsWithinTwoMinutes) {
    struct Case {
        std::chrono::microseconds length{};
        int seconds = 0;
        const char* ms = "";
    };
    const std::vector<Case> cases{
        {400us, 1, "1"}, {0us, 1, "1"}, {999'999us, 1, "999"}, {150s, 150, "120000"}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.ms);
        const QByteArray audio = teamChatRecording(sounds.path(), each.seconds);
        // Keeps the size of the recording out of the question, so the case is about the length
        // alone.
        ASSERT_LT(audio.size(), 2 * 1024 * 1024);
        const ChatMessage sent = runTask(orderChat()->sendVoice(audio, each.length), 45s);
        EXPECT_EQ(sent.voiceMs, QString::fromLatin1(each.ms).toLongLong());
        const std::vector<Json> up =
            recorded("POST", QStringLiteral("/api/t/biz_bakery/driver/orders/3/41/messages/voice"));
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0]["query"], (Json{{"ms", each.ms}}));
        // The log would otherwise still hold this upload and break the count of one in the next
        // case.
        cloud->clearRequests();
    }
}

// The first attempt is answered 401, the token is refreshed once and the same request is sent
// again. For an upload this means that the audio has to be kept until the answer, since the second
// attempt must carry all of it.
TEST_F(TeamChatTransportTest, AnExpiredTokenIsRenewedOnceForTheUploadAndTheDownload) {
    const QByteArray audio = teamChatRecording(sounds.path(), 1);
    expireAccessTokens();
    const ChatMessage sent = runTask(driverChat()->sendVoice(audio, 1s), 45s);
    const QString upPath = QStringLiteral("/api/t/biz_bakery/driver/messages/voice");
    const std::vector<Json> up = recorded("POST", upPath);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0]["status"], 401);
    EXPECT_EQ(up[1]["status"], 200);
    EXPECT_EQ(up[1]["bodyBytes"], audio.size());
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/refresh")), 1);
    // Starts the counts afresh, so the single refresh expected below belongs to the download.
    cloud->clearRequests();

    // The download runs on the manager's session, so it goes through a refresh of its own.
    expireAccessTokens();
    EXPECT_EQ(runTask(managerChat()->voice(sent.id), 45s), audio);
    const std::vector<Json> down = recorded(
        "GET", QStringLiteral("/api/t/biz_bakery/drivers/acct_courier/messages/%1/voice").arg(sent.id));
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[0]["status"], 401);
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/refresh")), 1);
}

TEST_F(TeamChatTransportTest, FailedVoiceCallsSayWhatWentWrong) {
    const QByteArray audio = teamChatRecording(sounds.path(), 1);
    // Refusals of the cloud carry its own words.
    const ApiException notAudio = standinRefusal(driverChat()->sendVoice(QByteArrayLiteral("OggS....."), 1s));
    // A refusal that comes with its own code and message is passed on as it is.
    EXPECT_EQ(notAudio.status(), 400);
    EXPECT_EQ(notAudio.code(), QStringLiteral("not_audio"));
    EXPECT_EQ(notAudio.message(), QStringLiteral("A voice note must be an MPEG-4 audio file."));
    // A one-second file said to last a minute.
    const ApiException lying = standinRefusal(driverChat()->sendVoice(audio, 60s));
    EXPECT_EQ(lying.status(), 400);
    // No message has this number, so the cloud answers 404.
    EXPECT_EQ(standinRefusal(driverChat()->voice(999'999)).status(), 404);

    // Without words of the server's, the client's own.
    cloud->fault(
        answerWith(QStringLiteral("/api/t/biz_bakery/driver/messages/voice"), 503, Json::object(), "POST"));
    // The answer is an empty object, with neither code nor message, so the client makes both from
    // the status: 503 gives http_503 and a sentence with the number in it.
    const ApiException up = standinRefusal(driverChat()->sendVoice(audio, 1s));
    EXPECT_EQ(up.status(), 503);
    EXPECT_EQ(up.code(), QStringLiteral("http_503"));
    EXPECT_EQ(up.message(), QStringLiteral("Something went wrong (503). Please try again."));
    cloud->fault(
        answerWith(QStringLiteral("/api/t/biz_bakery/driver/messages/7/voice"), 502, Json::object()));
    const ApiException down = standinRefusal(driverChat()->voice(7));
    EXPECT_EQ(down.status(), 502);
    EXPECT_EQ(down.code(), QStringLiteral("http_502"));
    // A failed download has its own sentence, different from that of a failed upload with the same
    // kind of answer.
    EXPECT_EQ(down.message(), QStringLiteral("Couldn’t get it (502). Please try again."));
    // None of the refused or failed uploads left a message behind, and the chat still works once
    // they are over.
    EXPECT_TRUE(runTask(driverChat()->list()).empty());
}

TEST_F(TeamChatTransportTest, AHugeVoiceBodyIsRefusedWithoutHanging) {
    QByteArray huge = teamChatRecording(sounds.path(), 1);
    // A real recording with 100 MiB behind it still begins as proper audio, so it is the size and
    // not the format that gets it refused.
    huge.append(QByteArray(100 * 1024 * 1024, 'a'));
    QElapsedTimer took;
    took.start();
    const ApiException refused = standinRefusal(driverChat()->sendVoice(huge, 1s));
    // A generous limit that tells a refusal from a sender stuck on a connection nobody reads any
    // more.
    EXPECT_LT(took.elapsed(), 20'000);
    // Refused at once, or the connection closed under the sender.
    EXPECT_TRUE(refused.status() == 413 || refused.status() == 0) << refused.status();
    // The chat can still make calls afterwards, and nothing of the huge note was stored.
    EXPECT_TRUE(runTask(driverChat()->list()).empty());
}

TEST_F(TeamChatTransportTest, AVeryLongConversationKeepsItsNewestMessages) {
    Json messages = Json::array();
    // Every third message is the driver's, so the list holds both sides. The number in the text
    // shows later which end was kept.
    for (int i = 1; i <= 10'000; ++i)
        messages.push_back(Json{{"body", "m" + std::to_string(i)}, {"from_driver", i % 3 == 0}});
    control("POST", QStringLiteral("/_standin/team-chat"),
            Json{{"business", "biz_bakery"}, {"driver", "acct_courier"}, {"messages", messages}});
    QElapsedTimer took;
    // Started after the seeding, so only the list itself is timed.
    took.start();
    const std::vector<ChatMessage> listed = runTask(managerChat()->list(), 20s);
    EXPECT_LT(took.elapsed(), 5000);
    ASSERT_EQ(listed.size(), kMaxListedMessages);
    // With 10,000 messages and the first kept one being m8001, the newest 2000 remain, still from
    // oldest to newest.
    EXPECT_EQ(listed.front().body, QStringLiteral("m8001"));
    EXPECT_EQ(listed.back().body, QStringLiteral("m10000"));
    EXPECT_LT(listed.front().id, listed.back().id);
}

// A missing or null list counts as an empty conversation, while a value of the wrong type is an
// error and not read as empty.
TEST_F(TeamChatTransportTest, AListAnswerIsReadByTheMessageRules) {
    const QString path = QStringLiteral("/api/t/biz_bakery/driver/messages");
    cloud->fault(answerWith(path, 200, Json::object()));
    EXPECT_TRUE(runTask(driverChat()->list()).empty());
    // Each fault is cleared before the next is set, so the call that follows meets only the answer
    // meant for it.
    cloud->clearFaults();
    cloud->fault(answerWith(path, 200, Json{{"messages", nullptr}}));
    EXPECT_TRUE(runTask(driverChat()->list()).empty());
    cloud->clearFaults();
    cloud->fault(answerWith(path, 200, Json{{"messages", Json::array({Json{{"id", 1}}, "two"})}}));
    // One entry of the wrong type fails the whole list; the valid entry before it is not returned
    // alone.
    EXPECT_THROW(runTask(driverChat()->list()), WireTypeError);
    cloud->clearFaults();
    cloud->fault(answerWith(path, 200, Json{{"messages", "none"}}));
    EXPECT_THROW(runTask(driverChat()->list()), WireTypeError);
}

} // namespace
} // namespace brenvik::drivers_testing
