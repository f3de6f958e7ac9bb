/*
 * Checks the functions that turn stored JSON rows into what the calls and home pages show: tiles,
 * headings, transcript turns, the detail's texts and the home status. They are called directly
 * with literal rows and a fixed current time, so no window, database or clock is involved. Most
 * checks are tables, where each entry pairs an input with its expected output and its name becomes
 * the test's name. The odd entries matter most, as they fix the fallback for missing, null,
 * wrongly typed or oversized values. A new rule therefore usually means a new table entry.
 */
#include "harlune_ui/ui/pages/calls/calls_logic.h"
#include "harlune_ui/ui/pages/calls/home_logic.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// Both times are built in local time, so the expected clock text does not depend on the machine's
// time zone.
const QDateTime now(QDate(2026, 11, 5), QTime(10, 0));
// Shown as "3/11 07:45": day before month without padding, the hour with a leading zero.
const qint64 twoDaysAgo = QDateTime(QDate(2026, 11, 3), QTime(7, 45)).toMSecsSinceEpoch();

Json row(const char* text) {
    return Json::parse(text);
}

// `row` is the input as JSON text; the fields after it are the expected values of the tile's
// entries.
struct TileCase {
    const char* name;
    const char* row;
    const char* title;
    const char* icon;
    const char* tone;
    const char* subtitle;
    const char* when;
};

class CallTileTest : public ::testing::TestWithParam<TileCase> {};

TEST_P(CallTileTest, ShowsTheCallWithItsFallbacks) {
    const TileCase& c = GetParam();
    Json call = row(c.row);
    // The default time goes only to objects without one. The array case cannot take a key, and the
    // cases with a bad time must keep it to show that `when` comes out empty.
    if (call.is_object() && !call.contains("started_at"))
        call["started_at"] = twoDaysAgo;
    const QVariantMap tile = callTile(call, false, now);
    EXPECT_EQ(tile.value("title").toString(), QString::fromUtf8(c.title));
    EXPECT_EQ(tile.value("icon").toString(), QString::fromUtf8(c.icon));
    EXPECT_EQ(tile.value("tone").toString(), QString::fromUtf8(c.tone));
    EXPECT_EQ(tile.value("subtitle").toString(), QString::fromUtf8(c.subtitle));
    EXPECT_EQ(tile.value("when").toString(), QString::fromUtf8(c.when));
}

// The title is the name, then the number, then "Unknown", and an empty name counts as missing. An
// unrecognised direction gets the incoming icon. Blocked is red, Screened amber, the test call
// blue and the rest green, even "No answer". Wrong types are shown as text, so 42 gives "42" and
// ["a"] its JSON form, while a time of "soon" or 1e300 gives an empty `when`. Markup is kept as
// typed, but direction controls are removed: the name with U+202E, U+202C, U+2066 and U+2069
// becomes "Bo evil x".
INSTANTIATE_TEST_SUITE_P(
    Calls, CallTileTest,
    ::testing::Values(
        TileCase{
            "NameWins",
            R"({"id":1,"name":"Sam","number":"+44","direction":"incoming","outcome":"Answered","summary":"Booked a table"})",
            "Sam", "call", "green", "Booked a table", "3/11 07:45"},
        TileCase{"EmptyNameFallsToNumber",
                 R"({"name":"","number":"+4420","direction":"outgoing","outcome":"No answer"})", "+4420",
                 "phone_forwarded", "green", "", "3/11 07:45"},
        TileCase{"NoNameNoNumber", R"({"name":"","number":null,"direction":"test","outcome":"Test"})",
                 "Unknown", "mic", "blue", "", "3/11 07:45"},
        TileCase{"Blocked", R"({"direction":"incoming","outcome":"Blocked"})", "Unknown", "call", "red", "",
                 "3/11 07:45"},
        TileCase{"Screened", R"({"direction":"weird","outcome":"Screened"})", "Unknown", "call", "amber", "",
                 "3/11 07:45"},
        TileCase{"WrongTypes",
                 R"({"name":42,"direction":7,"outcome":null,"summary":["a"],"started_at":"soon"})", "42",
                 "call", "green", "[\"a\"]", ""},
        TileCase{"TimeFarOutOfRange", R"({"name":"X","outcome":"Answered","started_at":1e300})", "X", "call",
                 "green", "", ""},
        TileCase{"MarkupStaysText", R"({"name":"<b>Bo</b>","outcome":"Answered"})", "<b>Bo</b>", "call",
                 "green", "", "3/11 07:45"},
        TileCase{"BidiControlsDropped",
                 "{\"name\":\"Bo \u202Eevil\u202C \u2066x\u2069\",\"outcome\":\"Answered\"}", "Bo evil x",
                 "call", "green", "", "3/11 07:45"},
        TileCase{"NotAnObject", R"([1,2])", "Unknown", "call", "green", "", ""}),
    [](const auto& param) { return std::string(param.param.name); });

