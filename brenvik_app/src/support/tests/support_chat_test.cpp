#include "brenvik_app/src/support/support_chat.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/support/support_voice.h"
#include "brenvik_app/src/support/tests/support_voices.h"
#include "brenvik_environment/api_exception.h"
#include "brenvik_observability/app_monitoring.h"
#include "brenvik_remote_ui/voice/device_talk_voice.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/cloud_standin.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::support_testing {
namespace {

using platform::testing::CloudStandin;
using platform::testing::runTask;

// Takes the token by value, so the coroutine's frame holds its own copy and does not depend on the
// lambda that called it.
QCoro::Task<std::optional<QString>> supportChatToken(QString token) {
    co_return token;
}

// The outcome of a send started without waiting for it.
struct SupportSend {
    // Set on success and on a caught failure alike, so it says that the send ended, not that it
    // worked; message and failure tell which.
    bool done = false;
    std::optional<ChatMessage> message;
    QString failure;
};

// Both parameters are taken by value: the task and the shared outcome live in this coroutine's
// frame while it is suspended, even after the code that started it has returned. A UserError
// becomes text in the outcome. An exception of another type skips the last line, leaves done false
// and shows up as a timeout in settled().
QCoro::Task<void> supportFollowSend(QCoro::Task<ChatMessage> task, std::shared_ptr<SupportSend> into) {
    try {
        into->message = co_await std::move(task);
    } catch (const platform::UserError& error) {
        into->failure = error.message();
    }
    into->done = true;
}

// Encodes a real image instead of using made-up bytes, so the result starts and reads like a PNG
// wherever its content is looked at.
QByteArray supportPng() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class SupportChatTest : public ::testing::Test {
protected:
    SupportChatTest() {
        CloudStandin::Options options;
        options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
        options.seed = platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/cloud.json"));
        cloud = std::make_unique<CloudStandin>(options);
    }

    // A client signed in as that person.
    std::unique_ptr<ControlApi> apiOf(const QString& email, const QString& password) {
        // The login itself goes out with signedIn off, because there is no token yet; the token
        // source is set once the answer has given one. An answer without accessToken yields an
        // empty string, which fails the expectation and prints the whole answer, rather than
        // throwing here.
        auto api = std::make_unique<ControlApi>(cloud->url());
        RequestOptions login;
        login.signedIn = false;
        login.body = Json{{"email", email.toStdString()}, {"password", password.toStdString()}};
        const Json answer =
            runTask(api->send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/login"), login));
        const QString token = QString::fromStdString(answer.value("accessToken", std::string()));
        EXPECT_FALSE(token.isEmpty()) << answer.dump();
        api->tokenSource = [token] { return supportChatToken(token); };
        return api;
    }
    std::unique_ptr<ControlApi> ownerApi() {
        return apiOf(QStringLiteral("olivia.owen@example.test"), QStringLiteral("owner-test-password"));
    }
    std::unique_ptr<ControlApi> driverApi() {
        return apiOf(QStringLiteral("dina.driver@example.test"), QStringLiteral("driver-test-password"));
    }

    // The setup keeps a plain pointer to the client, so the caller must keep `api` alive longer
    // than the chat; the tests do so by declaring the client first. The language is handed over as
    // a function that reads the fixture's field at each call, so a test can change it without
    // building another setup.
    std::unique_ptr<SupportChat> chatOn(ControlApi& api, std::optional<qint64> ticket = std::nullopt,
                                        std::optional<QString> tenant = std::nullopt) {
        SupportChatSetup setup;
        setup.api = &api;
        setup.app = QStringLiteral("business");
        setup.page = QStringLiteral("Deliveries");
        setup.tenant = std::move(tenant);
        setup.language = [this] { return language; };
        setup.ticket = ticket;
        return std::make_unique<SupportChat>(std::move(setup));
    }

    // The support requests the stand-in saw since the last clear, as "METHOD path".
    std::vector<Json> supportRequests() {
        // Filters by path, which keeps logins out of the counts. The entries are whole request
        // records, so a test can look at the body and the query too; line() gives the short
        // "METHOD path" form of one.
        std::vector<Json> seen;
        for (const Json& each : cloud->requests())
            if (QString::fromStdString(each.value("path", std::string()))
                    .startsWith(QStringLiteral("/api/support")))
                seen.push_back(each);
        return seen;
    }
    static QString line(const Json& request) {
        return QString::fromStdString(request.value("method", std::string()) + " " +
                                      request.value("path", std::string()));
    }
    // Keeps the order in which the object yields its fields. Comparing the result with a vector
    // therefore pins the order of the fields in a request as well as their names, and fails on an
    // extra or a missing one.
    static std::vector<std::string> keysOf(const Json& object) {
        std::vector<std::string> keys;
        for (auto field = object.begin(); field != object.end(); ++field)
            keys.push_back(field.key());
        return keys;
    }

    // Starts the send and returns while it may still be on its way, which is what lets a test
    // write a second message or dispose the chat in between. The outcome is shared with the
    // follower, so it can be read safely whenever the follower finishes.
    static std::shared_ptr<SupportSend> startSend(QCoro::Task<ChatMessage> task) {
        auto outcome = std::make_shared<SupportSend>();
        followers.push_back(supportFollowSend(std::move(task), outcome));
        return outcome;
    }
    // Runs the event loop while it waits, since the answers arrive through it; a plain loop over
    // the flags would hang. Gives false if some send has not ended after 15 seconds, which the
    // callers assert on before reading the outcomes.
    static bool settled(const std::vector<std::shared_ptr<SupportSend>>& sends) {
        return QTest::qWaitFor(
            [&] {
                for (const auto& send : sends)
                    if (!send->done)
                        return false;
                return true;
            },
            15000);
    }

    // Holds back one matching request and lets later ones through at once, because the count is 1.
    // Call it before the send it is meant for.
    void delayNext(const QByteArray& method, const QString& path, std::chrono::milliseconds delay) {
        CloudStandin::Fault fault;
        fault.method = method;
        fault.path = path;
        fault.kind = CloudStandin::FaultKind::delay;
        fault.delay = delay;
        fault.count = 1;
        cloud->fault(fault);
    }

    // Belongs to the fixture, so it outlives the clients and chats, which are locals of the test
    // bodies.
    std::unique_ptr<CloudStandin> cloud;
    QString language = QStringLiteral("en");
    // Holds the running followers' tasks. It is static, so the tasks are kept beyond the fixture
    // of the test that started them.
    static inline std::vector<QCoro::Task<void>> followers;
};

// Without a ticket there is nothing to ask the service for: list, older and markRead must all
// complete on their own. The request log is checked after all three, so a single stray call from
// any of them fails the test.
TEST_F(SupportChatTest, ANewConversationAsksNothingUntilItsFirstMessage) {
    auto api = driverApi();
    auto chat = chatOn(*api);
    cloud->clearRequests();
    EXPECT_EQ(chat->key(), QStringLiteral("support:new"));
    EXPECT_FALSE(chat->ticket());
    EXPECT_FALSE(chat->ticketState()->hasTicket());
    EXPECT_EQ(chat->status(), QStringLiteral("open"));
    EXPECT_TRUE(runTask(chat->list()).empty());
    EXPECT_TRUE(runTask(chat->older(5)).empty());
    runTask(chat->markRead());
    EXPECT_TRUE(supportRequests().empty());
    EXPECT_TRUE(chat->isDriverSide());
}

// Each case uses a new chat, because the details of app, version, page and workspace go along with
// the request that opens a ticket, and a chat opens its ticket once.
TEST_F(SupportChatTest, TheFirstSendOpensTheTicketWithWhereItCameFrom) {
    struct Case {
        const char* what;
        std::optional<QString> tenant;
        QString appVersion;
    };
    // The two cases vary two things together: the workspace, which must be left out of the body
    // when there is none, and the version, where an empty application version must give way to the
    // one from the build configuration.
    const std::vector<Case> cases = {
        {"in a workspace, the running app's version", QStringLiteral("biz_bakery"), QStringLiteral("4.2.7")},
        {"without a workspace, the built version", std::nullopt, QString()},
    };
    // The application version is global to the process, so the loop's changes are undone at the
    // end for the tests that run after this one.
    const QString kept = QCoreApplication::applicationVersion();
    auto api = driverApi();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QCoreApplication::setApplicationVersion(c.appVersion);
        // Works out the expected version by the same rule: 4.2.7 in the first case, the build's
        // version in the second. The assertion below it keeps the second case from passing on two
        // empty strings.
        const QString version = c.appVersion.isEmpty() ? AppMonitoring::buildConfig().version : c.appVersion;
        ASSERT_FALSE(version.isEmpty());
        auto chat = chatOn(*api, std::nullopt, c.tenant);
        QSignalSpy changes(chat->ticketState(), &platform::Notifier::changed);
        cloud->clearRequests();
        const ChatMessage sent = runTask(chat->send(QStringLiteral("The printer stopped")));
        const std::vector<Json> seen = supportRequests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(line(seen[0]), QStringLiteral("POST /api/support"));
        const Json& body = seen[0]["body"];
        // With a workspace the expected keys are app, version, page, tenant, body; without one,
        // tenant is missing altogether rather than sent as null.
        std::vector<std::string> keys = {"app", "version", "page"};
        if (c.tenant)
            keys.push_back("tenant");
        keys.push_back("body");
        EXPECT_EQ(keysOf(body), keys);
        EXPECT_EQ(body["app"], "business");
        EXPECT_EQ(body["version"], version.toStdString());
        EXPECT_NE(body["version"], "2.1.0");
        EXPECT_EQ(body["page"], "Deliveries");
        EXPECT_EQ(body["body"], "The printer stopped");
        if (c.tenant) {
            EXPECT_EQ(body["tenant"], "biz_bakery");
        }

        // The ticket number exists once the send has completed, and key, message path and ticket
        // state must all have moved to it. The state announces this a single time, so a screen
        // that listens is not refreshed twice for one ticket.
        ASSERT_TRUE(chat->ticket());
        EXPECT_EQ(chat->key(), QStringLiteral("support:%1").arg(*chat->ticket()));
        EXPECT_EQ(chat->messagesPath(), QStringLiteral("/api/support/%1/messages").arg(*chat->ticket()));
        EXPECT_TRUE(chat->ticketState()->hasTicket());
        EXPECT_EQ(chat->ticketState()->ticketId(), *chat->ticket());
        EXPECT_EQ(changes.size(), 1);
        EXPECT_EQ(sent.body, QStringLiteral("The printer stopped"));
        EXPECT_TRUE(sent.fromDriver);
        // Reads the ticket as the service holds it, past the chat's own view. A ticket opened
        // without a workspace has a null tenant there, which is what the empty Json() stands for
        // in the comparison.
        const Json stored =
            cloud->control("GET", QStringLiteral("/_standin/support/%1").arg(*chat->ticket()));
        EXPECT_EQ(stored["version"], version.toStdString());
        EXPECT_EQ(stored["tenant"], c.tenant ? Json(c.tenant->toStdString()) : Json());
        // The conversation now lists the message it sent.
        const std::vector<ChatMessage> listed = runTask(chat->list());
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].id, sent.id);
    }
    QCoreApplication::setApplicationVersion(kept);
}

