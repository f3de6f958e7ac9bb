/*
 * Pins down how a chat message is read from JSON, how each kind of conversation names itself, and
 * how the two app-wide chat signals behave. The reading tests go from a full message, through odd
 * but accepted values, to those that must throw a WireTypeError naming the field. The conversation
 * test only builds objects and reads their paths and keys; it makes no calls. The signal tests
 * work on objects shared by the whole process, so they set or note the starting value before they
 * count changes.
 */
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/drivers/chat/chat_message.h"
#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"
#include "brenvik_wire/wire_type_error.h"

#include <QDateTime>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace brenvik {
namespace {

// Times are compared as moments, so the test passes in any time zone: 10:15 at +03:30 is 06:45
// UTC. The reader must also hand both times over in local time, which is checked apart because
// equal moments can carry different time specs.
TEST(TeamChatMessage, ReadsAFullMessage) {
    const Json json = Json::parse(R"({"id": 7, "from_driver": true, "kind": "voice", "body": "hi",
        "at": "2026-03-01T10:15:00+03:30", "sender": "Ana", "read_at": "2026-03-01T10:16:00.250Z",
        "voice_ms": 1500, "order": {"app": 2, "order": 41, "label": "Order 41"}})");
    const ChatMessage message = ChatMessage::fromJson(json);
    EXPECT_EQ(message.id, 7);
    EXPECT_TRUE(message.fromDriver);
    EXPECT_EQ(message.kind, QStringLiteral("voice"));
    EXPECT_EQ(message.body, QStringLiteral("hi"));
    EXPECT_EQ(message.at.toMSecsSinceEpoch(),
              QDateTime::fromString(QStringLiteral("2026-03-01T06:45:00Z"), Qt::ISODate).toMSecsSinceEpoch());
    EXPECT_EQ(message.at.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(message.sender, QStringLiteral("Ana"));
    ASSERT_TRUE(message.readAt.has_value());
    // ISODateWithMs is needed on the expected side to keep the 250 ms, so the test fails if the
    // reader drops the fraction.
    EXPECT_EQ(message.readAt->toMSecsSinceEpoch(),
              QDateTime::fromString(QStringLiteral("2026-03-01T10:16:00.250Z"), Qt::ISODateWithMs)
                  .toMSecsSinceEpoch());
    EXPECT_EQ(message.readAt->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(message.voiceMs, 1500);
    EXPECT_EQ(message.order, (OrderRef{2, 41, QStringLiteral("Order 41")}));
}

// One row of the table below: a name for the failure trace, the JSON to read, and the check to run
// on the result.
struct TeamChatReading {
    const char* name = "";
    const char* json = "";
    std::function<void(const ChatMessage&)> check{};
};

// Odd values that must not fail the read. Only a JSON true makes from_driver true. Numbers are
// cut, not rounded: 9.9 gives 9 and 1500.7 gives 1500. A number in body or label becomes text. A
// malformed order is dropped alone, and the rest of the message is still read.
TEST(TeamChatMessage, ReadsEachFieldByItsRule) {
    const std::vector<TeamChatReading> cases{
        {"from_driver as text is false", R"({"id": 1, "from_driver": "true"})",
         [](const ChatMessage& m) { EXPECT_FALSE(m.fromDriver); }},
        {"from_driver as 1 is false", R"({"id": 1, "from_driver": 1})",
         [](const ChatMessage& m) { EXPECT_FALSE(m.fromDriver); }},
        {"a bare message has the defaults", R"({"id": 1})",
         [](const ChatMessage& m) {
             EXPECT_FALSE(m.fromDriver);
             EXPECT_EQ(m.kind, QStringLiteral("text"));
             EXPECT_EQ(m.body, QString());
             // The sender is optional, so none and empty are different answers: null or a missing
             // member gives none, while an empty text in the JSON stays an empty text.
             EXPECT_EQ(m.sender, std::nullopt);
             EXPECT_EQ(m.readAt, std::nullopt);
             EXPECT_EQ(m.voiceMs, std::nullopt);
             EXPECT_EQ(m.order, std::nullopt);
         }},
        {"a null kind is text", R"({"id": 1, "kind": null})",
         [](const ChatMessage& m) { EXPECT_EQ(m.kind, QStringLiteral("text")); }},
        {"a photo", R"({"id": 1, "kind": "photo"})",
         [](const ChatMessage& m) { EXPECT_EQ(m.kind, QStringLiteral("photo")); }},
        {"a numeric body as text", R"({"id": 1, "body": 42})",
         [](const ChatMessage& m) { EXPECT_EQ(m.body, QStringLiteral("42")); }},
        {"a fractional id and length are cut", R"({"id": 9.9, "voice_ms": 1500.7})",
         [](const ChatMessage& m) {
             EXPECT_EQ(m.id, 9);
             EXPECT_EQ(m.voiceMs, 1500);
         }},
        {"null sender and length", R"({"id": 1, "sender": null, "voice_ms": null})",
         [](const ChatMessage& m) {
             EXPECT_EQ(m.sender, std::nullopt);
             EXPECT_EQ(m.voiceMs, std::nullopt);
         }},
        {"an empty sender stays", R"({"id": 1, "sender": ""})",
         [](const ChatMessage& m) { EXPECT_EQ(m.sender, QString()); }},
        {"an unreadable read time is none", R"({"id": 1, "read_at": "yesterday"})",
         [](const ChatMessage& m) { EXPECT_EQ(m.readAt, std::nullopt); }},
        {"an order whose app is text is none", R"({"id": 1, "order": {"app": "2", "order": 41}})",
         [](const ChatMessage& m) { EXPECT_EQ(m.order, std::nullopt); }},
        {"an order without a number is none", R"({"id": 1, "order": {"app": 2}})",
         [](const ChatMessage& m) { EXPECT_EQ(m.order, std::nullopt); }},
        {"an order that is no object is none", R"({"id": 1, "order": [2, 41]})",
         [](const ChatMessage& m) { EXPECT_EQ(m.order, std::nullopt); }},
        {"an order without label has an empty one", R"({"id": 1, "order": {"app": 2, "order": 41}})",
         [](const ChatMessage& m) {
             EXPECT_EQ(m.order, (OrderRef{2, 41, QString()}));
         }},
        {"a numeric label as text", R"({"id": 1, "order": {"app": 2.5, "order": 41, "label": 41}})",
         [](const ChatMessage& m) {
             // The app number is cut as well, 2.5 to 2, whereas an app sent as text loses the
             // whole order.
             EXPECT_EQ(m.order, (OrderRef{2, 41, QStringLiteral("41")}));
         }},
    };
    for (const TeamChatReading& each : cases) {
        SCOPED_TRACE(each.name);
        each.check(ChatMessage::fromJson(Json::parse(each.json)));
    }
}

// A message always gets a time, so code that sorts or shows it needs no case for none. A bare
// number such as 1700000000 is not taken as seconds since 1970; it counts as unreadable, like
// "soon".
TEST(TeamChatMessage, AMissingOrUnreadableTimeIsTheTimeOfReading) {
    for (const char* json :
         {R"({"id": 1})", R"({"id": 1, "at": "soon"})", R"({"id": 1, "at": 1700000000})"}) {
        SCOPED_TRACE(json);
        // The exact time cannot be known, so it is caught between two readings of the clock. Both
        // bounds are inclusive because all three may fall in the same millisecond.
        const QDateTime before = QDateTime::currentDateTime();
        const ChatMessage message = ChatMessage::fromJson(Json::parse(json));
        const QDateTime after = QDateTime::currentDateTime();
        EXPECT_GE(message.at, before);
        EXPECT_LE(message.at, after);
        EXPECT_EQ(message.at.timeSpec(), Qt::LocalTime);
    }
}

// Here the reader is strict, unlike with body or kind: a sender that is a number, or a voice_ms
// that is text or true, fails the message and is not turned into a default. The second member of
// each pair is the field the error must name, empty when the message itself is no object.
TEST(TeamChatMessage, AWrongTypeFailsTheWholeRead) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"([1])", ""},
        {R"("message")", ""},
        {R"({"body": "no id"})", "id"},
        {R"({"id": "7"})", "id"},
        {R"({"id": 7, "sender": 12})", "sender"},
        {R"({"id": 7, "sender": {"name": "Ana"}})", "sender"},
        {R"({"id": 7, "voice_ms": "1500"})", "voice_ms"},
        {R"({"id": 7, "voice_ms": true})", "voice_ms"},
    };
    for (const auto& [json, field] : cases) {
        SCOPED_TRACE(json);
        try {
            ChatMessage::fromJson(Json::parse(json));
            // Reached only when fromJson returns. Without it, a read that wrongly succeeds would
            // pass unnoticed, since the field is checked only in the catch.
            ADD_FAILURE() << "read without an error";
        } catch (const WireTypeError& error) {
            EXPECT_EQ(error.field(), QString::fromLatin1(field));
        }
    }
}