// The second argument says whether the row is the last one; the divider depends on it and not on
// the row's content.
TEST(CallTile, TheLastRowHasNoDivider) {
    EXPECT_TRUE(callTile(row(R"({"id":3})"), true, now).value("noDivider").toBool());
    EXPECT_FALSE(callTile(row(R"({"id":3})"), false, now).value("noDivider").toBool());
    EXPECT_EQ(callTile(row(R"({"id":3})"), false, now).value("id").toInt(), 3);
}

// Zero takes the plural, and 1000 is written without a group separator.
TEST(CallsHeading, CountsWithThePluralUnlessOne) {
    EXPECT_EQ(callsHeading(0), QStringLiteral("0 calls"));
    EXPECT_EQ(callsHeading(1), QStringLiteral("1 call"));
    EXPECT_EQ(callsHeading(2), QStringLiteral("2 calls"));
    EXPECT_EQ(callsHeading(1000), QStringLiteral("1000 calls"));
}

struct TranscriptCase {
    const char* name;
    Json transcript; // null: the column is missing
    QList<Turn> turns;
};

// The argument order differs from the field order of Turn, where the text comes last. Here the two
// times come last so that they can default to empty.
Turn turn(const char* who, const char* label, const char* text, const char* at = "", const char* took = "") {
    return Turn{QString::fromUtf8(who), QString::fromUtf8(label), QString::fromUtf8(at),
                QString::fromUtf8(took), QString::fromUtf8(text)};
}

class TranscriptTest : public ::testing::TestWithParam<TranscriptCase> {};

TEST_P(TranscriptTest, DecodesTheTurns) {
    Json call = Json::object();
    // A null in the case leaves the key out altogether, which tests a missing column and not a
    // stored null.
    if (!GetParam().transcript.is_null())
        call["transcript"] = GetParam().transcript;
    EXPECT_EQ(transcriptTurns(call), GetParam().turns);
}

// A list made up of objects is decoded turn by turn: "them" becomes the caller, and 1340 ms is
// shown as "1.3 s". Odd values inside a turn do not reject it: a `who` of 5 falls back to the
// caller, a null text reads "null", and an `ms` of "x" gives no duration. Anything else becomes a
// single note holding the original content, so nothing stored is lost from view. One stray 3 in a
// list is enough to turn the whole list into a note. Missing, empty and "[]" give no turns.
INSTANTIATE_TEST_SUITE_P(
    Transcripts, TranscriptTest,
    ::testing::Values(
        TranscriptCase{"Missing", nullptr, {}}, TranscriptCase{"Empty", "", {}},
        TranscriptCase{"EmptyList", "[]", {}},
        TranscriptCase{
            "Spoken",
            R"([{"who":"them","text":"Hi"},{"who":"ai","text":"Hello","at":"10:00:02","ms":1340},{"who":"note","text":"Handed over","ms":800}])",
            {turn("caller", "Caller", "Hi"), turn("ai", "AI", "Hello", "10:00:02", "1.3 s"),
             turn("note", "Note", "Handed over", "", "0.8 s")}},
        TranscriptCase{"OddValuesInTextForm",
                       R"([{"who":5,"text":12,"at":99},{"who":"ai","text":null,"ms":"x"}])",
                       {turn("caller", "Caller", "12", "99"), turn("ai", "AI", "null")}},
        TranscriptCase{"NotJson", "oops {", {turn("note", "Note", "oops {")}},
        TranscriptCase{"AnObject", R"({"who":"ai"})", {turn("note", "Note", R"({"who":"ai"})")}},
        TranscriptCase{"AListOfText", R"(["hi","there"])", {turn("note", "Note", R"(["hi","there"])")}},
        TranscriptCase{"MixedList",
                       R"([{"who":"ai","text":"a"},3])",
                       {turn("note", "Note", R"([{"who":"ai","text":"a"},3])")}},
        TranscriptCase{"NotText", 17, {turn("note", "Note", "17")}}),
    [](const auto& param) { return std::string(param.param.name); });

// A line break inside a turn is kept as it is, without a new label, so three turns can give four
// lines. Turns are joined by line breaks with none at the end.
TEST(Conversation, OneLabelledLinePerTurn) {
    const QList<Turn> turns = {turn("ai", "AI", "Hello"), turn("caller", "Caller", "A table\nfor two"),
                               turn("note", "Note", "Ended")};
    EXPECT_EQ(conversationText(turns), QStringLiteral("AI: Hello\nCaller: A table\nfor two\nNote: Ended"));
    EXPECT_EQ(conversationText(QList<Turn>{}), QString());
}