// The second text must wait for the first one's answer, because until then there is no ticket to
// address it to. Were both sent at once, each would open a ticket of its own and the conversation
// would be split in two.
TEST_F(SupportChatTest, TwoTextsAtOnceInANewConversationOpenOneTicket) {
    auto api = driverApi();
    auto chat = chatOn(*api);
    cloud->clearRequests();
    // The first one takes a while, so the second is written while it is on its way.
    delayNext("POST", QStringLiteral("/api/support"), std::chrono::milliseconds(300));
    const auto first = startSend(chat->send(QStringLiteral("Hello")));
    const auto second = startSend(chat->send(QStringLiteral("Are you there?")));
    ASSERT_TRUE(settled({first, second}));
    ASSERT_TRUE(first->message) << first->failure.toStdString();
    ASSERT_TRUE(second->message) << second->failure.toStdString();
    ASSERT_TRUE(chat->ticket());
    // The order of the log shows the waiting: the opening request with "Hello", then a plain
    // message to the new ticket. The second body holds the text alone, without app, version or
    // page, since those belong to the opening request.
    const std::vector<Json> seen = supportRequests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(line(seen[0]), QStringLiteral("POST /api/support"));
    EXPECT_EQ(seen[0]["body"]["body"], "Hello");
    EXPECT_EQ(line(seen[1]), QStringLiteral("POST /api/support/%1/messages").arg(*chat->ticket()));
    EXPECT_EQ(seen[1]["body"], (Json{{"body", "Are you there?"}}));
    EXPECT_LT(first->message->id, second->message->id);
    const Json kept = cloud->control("GET", QStringLiteral("/_standin/support/%1").arg(*chat->ticket()));
    EXPECT_EQ(kept["messages"].size(), 2u);
}

