/*
 * Checks team chat in two layers: the reader that finds a recording's length in MPEG-4 bytes, and
 * the HTTP routes through which a business and its drivers exchange text and voice. The helpers
 * build small files of a known length, which serve both layers. The route tests run a server each
 * and sign in as different accounts, often to see one conversation from both sides. Order labels
 * and ready-made conversations are laid through the control route.
 */
#include "tools/standins/cloud/routes/team_chat_audio.h"
#include "tools/standins/cloud/tests/standin_calls.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

// An MPEG-4 box is a 32-bit big-endian size, a four-letter type and the content. The size counts
// its own eight header bytes: ftyp with four bytes of content says 12. Exactly four characters of
// type are copied, so it must have that many.
QByteArray teamChatBox(const char* type, const QByteArray& content) {
    QByteArray box(8, '\0');
    qToBigEndian<quint32>(quint32(8 + content.size()), box.data());
    box.replace(4, 4, QByteArray(type, 4));
    return box + content;
}

// A small MPEG-4 file whose movie header says `durationMs`, its movie box after the media as recorders
// write it; version 1 headers carry 64-bit times.
QByteArray teamChatMp4(qint64 durationMs, int version = 0) {
    // Holds the movie header up to the end of its duration: 20 bytes with 32-bit times, 32 with
    // 64-bit ones. The first byte is the version, which tells a reader the layout that follows.
    QByteArray header(version == 1 ? 32 : 20, '\0');
    header[0] = char(version);
    if (version == 1) {
        // The scale is in ticks per second, so 48000 makes 48 ticks a millisecond: 61250 ms is
        // written as 2940000. A reader that ignored the scale would fail here, but not in the
        // other branch, where a tick is a millisecond.
        qToBigEndian<quint32>(48000, header.data() + 20);
        qToBigEndian<quint64>(quint64(durationMs) * 48, header.data() + 24);
    } else {
        qToBigEndian<quint32>(1000, header.data() + 12);
        qToBigEndian<quint32>(quint32(durationMs), header.data() + 16);
    }
    // The literal form keeps the zero bytes in the middle; a plain C string would end at the
    // first. The boxes take 24, 308 and 116 bytes, 448 in all.
    return teamChatBox("ftyp", QByteArrayLiteral("M4A \0\0\0\0M4A isom")) +
           teamChatBox("mdat", QByteArray(300, 'a')) +
           teamChatBox("moov", teamChatBox("mvhd", header + QByteArray(80, '\0')));
}