// An empty name stays empty here, unlike in the tile, where it falls through to the number or
// "Unknown". The separator in the meta text is kept even when both the line and the time are
// missing.
TEST(CallDetail, TitleFallsBackOnlyForANullNameAndMetaJoinsLineAndTime) {
    EXPECT_EQ(detailTitle(row(R"({"name":""})")), QString());
    EXPECT_EQ(detailTitle(row(R"({"name":null})")), QStringLiteral("Call"));
    EXPECT_EQ(detailTitle(row(R"({})")), QStringLiteral("Call"));
    EXPECT_EQ(detailTitle(row(R"({"name":"Ann Lee"})")), QStringLiteral("Ann Lee"));
    Json call = row(R"({"line":"+44 20 7946"})");
    call["started_at"] = twoDaysAgo;
    EXPECT_EQ(detailMeta(call, now), QStringLiteral("+44 20 7946 · 3/11 07:45"));
    EXPECT_EQ(detailMeta(row(R"({"line":null})"), now), QStringLiteral(" · "));
}

TEST(Requests, HeadingCountsNewAmongAllRows) {
    QList<Json> rows;
    // Every third row from 0 to 30 is new, which makes 11 of 31.
    for (int i = 0; i < 31; ++i)
        rows.append(Json{{"id", i}, {"status", i % 3 == 0 ? "new" : "done"}});
    EXPECT_EQ(requestsHeading(rows), QStringLiteral("Messages, bookings and orders · 11 new"));
    // With nothing new the count is left out rather than shown as 0, and a null status does not
    // count as new. No rows at all give an empty heading.
    EXPECT_EQ(requestsHeading({Json{{"status", "done"}}}), QStringLiteral("Messages, bookings and orders"));
    EXPECT_EQ(requestsHeading({Json{{"status", nullptr}}}), QStringLiteral("Messages, bookings and orders"));
    EXPECT_EQ(requestsHeading({}), QString());
}

struct RequestCase {
    const char* name;
    const char* row;
    const char* icon;
    const char* title;
    const char* subtitle;
    bool isNew;
};

class RequestTileTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestTileTest, ShowsKindWhoAndWhen) {
    Json request = row(GetParam().row);
    // The same time is set on each row, so the expected subtitles all end in "3/11 07:45".
    request["created_at"] = twoDaysAgo;
    const QVariantMap tile = requestTile(request, false, now);
    EXPECT_EQ(tile.value("icon").toString(), QString::fromUtf8(GetParam().icon));
    EXPECT_EQ(tile.value("title").toString(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(tile.value("subtitle").toString(), QString::fromUtf8(GetParam().subtitle));
    EXPECT_EQ(tile.value("isNew").toBool(), GetParam().isNew);
}

// The title is the summary, and the subtitle joins kind, name, phone, agent and time. An empty
// phone drops out together with its separator, a missing or null name becomes "Caller", and a
// missing agent becomes "Duz". An unknown kind is shown as a message. The status match is
// case-sensitive, so "NEW" is not new.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestTileTest,
    ::testing::Values(
        RequestCase{
            "Booking",
            R"({"kind":"booking","name":"Sam","phone":"0207","summary":"Table for 2","agent":"Ava","status":"new"})",
            "event", "Table for 2", "Booking · Sam · 0207 · taken by Ava · 3/11 07:45", true},
        RequestCase{"OrderWithoutNameOrAgent",
                    R"({"kind":"order","phone":"","summary":"2 pizzas","status":"done"})", "receipt_long",
                    "2 pizzas", "Order · Caller · taken by Duz · 3/11 07:45", false},
        RequestCase{"AnythingElseIsAMessage",
                    R"({"kind":"complaint","name":null,"summary":42,"status":"NEW"})", "edit_note", "42",
                    "Message · Caller · taken by Duz · 3/11 07:45", false}),
    [](const auto& param) { return std::string(param.param.name); });

// Outside text is cut where a row would only spend layout time on it; what a dialog shows in full stays
// whole.
TEST(ShownColumns, HugeNamesAreCutWhileASummaryAndATurnKeepTheirText) {
    const std::string huge(5000, 'x');
    // The leading direction mark must go before the cut: if it were counted, only 299 letters
    // would be left before the ellipsis instead of 300.
    const QVariantMap tile = callTile(Json{{"name", "\u200F" + huge}, {"outcome", "Answered"}}, false, now);
    EXPECT_EQ(tile["title"].toString(), QString(300, u'x') + QChar(0x2026));

    const std::string summary(1000, 's');
    const QVariantMap request = requestTile(Json{{"summary", summary}, {"status", "new"}}, false, now);
    // 300 characters and the ellipsis. The full text travels beside the cut title under its own
    // key.
    EXPECT_EQ(request["title"].toString().size(), 301);
    EXPECT_EQ(request["summary"].toString(), QString::fromStdString(summary));
    EXPECT_TRUE(request["isNew"].toBool());

    // The turns are dumped to text because the column is read as a JSON string. The trailing
    // control character is removed, while all 1000 letters stay.
    const Json turns = Json::array({Json{{"who", "them"}, {"text", summary + "\u2067"}}});
    const QList<Turn> shown = transcriptTurns(Json{{"transcript", turns.dump()}});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QString::fromStdString(summary));
}

