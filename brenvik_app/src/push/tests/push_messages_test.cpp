// The pure readings of push data: conversation keys, market button answers, joined lines, notification
// ids and payloads.

#include "brenvik_app/src/push/push_messages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using brenvik::PushData;

namespace {

// Checks functions that turn push data into keys, answers, lines, ids and payloads, with no
// service, clock or cloud involved. Most inputs come as table rows holding a map or a payload and
// the exact value expected, where no value means that the input is not for that function. The
// plain tests at the end cover joining texts, notification ids and the round trip of a payload
// through JSON.
struct PushKeyCase {
    std::string name{};
    PushData data{};
    // No value means the message belongs to no conversation, which differs from a key with empty
    // parts such as "team::".
    std::optional<QString> key{};
};

class PushConversationKeys : public ::testing::TestWithParam<PushKeyCase> {};

} // namespace

TEST_P(PushConversationKeys, NameTheConversationAsTheChatPagesDo) {
    EXPECT_EQ(brenvik::conversationKeyOf(GetParam().data), GetParam().key);
}

// The marketOrder row also carries a tenant and an app, yet gives "order:mo-9": a market order id
// wins over the three-part business key "order:t:2:30". A missed team call shares the key of the
// team chat, so both count as one conversation.
INSTANTIATE_TEST_SUITE_P(
    Types, PushConversationKeys,
    ::testing::Values(
        PushKeyCase{"support", {{"type", "support_message"}, {"ticket", "41"}}, QStringLiteral("support:41")},
        PushKeyCase{"team",
                    {{"type", "team_message"}, {"tenant", "biz_a"}, {"driver", "d7"}},
                    QStringLiteral("team:biz_a:d7")},
        PushKeyCase{"missedTeamCall",
                    {{"type", "team_missed_call"}, {"tenant", "biz_a"}, {"driver", "d7"}},
                    QStringLiteral("team:biz_a:d7")},
        PushKeyCase{"marketOrder",
                    {{"type", "order_message"}, {"market_order", "mo-9"}, {"tenant", "t"}, {"app", "1"}},
                    QStringLiteral("order:mo-9")},
        PushKeyCase{"businessOrder",
                    {{"type", "order_message"}, {"tenant", "t"}, {"app", "2"}, {"order", "30"}},
                    QStringLiteral("order:t:2:30")},
        // Missing keys read as empty texts.
        PushKeyCase{"teamWithoutKeys", {{"type", "team_message"}}, QStringLiteral("team::")},
        PushKeyCase{"section", {{"type", "section"}, {"tenant", "t"}}, std::nullopt},
        PushKeyCase{"noType", {{"ticket", "1"}}, std::nullopt}),
    [](const auto& named) { return named.param.name; });

namespace {

struct PushActionCase {
    std::string name{};
    std::optional<QString> action{};
    std::optional<QString> payload{};
    // The fields are the decision, the request and the tenant, in that order, although the
    // payloads name the tenant first.
    std::optional<brenvik::MarketAction> answer{};
};

class PushMarketActions : public ::testing::TestWithParam<PushActionCase> {};

} // namespace

TEST_P(PushMarketActions, ReadOnlyTheTwoButtonsWithAWholePayload) {
    EXPECT_EQ(brenvik::marketActionOf(GetParam().action, GetParam().payload), GetParam().answer);
}