// A failed opening must not take the queued message down with it, nor leave the chat stuck waiting
// for a ticket that will not come.
TEST_F(SupportChatTest, AFailedFirstSendFailsAloneAndTheNextOpensTheTicket) {
    auto api = driverApi();
    auto chat = chatOn(*api);
    CloudStandin::Fault refusal;
    refusal.method = "POST";
    refusal.path = QStringLiteral("/api/support");
    refusal.kind = CloudStandin::FaultKind::answer;
    refusal.status = 503;
    refusal.body = R"({"error": {"code": "unavailable", "message": "Support is resting."}})";
    // One refusal: it hits the first send, and the second one's request to the same path is
    // answered normally.
    refusal.count = 1;
    cloud->fault(refusal);
    cloud->clearRequests();
    const auto first = startSend(chat->send(QStringLiteral("One")));
    const auto second = startSend(chat->send(QStringLiteral("Two")));
    ASSERT_TRUE(settled({first, second}));
    EXPECT_FALSE(first->message);
    EXPECT_EQ(first->failure, QStringLiteral("Support is resting."));
    ASSERT_TRUE(second->message) << second->failure.toStdString();
    ASSERT_TRUE(chat->ticket());
    std::vector<QString> lines;
    for (const Json& each : supportRequests())
        lines.push_back(line(each));
    // Both requests go to the opening path. After the refusal there is still no ticket, so the
    // second text opens it, and the refused one is not sent again on its own.
    EXPECT_EQ(lines, (std::vector<QString>{QStringLiteral("POST /api/support"),
                                           QStringLiteral("POST /api/support")}));
}