TEST(CallsFilter, FourSegmentsInOrder) {
    QStringList labels;
    // Value and label are joined into one string, so a single comparison covers the order, the
    // number of segments and both texts.
    for (const QVariant& item : filterItems())
        labels << item.toMap().value("value").toString() + "=" + item.toMap().value("label").toString();
    EXPECT_EQ(labels, QStringList({"all=All", "incoming=Incoming", "outgoing=Made by AI", "test=Tests"}));
    EXPECT_TRUE(isCallsFilter("test"));
    // The match is exact: another case or an empty string is refused.
    EXPECT_FALSE(isCallsFilter("Test"));
    EXPECT_FALSE(isCallsFilter(""));
}

struct HomeCase {
    const char* name;
    HomeState state;
    QList<const char*> lines;
    HomeStatus status;
};

class HomeStatusTest : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomeStatusTest, LampEyebrowHeadlineAndMuted) {
    QList<Json> lines;
    // A null pointer stands for a line whose status is null. It has to be turned into a JSON null
    // here, since it cannot be read as text.
    for (const char* status : GetParam().lines)
        lines.append(status ? Json{{"status", status}} : Json{{"status", nullptr}});
    const HomeStatus status = homeStatus(GetParam().state, lines);
    // The fields are compared one by one, so a failure names the part of the status that differs.
    EXPECT_EQ(status.lamp, GetParam().status.lamp);
    EXPECT_EQ(status.eyebrow, GetParam().status.eyebrow);
    EXPECT_EQ(status.headline, GetParam().status.headline);
    EXPECT_EQ(status.muted, GetParam().status.muted);
    EXPECT_EQ(status.offerConnect, GetParam().status.offerConnect);
}

const QString llama = QStringLiteral("Llama 3.2");

// The rules apply in order. Without an AI the setup message wins, even with a connected line.
// Next, switched-off answering wins over a connected line. After that the lines decide: none gives
// "ring" and the offer to connect, some but none connected gives "ring" without the offer, and one
// connected is enough for "on". The small line above counts both, so "connected" and "off" read "2
// phone lines · 1 connected". The greeting uses the first word of the name, so "Ann Marie Lee"
// gives "Ann". When the third and fourth flags are both set, the server note is left out.
INSTANTIATE_TEST_SUITE_P(
    Home, HomeStatusTest,
    ::testing::Values(HomeCase{"NotSetUpGreetsByFirstName",
                               {false, true, false, false, llama, "Ann Marie Lee"},
                               {},
                               {"off", "No phone line yet", "Let’s finish setting up, Ann.",
                                "Duz needs an AI before she can talk.", false}},
                      HomeCase{"NotSetUpNobodySignedIn",
                               {false, true, false, false, llama, ""},
                               {"connected"},
                               {"off", "1 phone line · 1 connected", "Let’s finish setting up, .",
                                "Duz needs an AI before she can talk.", false}},
                      HomeCase{"ReadyNoLines",
                               {true, true, false, false, llama, "Ann"},
                               {},
                               {"ring", "No phone line yet", "Duz is ready. Connect a phone line next.",
                                "Everything runs on this computer · thinking with Llama 3.2", true}},
                      HomeCase{"TwoLinesNoneConnected",
                               {true, true, false, true, llama, "Ann"},
                               {"error", nullptr},
                               {"ring", "2 phone lines · 0 connected",
                                "Duz is ready. Your line connects in the next release.",
                                "Thinking with Llama 3.2 (your own server)", false}},
                      HomeCase{"OneConnected",
                               {true, true, true, false, llama, "Ann"},
                               {"connected", "off"},
                               {"on", "2 phone lines · 1 connected", "Duz is answering your calls.",
                                "Thinking with Llama 3.2", false}},
                      HomeCase{"AnsweringOffWins",
                               {true, false, true, true, llama, "Ann"},
                               {"connected"},
                               {"off", "1 phone line · 1 connected", "Duz is not answering calls.",
                                "Thinking with Llama 3.2", false}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace harlune::ui
