/*
 * Checks how loosely typed JSON answers of the engine become website members and points. Single
 * values are read leniently: numbers may come as texts, and a number that cannot be read counts as
 * 0. The shape is strict: a record that is no object, an offers value that is no boolean or a
 * history that is no list of objects throws EngineAnswerUnreadable.
 */
#include "brenvik_app/src/cloud/business/engine/website_member.h"

#include "brenvik_remote_ui/services/engine_rpc.h"

#include <gtest/gtest.h>

#include <limits>

namespace brenvik {
namespace {

TEST(WholeNumberOf, TruncatesNumbersAndReadsOnlyPlainDecimalTexts) {
    // -5.9 gives -5, so the cut is towards zero and not downwards. The number 1e30 is held at the
    // largest qint64, while a text too long for a qint64 reads as 0. 9007199254740993 is 2^53 + 1,
    // which a double cannot hold, so whole numbers must not pass through one. The escaped digit is
    // an Arabic-Indic one: only ASCII digits count.
    const struct {
        const char* json;
        qint64 whole;
    } cases[] = {{"5", 5},           {"5.9", 5},
                 {"-5.9", -5},       {"\"12\"", 12},
                 {"\"+7\"", 7},      {"\"-3\"", -3},
                 {"\" 4\"", 0},      {"\"4 \"", 0},
                 {"\"4.0\"", 0},     {"\"\"", 0},
                 {"null", 0},        {"true", 0},
                 {"\"abc\"", 0},     {"1e30", std::numeric_limits<qint64>::max()},
                 {"[3]", 0},         {"\"99999999999999999999\"", 0},
                 {"\"\\u0661\"", 0}, {"9007199254740993", 9007199254740993}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.json);
        EXPECT_EQ(wholeNumberOf(Json::parse(item.json)), item.whole);
    }
}

TEST(WebsiteMember, ReadsEveryFieldAndDefaultsWhatIsMissing) {
    const Member full = Member::fromJson(Json::parse(R"({"id": "42", "name": "Anna", "email": "a@x.test",
        "phone": 7700, "since": "2025-01-31T10:00:00Z", "orders": 3.7, "bookings": "2", "points": "15",
        "offers": false})"));
    // Conversion goes both ways: the text "42" becomes a number, the number 7700 becomes a text,
    // and 3.7 orders are cut to 3.
    EXPECT_EQ(full.id, 42);
    EXPECT_EQ(full.name, QStringLiteral("Anna"));
    EXPECT_EQ(full.phone, QStringLiteral("7700"));
    EXPECT_EQ(full.since, QStringLiteral("2025-01-31T10:00:00Z"));
    EXPECT_EQ(full.orders, 3);
    EXPECT_EQ(full.bookings, 2);
    EXPECT_EQ(full.points, 15);
    EXPECT_EQ(full.offers, false);

    const Member bare = Member::fromJson(Json::parse(R"({"name": null, "points": null, "offers": null})"));
    // A null reads like a missing key, so this equals a member built from nothing. Offers left
    // unset differ from the plain false above.
    EXPECT_EQ(bare, Member{});
    EXPECT_FALSE(bare.points);
    EXPECT_FALSE(bare.offers);
    // Points that do not read still count as present: the member shows 0 points.
    EXPECT_EQ(Member::fromJson(Json::parse(R"({"points": "many"})")).points, 0);
}

TEST(WebsiteMember, AnOffersAnswerThatIsNoBooleanFailsTheRead) {
    // A 1 or a "yes" is not taken for true.
    for (const char* offers : {R"("yes")", "1", "[]", "{}"}) {
        SCOPED_TRACE(offers);
        EXPECT_THROW(Member::fromJson(Json::parse(std::string(R"({"id": 1, "offers": )") + offers + "}")),
                     EngineAnswerUnreadable);
    }
    EXPECT_THROW(Member::fromJson(Json::parse("[1]")), EngineAnswerUnreadable);
}

TEST(WebsitePoints, KeepsTheHistoryInOrderAndRefusesEntriesThatAreNoObjects) {
    const PointsInfo info = PointsInfo::fromJson(Json::parse(R"({"balance": "30",
        "history": [{"points": 5, "kind": "earn"}, {"points": -2, "kind": "redeem", "extra": true}]})"));
    EXPECT_EQ(info.balance, 30);
    ASSERT_EQ(info.history.size(), 2u);
    // Entries are kept as they came, including keys such as "extra" that the reader does not know.
    EXPECT_EQ(info.history[0]["kind"], "earn");
    EXPECT_EQ(info.history[1]["extra"], true);

    EXPECT_EQ(PointsInfo::fromJson(Json::object()), PointsInfo{});
    EXPECT_EQ(PointsInfo::fromJson(Json::parse(R"({"history": null})")).history.size(), 0u);
    // One wrong entry fails the whole answer, even after a good one; it is not skipped.
    for (const char* wrong : {R"({"history": [{"points": 1}, 5]})", R"({"history": ["x"]})",
                              R"({"history": "x"})", R"({"history": {"points": 1}})", "[]"}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(PointsInfo::fromJson(Json::parse(wrong)), EngineAnswerUnreadable);
    }
}

} // namespace
} // namespace brenvik