// The seeded ticket 51 holds messages 1 to 60 and a page holds 50. The first list therefore gives
// 11 to 60, and asking for those before 11 gives the remaining 1 to 10.
TEST_F(SupportChatTest, OlderPagesStayInTheListSortedById) {
    auto api = ownerApi();
    auto chat = chatOn(*api, 51);
    const std::vector<ChatMessage> newest = runTask(chat->list());
    ASSERT_EQ(newest.size(), 50u);
    EXPECT_EQ(newest.front().id, 11);
    EXPECT_EQ(newest.back().id, 60);
    cloud->clearRequests();
    const std::vector<ChatMessage> older = runTask(chat->older(newest.front().id));
    const std::vector<Json> seen = supportRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(line(seen[0]), QStringLiteral("GET /api/support/51/messages"));
    // The bound is exclusive: before=11 answers up to message 10, so the two pages meet without a
    // gap or a duplicate.
    EXPECT_EQ(seen[0]["query"], (Json{{"before", "11"}}));
    ASSERT_EQ(older.size(), 10u);
    for (std::size_t i = 0; i < older.size(); ++i)
        EXPECT_EQ(older[i].id, qint64(i + 1));
    // A later refresh answers only the newest page, yet the list keeps what was fetched before.
    const std::vector<ChatMessage> all = runTask(chat->list());
    // 10 older and 50 refreshed messages make 60, in the order of their ids. A list that simply
    // replaced its content with the newest page would have 50 here, and one that appended without
    // merging would hold duplicates.
    ASSERT_EQ(all.size(), 60u);
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].id, qint64(i + 1));
    // The seeded conversation alternates: the person's own messages and the team's, with its name.
    EXPECT_TRUE(all[0].fromDriver);
    EXPECT_FALSE(all[1].fromDriver);
    EXPECT_EQ(all[1].sender, QStringLiteral("Sam from Brenvik support"));
}