TEST(TeamChatAudio, ReadsTheMovieHeadersDuration) {
    EXPECT_TRUE(cloud_standin::isMpeg4File(teamChatMp4(1500)));
    EXPECT_EQ(cloud_standin::mpeg4DurationMs(teamChatMp4(1500)), 1500);
    EXPECT_EQ(cloud_standin::mpeg4DurationMs(teamChatMp4(61'250, 1)), 61'250);
    EXPECT_FALSE(cloud_standin::isMpeg4File(QByteArrayLiteral("OggS\0\0\0\0\0\0")));
    // Sizes that run past the file, a file cut short and one without a movie have no duration.
    QByteArray lying = teamChatMp4(1500);
    // The size field sits four bytes before the type. Set to 0x7FFFFFFF it points far beyond the
    // 448 bytes there are, so the reader can't step over this box to the movie behind it.
    qToBigEndian<quint32>(0x7FFFFFFF, lying.data() + lying.indexOf("mdat") - 4);
    EXPECT_EQ(cloud_standin::mpeg4DurationMs(lying), std::nullopt);
    // ftyp and mdat take 332 bytes, so 340 keeps the eight header bytes of moov and nothing of its
    // content.
    EXPECT_EQ(cloud_standin::mpeg4DurationMs(teamChatMp4(1500).left(340)), std::nullopt);
    EXPECT_EQ(cloud_standin::mpeg4DurationMs(teamChatBox("ftyp", "M4A ")), std::nullopt);
}

class CloudStandinTeamChatTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    // Takes the body by value and adds the business, so callers give only what they lay and their
    // own object stays unchanged.
    Json lay(Json body) {
        body["business"] = "biz_bakery";
        return cloud.control("POST", QStringLiteral("/_standin/team-chat"), body);
    }
    // The length goes into the query as the text given, so a test can claim an empty or malformed
    // one. The content type is fixed, which leaves a wrong file to be recognised by its bytes.
    Answer voiceUp(const QString& base, const QByteArray& audio, const QString& ms, const QString& bearer) {
        return calls.raw("POST", base + QStringLiteral("/voice?ms=") + ms, audio,
                         {{"authorization", "Bearer " + bearer.toLatin1()}, {"content-type", "audio/mp4"}});
    }

    // The manager's path names the driver, while the driver's own path takes the driver from the
    // bearer token. For acct_courier both lead to the same conversation; the order path leads to a
    // separate one.
    const QString managerBase = QStringLiteral("/api/t/biz_bakery/drivers/acct_courier/messages");
    const QString driverBase = QStringLiteral("/api/t/biz_bakery/driver/messages");
    const QString orderBase = QStringLiteral("/api/t/biz_bakery/driver/orders/3/41/messages");
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinTeamChatTest, BothSidesTalkAndReadEachOther) {
    const QString owner = access("acct_owner");
    const QString courier = access("acct_courier");
    const Answer sent = calls.post(managerBase, Json{{"body", "Can you take 41?"}}, owner);
    ASSERT_EQ(sent.status, 200) << sent.body.constData();
    EXPECT_EQ(sent.json["from_driver"], false);
    EXPECT_EQ(sent.json["sender"], "Olivia Owen");
    EXPECT_EQ(sent.json["kind"], "text");
    EXPECT_EQ(sent.json["read_at"], nullptr);
    EXPECT_EQ(sent.json["order"], nullptr);

    // The business's label wins: the driver's "made up" is dropped for the laid one. Order 42 has
    // no laid label, so its number serves as one.
    lay(Json{{"order_labels", Json::array({Json{{"app", 3}, {"order", 41}, {"label", "#41 Ana"}}})}});
    const Answer about = calls.post(
        driverBase,
        Json{{"order", Json{{"app", 3}, {"order", 41}, {"label", "made up"}}}, {"body", " On it "}}, courier);
    ASSERT_EQ(about.status, 200) << about.body.constData();
    EXPECT_EQ(about.json["from_driver"], true);
    EXPECT_EQ(about.json["body"], " On it ");
    EXPECT_EQ(about.json["order"], Json::parse(R"({"app": 3, "order": 41, "label": "#41 Ana"})"));
    const Answer unknown = calls.post(driverBase, Json{{"order", Json{{"app", 3}, {"order", 42}}}}, courier);
    EXPECT_EQ(unknown.json["order"]["label"], "Order 42");

    // The driver reads the business's message; their own stay unread until the business reads them.
    ASSERT_EQ(calls.call("POST", driverBase + QStringLiteral("/read"), std::nullopt, courier).status, 200);
    // Entry 0 is the business's message and entries 1 and 2 are the driver's, so reading as the
    // driver may mark only the first.
    const Json seenByDriver = calls.call("GET", driverBase, std::nullopt, courier).json["messages"];
    ASSERT_EQ(seenByDriver.size(), 3u);
    EXPECT_TRUE(seenByDriver[0]["read_at"].is_string());
    EXPECT_EQ(seenByDriver[1]["read_at"], nullptr);
    ASSERT_EQ(calls.call("POST", managerBase + QStringLiteral("/read"), std::nullopt, owner).status, 200);
    const Json seenByManager = calls.call("GET", managerBase, std::nullopt, owner).json["messages"];
    EXPECT_EQ(seenByManager, calls.call("GET", driverBase, std::nullopt, courier).json["messages"]);
    EXPECT_TRUE(seenByManager[2]["read_at"].is_string());

    // The order chat is a conversation of its own.
    EXPECT_EQ(calls.call("GET", orderBase, std::nullopt, courier).json["messages"], Json::array());
}

TEST_F(CloudStandinTeamChatTest, OnlyTheRightPeopleReachAConversation) {
    struct Case {
        QByteArray method;
        QString path;
        const char* account;
        int status;
    };
    // 403 means the caller may not use that path; 404 means the path names someone who has no
    // driver chat with that business. An app of x or an order of 0 gives 400. The last two rows
    // show that the right driver and an admin do get in.
    const std::vector<Case> cases{
        {"GET", QStringLiteral("/api/t/biz_bakery/drivers/acct_courier/messages"), "acct_courier", 403},
        {"GET", QStringLiteral("/api/t/biz_bakery/driver/messages"), "acct_owner", 403},
        {"GET", QStringLiteral("/api/t/biz_bakery/driver/orders/3/41/messages"), "acct_admin", 403},
        {"GET", QStringLiteral("/api/t/biz_cafe/driver/messages"), "acct_courier", 403},
        {"GET", QStringLiteral("/api/t/biz_bakery/drivers/acct_driver/messages"), "acct_owner", 404},
        {"GET", QStringLiteral("/api/t/biz_bakery/drivers/acct_baker/messages"), "acct_owner", 404},
        {"GET", QStringLiteral("/api/t/biz_bakery/driver/orders/x/41/messages"), "acct_courier", 400},
        {"GET", QStringLiteral("/api/t/biz_bakery/driver/orders/3/0/messages"), "acct_courier", 400},
        {"GET", QStringLiteral("/api/t/biz_cafe/driver/messages"), "acct_driver", 200},
        {"GET", QStringLiteral("/api/t/biz_bakery/drivers/acct_courier/messages"), "acct_admin", 200},
    };
    for (const Case& each : cases)
        EXPECT_EQ(calls.call(each.method, each.path, std::nullopt, access(each.account)).status, each.status)
            << each.path.toStdString() << " as " << each.account;
    EXPECT_EQ(calls.call("GET", driverBase).status, 401);

    // The other driver of another business never sees this driver's chat.
    const QString courier = access("acct_courier");
    // Something has to be in the bakery chat first, or the empty list below would prove nothing.
    calls.post(driverBase, Json{{"body", "Mine"}}, courier);
    EXPECT_EQ(calls
                  .call("GET", QStringLiteral("/api/t/biz_cafe/driver/messages"), std::nullopt,
                        access("acct_driver"))
                  .json["messages"],
              Json::array());
}

TEST_F(CloudStandinTeamChatTest, MessagesOfTheWrongShapeAreRefused) {
    const QString courier = access("acct_courier");
    // In turn: nothing to say, only spaces, a number for text, one character too many, an app
    // number given as text, an order without its number, and an order that is no object.
    const std::vector<Json> bad{
        Json::object(),
        Json{{"body", "   "}},
        Json{{"body", 12}},
        Json{{"body", std::string(2001, 'x')}},
        Json{{"order", Json{{"app", "3"}, {"order", 41}}}},
        Json{{"order", Json{{"app", 3}}}},
        Json{{"order", "41"}},
    };
    for (const Json& body : bad)
        EXPECT_EQ(calls.post(driverBase, body, courier).status, 400) << body.dump();
    // 2000 characters outside the basic plane are still 2000 characters.
    QString longest;
    // Each round adds one character of four UTF-8 bytes and two UTF-16 units. The text ends up
    // 4000 units and 8000 bytes long, so only a limit counted in code points lets it through.
    for (int i = 0; i < 2000; ++i)
        longest += QString::fromUtf8("\xF0\x9F\x9A\x97");
    EXPECT_EQ(calls.post(driverBase, Json{{"body", longest.toStdString()}}, courier).status, 200);
    EXPECT_EQ(calls.call("GET", driverBase, std::nullopt, courier).json["messages"].size(), 1u);
}

TEST_F(CloudStandinTeamChatTest, AVoiceNoteGoesUpAndComesBackAsItWas) {
    const QString courier = access("acct_courier");
    const QByteArray audio = teamChatMp4(2400);
    const Answer up = voiceUp(orderBase, audio, QStringLiteral("2400"), courier);
    ASSERT_EQ(up.status, 200) << up.body.constData();
    EXPECT_EQ(up.json["kind"], "voice");
    EXPECT_EQ(up.json["voice_ms"], 2400);
    EXPECT_EQ(up.json["from_driver"], true);
    const QString id = QString::number(up.json["id"].get<qint64>());
    const Answer down = calls.call("GET", orderBase + QStringLiteral("/") + id + QStringLiteral("/voice"),
                                   std::nullopt, courier);
    ASSERT_EQ(down.status, 200);
    EXPECT_EQ(down.body, audio);
    EXPECT_EQ(down.contentType, "audio/mp4");

    // Not in another conversation, not for a text message, not for an unknown id.
    const Answer text = calls.post(orderBase, Json{{"body", "Outside"}}, courier);
    // The first path asks for a real voice id under the driver's general chat, so a lookup by id
    // alone would wrongly answer it. A malformed id gives 404, like an unknown one.
    for (const QString& path :
         {driverBase + QStringLiteral("/") + id + QStringLiteral("/voice"),
          orderBase + QStringLiteral("/") + QString::number(text.json["id"].get<qint64>()) +
              QStringLiteral("/voice"),
          orderBase + QStringLiteral("/999999/voice"), orderBase + QStringLiteral("/x/voice")})
        EXPECT_EQ(calls.call("GET", path, std::nullopt, courier).status, 404) << path.toStdString();
}

TEST_F(CloudStandinTeamChatTest, OnlyTheNewestVoiceNotesKeepTheirSound) {
    const QString courier = access("acct_courier");
    std::vector<qint64> ids;
    // Seventeen is one more than the sixteen recordings kept: after the last upload the first
    // one's sound is gone and the second's is still there.
    for (int i = 0; i < 17; ++i) {
        // Each file has its own header length, 1000 to 1016 ms, so the bytes that come back tell
        // which upload they are. The claimed 1000 is close enough for all of them.
        const Answer up = voiceUp(driverBase, teamChatMp4(1000 + i), QStringLiteral("1000"), courier);
        ASSERT_EQ(up.status, 200) << up.body.constData();
        ids.push_back(up.json["id"].get<qint64>());
    }
    const auto fetch = [&](qint64 id) {
        return calls.call("GET", driverBase + QStringLiteral("/%1/voice").arg(id), std::nullopt, courier);
    };
    EXPECT_EQ(fetch(ids.front()).status, 404);
    EXPECT_EQ(fetch(ids[1]).body, teamChatMp4(1001));
    EXPECT_EQ(fetch(ids.back()).body, teamChatMp4(1016));
    // The messages themselves stay.
    EXPECT_EQ(calls.call("GET", driverBase, std::nullopt, courier).json["messages"].size(), 17u);
}

TEST_F(CloudStandinTeamChatTest, AVoiceNoteThatIsNotWhatItClaimsIsRefused) {
    const QString courier = access("acct_courier");
    struct Case {
        const char* name;
        QByteArray audio;
        QString ms;
        int status;
    };
    // The claim may differ a little from the file: 1900 passes for a 1000 ms file, 60000 doesn't.
    // 120000 is still allowed, 120001 isn't, and 1e3 is refused although it could be read as 1000.
    // The oversized body is 2 MiB plus 448 bytes and gets 413 rather than 400.
    const std::vector<Case> cases{
        {"not an MPEG-4 file", QByteArrayLiteral("OggS not an mp4 at all"), QStringLiteral("1000"), 400},
        {"no length", teamChatMp4(1000), QString(), 400},
        {"a length that is no number", teamChatMp4(1000), QStringLiteral("1e3"), 400},
        {"a length of nothing", teamChatMp4(1000), QStringLiteral("0"), 400},
        {"a length past two minutes", teamChatMp4(1000), QStringLiteral("120001"), 400},
        {"far longer than the file", teamChatMp4(1000), QStringLiteral("60000"), 400},
        {"rounded up a little", teamChatMp4(1000), QStringLiteral("1900"), 200},
        {"the longest", teamChatMp4(120'000, 1), QStringLiteral("120000"), 200},
        {"just over two megabytes", teamChatMp4(1000) + QByteArray(2 * 1024 * 1024, 'a'),
         QStringLiteral("900"), 413},
    };
    for (const Case& each : cases) {
        const Answer answer = voiceUp(driverBase, each.audio, each.ms, courier);
        EXPECT_EQ(answer.status, each.status) << each.name << ": " << answer.body.constData();
    }
    // Only the two accepted cases left a message.
    EXPECT_EQ(calls.call("GET", driverBase, std::nullopt, courier).json["messages"].size(), 2u);
}

TEST_F(CloudStandinTeamChatTest, AHugeVoiceBodyIsRefusedWithoutWaitingForIt) {
    const QString courier = access("acct_courier");
    QElapsedTimer took;
    // Started before the 100 MiB body is built, so the 8 second bound covers building it as well
    // as sending it.
    took.start();
    const Answer answer = voiceUp(driverBase, teamChatMp4(1000) + QByteArray(100 * 1024 * 1024, 'a'),
                                  QStringLiteral("1000"), courier);
    // Answered 413 at once, or the connection closed under the sender: either way nothing is stored.
    EXPECT_TRUE(answer.status == 413 || answer.status == 0) << answer.status;
    EXPECT_LT(took.elapsed(), 8000);
    EXPECT_EQ(calls.call("GET", driverBase, std::nullopt, courier).json["messages"], Json::array());
}

TEST_F(CloudStandinTeamChatTest, LaidConversationsAreKeptToTheNewestFiveThousand) {
    Json messages = Json::array();
    // Numbered from 1, so dropping the oldest 1000 leaves m1001 to m6000. Even ones are from the
    // driver, which makes the last one a driver's.
    for (int i = 1; i <= 6000; ++i)
        messages.push_back(Json{{"body", "m" + std::to_string(i)}, {"from_driver", i % 2 == 0}});
    const Json laid = lay(Json{{"driver", "acct_courier"}, {"messages", messages}});
    EXPECT_EQ(laid["count"], 5000);
    const Json listed = calls.call("GET", managerBase, std::nullopt, access("acct_owner")).json["messages"];
    ASSERT_EQ(listed.size(), 5000u);
    EXPECT_EQ(listed.front()["body"], "m1001");
    EXPECT_EQ(listed.back()["body"], "m6000");
    EXPECT_EQ(listed.back()["from_driver"], true);

    // A driver id no member holds is reachable once a conversation is laid for it.
    lay(Json{{"driver", "van 2"},
             {"messages", Json::array({Json{{"body", "Hi"},
                                            {"at", "2027-01-02T08:00:00Z"},
                                            {"read_at", "2027-01-02T08:01:00Z"},
                                            {"sender", "Van"}}})}});
    const Answer van = calls.call("GET", QStringLiteral("/api/t/biz_bakery/drivers/van 2/messages"),
                                  std::nullopt, access("acct_owner"));
    ASSERT_EQ(van.status, 200) << van.body.constData();
    // Laid times and sender come back as given, so a test can set up a conversation with fixed
    // times that is already read.
    EXPECT_EQ(van.json["messages"][0]["at"], "2027-01-02T08:00:00Z");
    EXPECT_EQ(van.json["messages"][0]["read_at"], "2027-01-02T08:01:00Z");
    EXPECT_EQ(van.json["messages"][0]["sender"], "Van");

    // Laid messages of the wrong shape are refused, and forgetting empties the business's chats.
    const Answer refused = calls.post(
        QStringLiteral("/_standin/team-chat"),
        Json{{"business", "biz_bakery"}, {"driver", "acct_courier"}, {"messages", Json::array({"text"})}});
    // Sent through calls and not through lay, because control throws on a refusal and the status
    // is wanted here.
    EXPECT_EQ(refused.status, 400);
    // Names only the business, no driver. The courier still belongs to it, so the manager's path
    // then answers with an empty list.
    cloud.control("DELETE", QStringLiteral("/_standin/team-chat"), Json{{"business", "biz_bakery"}});
    EXPECT_EQ(calls.call("GET", managerBase, std::nullopt, access("acct_owner")).json["messages"],
              Json::array());
}

} // namespace