TEST(TeamChatMessage, AnOrderReferenceIsWrittenWithItsThreeMembers) {
    const OrderRef ref{3, 41, QStringLiteral("Order 41 · Ana")};
    // Both sides are compared as parsed JSON, so spacing does not matter. The next line reads the
    // result back, so writing and reading must agree on the member names.
    EXPECT_EQ(ref.toJson(), Json::parse(R"({"app": 3, "order": 41, "label": "Order 41 · Ana"})"));
    EXPECT_EQ(OrderRef::fromJson(ref.toJson()), ref);
}

// Names are percent-encoded in the path but stay as they are in the key. The slash in "van/2"
// becomes %2F, so it cannot add a path segment, while the key keeps "van/2". Code that matches
// conversations by key must therefore use the raw names.
TEST(TeamChatConversation, EachKindHasItsPathKeyAndSide) {
    ControlApi api(QUrl(QStringLiteral("http://127.0.0.1:9")));
    const ManagerSideChat manager(api, QStringLiteral("biz a/b"), QStringLiteral("van/2"));
    EXPECT_EQ(manager.basePath(), QStringLiteral("/api/t/biz%20a%2Fb/drivers/van%2F2/messages"));
    EXPECT_EQ(manager.key(), QStringLiteral("team:biz a/b:van/2"));
    EXPECT_FALSE(manager.isDriverSide());
    const DriverSideChat driver(api, QStringLiteral("biz_bakery"));
    EXPECT_EQ(driver.basePath(), QStringLiteral("/api/t/biz_bakery/driver/messages"));
    EXPECT_EQ(driver.key(), QStringLiteral("team:biz_bakery"));
    EXPECT_TRUE(driver.isDriverSide());
    const DriverOrderChat order(api, QStringLiteral("biz_bakery"), 3, 41);
    EXPECT_EQ(order.basePath(), QStringLiteral("/api/t/biz_bakery/driver/orders/3/41/messages"));
    EXPECT_EQ(order.key(), QStringLiteral("order:biz_bakery:3:41"));
    EXPECT_TRUE(order.isDriverSide());
}