// Follows one ticket through its states: answered, open after the person writes, answered after a
// reply, closed by the desk, open once more. Changes made by the desk reach the chat with the next
// list(), while the person's own send updates the status by itself.
TEST_F(SupportChatTest, AnAnsweredTicketShowsSoUntilThePersonWritesAgain) {
    auto api = ownerApi();
    auto chat = chatOn(*api, 51);
    runTask(chat->list());
    EXPECT_EQ(chat->status(), QStringLiteral("answered"));
    runTask(chat->send(QStringLiteral("Thanks, one more thing")));
    EXPECT_EQ(chat->status(), QStringLiteral("open"));
    cloud->control("POST", QStringLiteral("/_standin/support/51/reply"),
                   Json{{"body", "Here you go"}, {"sender", "Mina"}});
    const std::vector<ChatMessage> listed = runTask(chat->list());
    EXPECT_EQ(chat->status(), QStringLiteral("answered"));
    EXPECT_EQ(listed.back().body, QStringLiteral("Here you go"));
    EXPECT_EQ(listed.back().sender, QStringLiteral("Mina"));
    EXPECT_FALSE(listed.back().fromDriver);
    // A closed ticket still takes the person's message: the service decides.
    cloud->control("POST", QStringLiteral("/_standin/support/51/status"), Json{{"status", "closed"}});
    runTask(chat->list());
    EXPECT_EQ(chat->status(), QStringLiteral("closed"));
    runTask(chat->send(QStringLiteral("Reopen please")));
    EXPECT_EQ(chat->status(), QStringLiteral("open"));
    // Reading marks the team's messages read.
    runTask(chat->markRead());
    // The last message is the person's "Reopen please", so the one before it is the team's "Here
    // you go", the newest message that reading can mark.
    const std::vector<ChatMessage> read = runTask(chat->list());
    EXPECT_TRUE(read[read.size() - 2].readAt.has_value());
}

// The first send is held back for 500 ms, so dispose() comes while it is on its way and the second
// is still queued behind it. The two must end differently: the one has left and gets its answer,
// the other must not leave any more.
TEST_F(SupportChatTest, AfterDisposeSendsFailWithoutARequestAndLateAnswersChangeNothing) {
    auto api = driverApi();
    auto chat = chatOn(*api);
    delayNext("POST", QStringLiteral("/api/support"), std::chrono::milliseconds(500));
    cloud->clearRequests();
    const auto first = startSend(chat->send(QStringLiteral("Opening")));
    const auto queued = startSend(chat->send(QStringLiteral("Queued")));
    // Watches from after the sends were started, so the count covers what dispose() and the late
    // answer do.
    QSignalSpy changes(chat->ticketState(), &platform::Notifier::changed);
    chat->dispose();
    EXPECT_TRUE(chat->closed());
    ASSERT_TRUE(settled({first, queued}));
    // The request already on its way went through; its answer no longer opens the ticket here.
    EXPECT_TRUE(first->message);
    EXPECT_FALSE(chat->ticket());
    EXPECT_EQ(chat->key(), QStringLiteral("support:new"));
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(queued->failure, QStringLiteral("This support conversation is closed."));
    const auto after = startSend(chat->sendPhoto(supportPng()));
    ASSERT_TRUE(settled({after}));
    EXPECT_EQ(after->failure, QStringLiteral("This support conversation is closed."));
    // The single request is the opening one. Neither the queued text nor the photo sent after
    // dispose() reached the service.
    EXPECT_EQ(supportRequests().size(), 1u);
}

// Goes the whole way from microphone to service and back: recorder, WAV clip, base64 in the
// request, and the clip fetched again by message id.
TEST_F(SupportChatTest, AVoiceMessageSendsTheWavInBase64WithTheLanguageAndNoLength) {
    const QByteArray samples = spokenSamples(QStringLiteral("the card reader will not connect"), 0.3);
    HeldMicrophone* microphone = nullptr;
    // Puts a microphone that plays prepared samples behind the talk voice, so no real device is
    // needed. It is in place before the recorder starts, since start() is where the microphone
    // gets made, as the assertion after it confirms.
    TalkVoiceSwap swap([&microphone, samples] {
        DeviceTalkVoice::Parts parts;
        // The returned pointer owns the microphone; the raw one is kept just to watch how much has
        // been delivered. It is read for the last time before stop(), while the capture is still
        // running.
        parts.makeMicrophone = [&microphone, samples]() -> std::unique_ptr<Microphone> {
            auto made = std::make_unique<HeldMicrophone>(samples);
            microphone = made.get();
            return made;
        };
        return std::unique_ptr<TalkVoice>(std::make_unique<DeviceTalkVoice>(std::move(parts)));
    });
    SupportVoiceRecorder recorder;
    ASSERT_TRUE(runTask(recorder.start()));
    ASSERT_TRUE(microphone);
    // Waits until every sample has been handed over. Stopping earlier would give a shorter clip,
    // and the size check below, samples plus the 44-byte header, would depend on timing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return microphone->delivered == samples.size(); }, 5000));
    const std::optional<RecordedVoice> recorded = runTask(recorder.stop());
    ASSERT_TRUE(recorded);
    ASSERT_EQ(recorded->audio.size(), samples.size() + 44);

    language = QStringLiteral("fa");
    auto api = ownerApi();
    auto chat = chatOn(*api, 50);
    cloud->clearRequests();
    const ChatMessage sent = runTask(chat->sendVoice(recorded->audio, recorded->length));
    const std::vector<Json> seen = supportRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(line(seen[0]), QStringLiteral("POST /api/support/50/messages"));
    const Json& body = seen[0]["body"];
    // The length goes into sendVoice() but not into the request; the three keys are all that is
    // sent, and the service works the length out from the clip.
    EXPECT_EQ(keysOf(body), (std::vector<std::string>{"kind", "audio", "lang"}));
    EXPECT_EQ(body["kind"], "voice");
    EXPECT_EQ(body["lang"], "fa");
    // Decodes strictly, so a stray character in what was sent fails the assertion instead of being
    // skipped over.
    const QByteArray::FromBase64Result audio = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(body["audio"].get<std::string>()), QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio.decoded, recorded->audio);
    EXPECT_EQ(sent.kind, QStringLiteral("voice"));
    // 16 kHz at two bytes a sample is 32000 bytes a second, so 32 bytes a millisecond: 3200 bytes
    // of samples would be 100 ms. The header is not counted.
    EXPECT_EQ(sent.voiceMs, std::llround(double(samples.size()) / 32.0));
    EXPECT_FALSE(sent.body.isEmpty());
    // The clip comes back as it went.
    EXPECT_EQ(runTask(chat->voice(sent.id)), recorded->audio);
}

