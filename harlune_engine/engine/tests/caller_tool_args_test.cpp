/*
 * Checks the functions that hold a tool's arguments against what the caller really said, so that
 * numbers, postcodes, names and changes the model filled in can be told from those that were
 * heard. Each test builds a short conversation of role and text, oldest first, and passes it with
 * the arguments.
 */
#include "harlune_engine/engine/caller_tool_args.h"

#include "harlune_model/mcp/mcp_tool.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The tests sit in the namespace they test: its functions read unqualified, and no using-directive reaches
// the test files compiled after this one.
namespace harlune::CallerToolArgs {
namespace {

// Keeps the lines in the order given, which matters to the checks that look for the newest words.
Conversation talk(std::initializer_list<std::pair<const char*, QString>> lines) {
    Conversation conversation;
    for (const auto& [role, text] : lines)
        conversation.emplace_back(QString::fromUtf8(role), text);
    return conversation;
}

Conversation caller(const QString& words) {
    return talk({{"user", words}});
}

// Both spellings end in 700900123, so the leading 0 and the +44 make no difference. With fewer
// than nine digits there is no match, even between two equal numbers.
TEST(CallerToolArgs, SameNumberComparesTheLastNineDigits) {
    EXPECT_TRUE(sameNumber(QStringLiteral("07700 900123"), QStringLiteral("+44 7700 900123")));
    EXPECT_FALSE(sameNumber(QStringLiteral("07700 900124"), QStringLiteral("+44 7700 900123")));
    EXPECT_FALSE(sameNumber(QStringLiteral("12345678"), QStringLiteral("12345678")));
    EXPECT_FALSE(sameNumber(std::nullopt, QStringLiteral("+44 7700 900123")));
}

// The later 07700 900222 beats the first number, and the 0123 after it is too short to count. The
// number is returned as it was said, with its spaces and plus sign.
TEST(CallerToolArgs, PhoneSaidIsTheNewestNumberOfTenToThirteenDigits) {
    EXPECT_EQ(phoneSaid(talk({{"user", "call me on 07700 900111"},
                              {"assistant", "ok"},
                              {"user", "no wait, 07700 900222 or 0123"}})),
              QStringLiteral("07700 900222"));
    EXPECT_EQ(phoneSaid(caller(QStringLiteral("my number is +44 7700 900123 thanks"))),
              QStringLiteral("+44 7700 900123"));
    EXPECT_EQ(phoneSaid(caller(QStringLiteral("table 12345"))), std::nullopt);
    // Words the engine appended are not the caller's.
    EXPECT_EQ(phoneSaid(caller(QStringLiteral("hi\n\n(System note: they call from 07700 900123)"))),
              std::nullopt);
}

TEST(CallerToolArgs, APostcodeIsMissingUnlessTheCallerSaidItOrItsOutwardCode) {
    // "SW1A" alone is enough for SW1A 1AA. An empty postcode or arguments without one are not
    // missing, because there is nothing the model could have made up.
    const std::vector<std::tuple<const char*, Json, bool>> cases{
        {"deliver to SW1A 1AA please", {{"postcode", "SW1A 1AA"}}, false},
        {"it's SW1A, the rest I'm not sure", {{"postcode", "SW1A 1AA"}}, false},
        {"deliver to my house", {{"post_code", "SW1A 1AA"}}, true},
        {"deliver to my house", {{"zip", ""}}, false},
        {"deliver to my house", {{"items", "naan"}}, false},
    };
    for (const auto& [words, args, missing] : cases) {
        SCOPED_TRACE(words + std::string(" / ") + args.dump());
        EXPECT_EQ(postcodeMissing(args, caller(QString::fromUtf8(words))), missing);
    }
}

TEST(CallerToolArgs, AGuardianFieldTakesTheNameTheCallerGave) {
    const auto binding =
        makeBinding(1, QStringLiteral("School"),
                    McpTool::make(QStringLiteral("add_lessons"), {},
                                  Json{{"properties",
                                        {{"student_name", Json::object()}, {"parent_name", Json::object()}}}},
                                  false, false),
                    QStringLiteral("school__add_lessons"));
    // The hyphen after the name is a break in speech and must not end up in the field: "Sarah
    // Jones-" gives "Sarah Jones".
    const Conversation call = caller(QStringLiteral("Hi, this is Sarah Jones-, a lesson for Mia"));
    EXPECT_EQ(guardianName(*binding, Json{{"student_name", "Mia"}}, call),
              (Json{{"student_name", "Mia"}, {"parent_name", "Sarah Jones"}}));
    // The caller's own name already fills the pupil's field: they are booking for themselves.
    EXPECT_EQ(guardianName(*binding, Json{{"student_name", "sarah jones"}}, call),
              (Json{{"student_name", "sarah jones"}}));
    // A guardian name that is already filled in is kept, although the caller gave another one.
    EXPECT_EQ(guardianName(*binding, Json{{"parent_name", "Tom"}}, call), (Json{{"parent_name", "Tom"}}));
    EXPECT_EQ(guardianName(*binding, Json::object(), caller(QStringLiteral("a lesson please"))),
              Json::object());
}

TEST(CallerToolArgs, AChangeKeepsOnlyFieldsTheCallerSpokeOf) {
    const Json args{{"address", "12 Elm Street"}, {"time", "20:00"}, {"guests", "4"}};
    // The word "four" counts as the "4" in guests, while the address and the time were not spoken
    // of and are dropped.
    EXPECT_EQ(keepHeardFields(args, caller(QStringLiteral("make it four people"))), (Json{{"guests", "4"}}));
    // Here all fields stay: "8pm" is the 20:00 of the time, "elm street" is part of the address,
    // and guests is kept along with them.
    EXPECT_EQ(keepHeardFields(args, caller(QStringLiteral("deliver to elm street at 8pm instead"))), args);
    // No time is said, but "later" speaks of time, so both time fields are kept.
    EXPECT_EQ(keepHeardFields(Json{{"ready_at", "18:00"}, {"delivery_time", "18:30"}},
                              caller(QStringLiteral("can it come later"))),
              (Json{{"ready_at", "18:00"}, {"delivery_time", "18:30"}}));
    // The house number alone is enough to keep the whole address.
    EXPECT_EQ(keepHeardFields(Json{{"address", "12 Oak Road"}}, caller(QStringLiteral("number 12 please"))),
              (Json{{"address", "12 Oak Road"}}));
}

TEST(CallerToolArgs, NumbersAndPostcodesCountOnlyWhenHeard) {
    // The Persian digits one, two, three must count as 123. The whole number has to match: "12" is
    // only a part of it and gives an empty string.
    const QStringList words{QStringLiteral("order \u06f1\u06f2\u06f3 please"), QStringLiteral("sw1a 1aa")};
    EXPECT_EQ(orderNumberHeard(Json("123"), words), QStringLiteral("123"));
    EXPECT_EQ(orderNumberHeard(Json(123), words), QStringLiteral("123"));
    EXPECT_EQ(orderNumberHeard(Json("12"), words), QString());
    EXPECT_EQ(orderNumberHeard(std::nullopt, words), QString());
    EXPECT_EQ(postcodeHeard(Json(" SW1A 1AA "), words), QStringLiteral("SW1A 1AA"));
    EXPECT_EQ(postcodeHeard(Json("NN1 2AB"), words), QString());
}

TEST(CallerToolArgs, WithHeardAddsEveryCallerTurnWithoutTheNotes) {
    // The caller's turns go under "_heard" in the order they were said, next to the arguments
    // already there; the assistant's "ok" is left out.
    const Json heard = withHeard(
        Json{{"a", 1}}, talk({{"user", "one\n\n(System note: x)"}, {"assistant", "ok"}, {"user", "two"}}));
    EXPECT_EQ(heard, (Json{{"a", 1}, {"_heard", {"one", "two"}}}));
}

} // namespace
} // namespace harlune::CallerToolArgs