TEST(TeamChatSignals, TheChatOnScreenTellsOnlyOfChanges) {
    // Sets a known value before the spy starts listening, as an earlier test may have left a key
    // in this shared object.
    chatOnScreen().set(std::nullopt);
    QSignalSpy changes(&chatOnScreen(), &ChatOnScreen::changed);
    chatOnScreen().set(QStringLiteral("team:biz_bakery"));
    chatOnScreen().set(QStringLiteral("team:biz_bakery"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(chatOnScreen().value(), QStringLiteral("team:biz_bakery"));
    // An empty key is a key, apart from none.
    chatOnScreen().set(QString());
    // The count comes to 3: the key, the empty key, then none, with both repeats silent. If an
    // empty key were treated as none, this call would change nothing and the count would be 2.
    chatOnScreen().set(std::nullopt);
    chatOnScreen().set(std::nullopt);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(chatOnScreen().value(), std::nullopt);
}

TEST(TeamChatSignals, EveryRaiseCountsAndTells) {
    QSignalSpy changes(&teamMessagesChanged(), &TeamMessagesChanged::changed);
    // The counter lives as long as the process and may already have been raised, so the test
    // compares with this start and not with 0. From 5, the listener must see 6 and then 7.
    const qint64 start = teamMessagesChanged().value();
    std::vector<qint64> seen;
    const QMetaObject::Connection listening =
        QObject::connect(&teamMessagesChanged(), &TeamMessagesChanged::changed,
                         [&seen] { seen.push_back(teamMessagesChanged().value()); });
    // Unlike the chat on screen, which is silent when set to the same value, each raise signals,
    // even twice in a row.
    teamMessagesChanged().raise();
    teamMessagesChanged().raise();
    // The listener holds a reference to the local `seen`, so it has to be cut off before the test
    // returns, or a later raise would write to a vector that is gone.
    QObject::disconnect(listening);
    EXPECT_EQ(changes.count(), 2);
    // Listeners run at once and see the new count.
    EXPECT_EQ(seen, (std::vector<qint64>{start + 1, start + 2}));
    // The free function and instance() must give the same object, or raises made through one would
    // not reach listeners on the other.
    EXPECT_EQ(&teamMessagesChanged(), &TeamMessagesChanged::instance());
}

} // namespace
} // namespace brenvik