// Compares the whole body, so a photo message must carry its kind and its picture and nothing
// else. The media path then has to give back the very same bytes, not a re-encoded image.
TEST_F(SupportChatTest, APhotoGoesInBase64AndComesBackAsMedia) {
    auto api = ownerApi();
    auto chat = chatOn(*api, 50);
    const QByteArray png = supportPng();
    cloud->clearRequests();
    const ChatMessage sent = runTask(chat->sendPhoto(png));
    const std::vector<Json> seen = supportRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["body"], (Json{{"kind", "photo"}, {"photo", png.toBase64().toStdString()}}));
    EXPECT_EQ(sent.kind, QStringLiteral("photo"));
    EXPECT_EQ(runTask(api->getBytes(chat->messagesPath() + QStringLiteral("/%1/media").arg(sent.id))), png);
}

// What the stand-in's support desk refuses.
TEST_F(SupportChatTest, TheDeskRefusesWhatItCannotKeep) {
    auto api = ownerApi();
    // A well-formed clip of 3200 sample bytes, a tenth of a second, from which the two damaged
    // ones are made by changing one byte each.
    const QByteArray wav = DeviceTalkVoice::wavOf(QByteArray(3200, '\5'));
    QByteArray riffLies = wav;
    // Byte 4 is the low byte of the RIFF size, which counts the file without its first 8 bytes:
    // 3244 - 8 = 3236 becomes 3237, one more than there is.
    riffLies[4] = char(riffLies[4] + 1);
    QByteArray dataLies = wav;
    // Byte 40 is the low byte of the data size: 3200 becomes 3202. That is still a whole number of
    // 16-bit samples, so it is the mismatch with the file that must be noticed, not an odd length.
    dataLies[40] = char(dataLies[40] + 2);
    const auto voice = [](const QByteArray& bytes) {
        return Json{{"kind", "voice"}, {"audio", bytes.toBase64().toStdString()}, {"lang", "en"}};
    };
    // Begins like a JPEG, so it gets past the check of the format and is refused for its size: 4
    // bytes more than 10 MB.
    QByteArray hugeJpeg = QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(10 * 1024 * 1024, '\0');
    struct Case {
        const char* what;
        QByteArray method;
        QString path;
        Json body;
        int status;
        QString message;
    };
    const std::vector<Case> cases = {
        {"base64 with a stray character", "POST", QStringLiteral("/api/support/50/messages"),
         Json{{"kind", "voice"}, {"audio", "UklGR*==="}, {"lang", "en"}}, 400,
         QStringLiteral("\"audio\" must be the clip in base64.")},
        {"a RIFF size that lies", "POST", QStringLiteral("/api/support/50/messages"), voice(riffLies), 400,
         QStringLiteral("The voice clip is not a whole WAV file.")},
        {"a data size that lies", "POST", QStringLiteral("/api/support/50/messages"), voice(dataLies), 400,
         QStringLiteral("The voice clip is not a whole WAV file.")},
        {"a language it does not transcribe", "POST", QStringLiteral("/api/support/50/messages"),
         Json{{"kind", "voice"}, {"audio", wav.toBase64().toStdString()}, {"lang", "de"}}, 400,
         QStringLiteral("\"lang\" must be \"en\" or \"fa\".")},
        {"a GIF", "POST", QStringLiteral("/api/support/50/messages"),
         Json{{"kind", "photo"}, {"photo", QByteArray("GIF89a....").toBase64().toStdString()}}, 400,
         QStringLiteral("Please choose a JPEG or PNG photo.")},
        {"a photo over 10 MB", "POST", QStringLiteral("/api/support/50/messages"),
         Json{{"kind", "photo"}, {"photo", hugeJpeg.toBase64().toStdString()}}, 400,
         QStringLiteral("That photo is too big. Please choose a smaller one.")},
        {"an empty text", "POST", QStringLiteral("/api/support/50/messages"), Json{{"body", "  "}}, 400,
         QStringLiteral("Write a message first.")},
        {"a ticket number that is no number", "GET", QStringLiteral("/api/support/5%2E0/messages"), Json(),
         400, QStringLiteral("\"id\" must be a number.")},
        {"another person's ticket", "GET", QStringLiteral("/api/support/51/messages"), Json(), 404,
         QString()},
        {"a first message from an unknown app", "POST", QStringLiteral("/api/support"),
         Json{{"app", "kiosk"}, {"version", "1"}, {"page", "Home"}, {"body", "Hi"}}, 400,
         QStringLiteral("\"app\" must be \"business\" or \"customer\".")},
    };
    auto driver = driverApi();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The asker is picked by the start of the case's description. Rewording "another person's
        // ticket" would make the owner ask for their own ticket 51, which is not refused.
        ControlApi& asker = QString::fromUtf8(c.what).startsWith(QStringLiteral("another")) ? *driver : *api;
        RequestOptions options;
        // The cases with a null body are GET requests and go out without one.
        if (!c.body.is_null())
            options.body = c.body;
        try {
            runTask(asker.send(c.method, c.path, options));
            // Records the failure and lets the loop go on, so one case that is wrongly accepted
            // does not hide the rest.
            ADD_FAILURE() << "it was taken";
        } catch (const ApiException& refusal) {
            EXPECT_EQ(refusal.status(), c.status);
            // An empty message in a case means that only the status is compared.
            if (!c.message.isEmpty()) {
                EXPECT_EQ(refusal.message(), c.message);
            }
        }
    }
    // Nothing refused was kept.
    const Json kept = cloud->control("GET", QStringLiteral("/_standin/support/50"));
    EXPECT_TRUE(kept["messages"].empty());
}