// An answer needs the exact upper-case action id and a JSON object with both tenant and request.
// The number 7 is accepted and read as the text "7", while a null tenant counts as missing.
// Everything else gives no value, so a plain tap or a damaged payload can't be taken for a
// decision.
INSTANTIATE_TEST_SUITE_P(
    Answers, PushMarketActions,
    ::testing::Values(
        PushActionCase{"accept", QStringLiteral("ACCEPT"),
                       QStringLiteral(R"({"tenant":"b1","request":"r1"})"),
                       brenvik::MarketAction{true, QStringLiteral("r1"), QStringLiteral("b1")}},
        PushActionCase{"decline", QStringLiteral("DECLINE"),
                       QStringLiteral(R"({"tenant":"b1","request":"r1"})"),
                       brenvik::MarketAction{false, QStringLiteral("r1"), QStringLiteral("b1")}},
        PushActionCase{"numberRequestAsText", QStringLiteral("ACCEPT"),
                       QStringLiteral(R"({"tenant":"b","request":7})"),
                       brenvik::MarketAction{true, QStringLiteral("7"), QStringLiteral("b")}},
        PushActionCase{"plainTap", QStringLiteral("default"),
                       QStringLiteral(R"({"tenant":"b","request":"r"})"), std::nullopt},
        PushActionCase{"lowerCase", QStringLiteral("accept"),
                       QStringLiteral(R"({"tenant":"b","request":"r"})"), std::nullopt},
        PushActionCase{"noAction", std::nullopt, QStringLiteral(R"({"tenant":"b","request":"r"})"),
                       std::nullopt},
        PushActionCase{"notJson", QStringLiteral("ACCEPT"), QStringLiteral("{tenant"), std::nullopt},
        PushActionCase{"notAnObject", QStringLiteral("ACCEPT"), QStringLiteral("[1]"), std::nullopt},
        PushActionCase{"noPayload", QStringLiteral("ACCEPT"), std::nullopt, std::nullopt},
        PushActionCase{"withoutRequest", QStringLiteral("ACCEPT"), QStringLiteral(R"({"tenant":"b"})"),
                       std::nullopt},
        PushActionCase{"nullTenant", QStringLiteral("DECLINE"),
                       QStringLiteral(R"({"tenant":null,"request":"r"})"), std::nullopt}),
    [](const auto& named) { return named.param.name; });

// joinLine keeps an empty part with its separators, so A, empty, B gives two separators with two
// blanks between them. joinPresent drops the part first and gives a single separator.
TEST(PushLines, JoinWithBlanksAroundTheSeparatorAndLeaveOutEmptyParts) {
    EXPECT_EQ(brenvik::joinLine({QStringLiteral("A"), QString(), QStringLiteral("B")}, QStringLiteral("·")),
              QStringLiteral("A ·  · B"));
    EXPECT_EQ(
        brenvik::joinPresent({QStringLiteral("A"), QString(), QStringLiteral("B")}, QStringLiteral("،")),
        QStringLiteral("A ، B"));
    // With the first part empty no separator is left at the front.
    EXPECT_EQ(brenvik::joinPresent({QString(), QStringLiteral("B")}, QStringLiteral("·")),
              QStringLiteral("B"));
}

TEST(PushLines, NotificationIdsAreStableAndBelowTwoToTheThirtyOne) {
    // An empty id and 5000 direction-override characters must be accepted like ordinary ids.
    const std::vector<QString> requests = {QStringLiteral("r-1"), QStringLiteral("r-2"), QString(),
                                           QString(5000, QChar(0x202E))};
    for (const QString& request : requests) {
        const quint32 id = brenvik::marketNotificationId(request);
        // The limit keeps the top bit clear, so the id stays positive when it is held in a signed
        // 32-bit number.
        EXPECT_LT(id, 0x80000000u);
        // Asking twice for an equal text shows that no counter or random part goes into the id; an
        // answer relies on this to find the notification it replaces.
        EXPECT_EQ(id, brenvik::marketNotificationId(QString(request)));
    }
    EXPECT_NE(brenvik::marketNotificationId(QStringLiteral("r-1")),
              brenvik::marketNotificationId(QStringLiteral("r-2")));
}

TEST(PushLines, APayloadCarriesTheDataThereAndBack) {
    // The quote needs escaping in JSON and the direction override is invisible, so either would
    // show a round trip that cuts or cleans texts.
    const PushData data = {{"type", "market_request"}, {"request", "r\"1"}, {"summary", "Ann · \u202Egro"}};
    EXPECT_EQ(brenvik::pushDataFromJson(brenvik::pushDataJson(data)), data);
    // Unreadable text and no payload both give an empty map, so callers need no separate error
    // path.
    EXPECT_TRUE(brenvik::pushDataFromJson(QStringLiteral("not json")).isEmpty());
    EXPECT_TRUE(brenvik::pushDataFromJson(std::nullopt).isEmpty());
    // A number becomes text because the map holds nothing but strings.
    EXPECT_EQ(brenvik::pushDataFromJson(QStringLiteral(R"({"n":5})")).value("n"), QStringLiteral("5"));
}