// The seed gives the owner 51 tickets, one more than a page: 51 down to 2 on the first, and number
// 1 alone on the second. As with messages, before=2 leaves out ticket 2 itself.
TEST_F(SupportChatTest, TheTicketListPagesFiftyAtATimeNewestFirst) {
    auto api = ownerApi();
    const Json first = runTask(api->send(QByteArrayLiteral("GET"), QStringLiteral("/api/support")));
    ASSERT_EQ(first["tickets"].size(), 50u);
    EXPECT_EQ(first["tickets"][0]["id"], 51);
    EXPECT_EQ(first["tickets"][0]["status"], "answered");
    EXPECT_EQ(first["tickets"][49]["id"], 2);
    RequestOptions older;
    older.query = QMap<QString, QString>{{QStringLiteral("before"), QStringLiteral("2")}};
    const Json rest = runTask(api->send(QByteArrayLiteral("GET"), QStringLiteral("/api/support"), older));
    ASSERT_EQ(rest["tickets"].size(), 1u);
    EXPECT_EQ(rest["tickets"][0]["id"], 1);
    EXPECT_EQ(rest["tickets"][0]["status"], "closed");
    EXPECT_TRUE(rest["tickets"][0]["updated_at"].is_string());
    // Someone else's list holds none of them.
    auto driver = driverApi();
    EXPECT_TRUE(
        runTask(driver->send(QByteArrayLiteral("GET"), QStringLiteral("/api/support")))["tickets"].empty());
}

} // namespace
} // namespace brenvik::support_testing
